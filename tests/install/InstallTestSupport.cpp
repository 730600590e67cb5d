#include "InstallTestSupport.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/Sanitizer.h>
#include <qeltest/TempDir.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unordered_set>

namespace fs = std::filesystem;

namespace installtest {

std::string setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

Result run(const std::vector<std::string>& argv, std::chrono::seconds timeout)
{
    qeltest::ChildProcess child(argv);
    qeltest::waitUntil([&] { return !child.running(); }, timeout, std::chrono::milliseconds(20));
    const int status = child.stop();
    Result result;
    result.output = child.output();
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

std::string describe(const std::vector<std::string>& argv, const Result& result)
{
    std::string text;
    for (const auto& a : argv)
        text += a + " ";
    return text + "-> exit " + std::to_string(result.exitCode) + "\n" + result.output;
}

const std::vector<std::string>& suiteFiles()
{
    static const std::vector<std::string> files = {
        "bin/VykLxViewer",
        "bin/VykLxViewerCrashNotice",
        // The main program starts these by name from its own folder.
        "bin/Lx MultiUpdate Tool",
        "bin/Csv Host Tool",
        "bin/Ftp Host Tool",
        "bin/FirewallRuleApp",
        "bin/TriggerProbe",
        "bin/translations/VykLxViewer_en.qm",
        "bin/translations/VykLxViewer_zh_CN.qm",
        "bin/translations/VykLxViewer_zh_Hans.qm",
        "bin/fonts/SourceHanSansCN-Normal.ttf",
        "bin/LogConfig.ini",
        "lib/libQelCam.so",
        "lib/libQelCamBase.so",
        "lib/libVykGeniCam.so",
        "lib/libLxViewerCore.so",
        // The consumer loads producers and protocol drivers beside itself, the SDK its plug-in from its folder.
        "lib/GEVTLVYK.cti",
        "lib/CLProtocol/Linux64_x64/VykCLProtocolGenCP.so",
        "lib/QelBridgeModule/libQelCamCVBridge.so",
        "include/QelCam.h",
        "include/QelCamDefines.h",
        "lib/pkgconfig/qelcam.pc",
        "lib/cmake/QelCam/QelCamConfig.cmake",
        "lib/cmake/QelCam/QelCamConfigVersion.cmake",
    };
    return files;
}

const std::vector<std::string>& desktopEntryIds()
{
    static const std::vector<std::string> ids = {"vyklxviewer", "vyklxviewer-multiupdatetool",
                                                 "vyklxviewer-ftphosttool", "vyklxviewer-csvhosttool",
                                                 "vyklxviewer-triggerprobe"};
    return ids;
}

std::vector<fs::path> elfFiles(const fs::path& root)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        char magic[4] = {};
        if (in.read(magic, 4) && std::string(magic, 4) == "\x7f"
                                                          "ELF")
            found.push_back(entry.path());
    }
    return found;
}

std::vector<std::string> neededLibraries(const fs::path& elf)
{
    const Result r = run({"readelf", "-d", elf.string()});
    std::vector<std::string> names;
    static const std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (std::sregex_iterator it(r.output.begin(), r.output.end(), needed), end; it != end; ++it)
        names.push_back((*it)[1]);
    return names;
}

std::string runPath(const fs::path& elf)
{
    const Result r = run({"readelf", "-d", elf.string()});
    static const std::regex path(R"(\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[([^\]]*)\])");
    std::smatch m;
    return std::regex_search(r.output, m, path) ? m[1].str() : std::string();
}

std::map<std::string, std::string> lddResolution(const fs::path& elf)
{
    const Result r = run({"ldd", elf.string()});
    std::map<std::string, std::string> resolved;
    static const std::regex line(R"(^\s*(\S+) => (not found|\S+))");
    static const std::regex loader(R"(^\s*(/\S+) \(0x)");
    std::istringstream lines(r.output);
    std::string text;
    while (std::getline(lines, text)) {
        std::smatch m;
        if (std::regex_search(text, m, line))
            resolved[m[1]] = m[2];
        else if (std::regex_search(text, m, loader)) // the program loader, named by its path
            resolved[fs::path(m[1].str()).filename().string()] = m[1];
    }
    return resolved;
}

namespace {

// A sanitizer build's own records name the source files as the compiler was given them: AddressSanitizer's table
// of a unit's globals and the check sites of UndefinedBehaviorSanitizer hold the path of the unit and of the headers
// inlined into it, and GCC maps no prefix in them (neither -fmacro-prefix-map nor -ffile-prefix-map reaches them).
// Where the compiler is given absolute paths (a build without ccache, whose base_dir makes them relative), every
// library of such a build names the source and build folders so; these records are what the sanitizer reports
// with, and a sanitizer build is not shipped.
//
// Such a path is a string of the file's read-only data that the records point at: the string starts where a
// pointer of the data holds its address (in a library or a position-independent program, a relative relocation),
// and it is the path of a source file or of a file it includes (headers, .inl, .inc and .def files), whole. What
// lies before it tells nothing: the unit linked before may end its read-only data with a constant of
// AddressSanitizer's own (sixteen bytes 0xf5, with which a function marks its returned frame in the shadow), and
// how the units' data fall together changes with the length of the folders' paths. A path of the build inside
// another string, one that nothing points at (code reads a string by its own offset, with no relocation) or one
// that names no source file is what the search is for.
//
// clang's UndefinedBehaviorSanitizer also describes the types its checks meet (a pointer of a check site's data
// points at the description): a 16-bit kind and a 16-bit detail, 0xffff and 0 for a class, then the type's name in
// quotes as clang's messages print it, with the type it stands for where it is an alias. There clang names a class
// without a name of its own by where it is written, "(lambda at <source file>:<line>:<column>)" or "(unnamed struct
// at ...)", alone or inside the name of a template of it, and maps no prefix in it either. Only a path that a
// description's name holds in that form is one of these records.
class SanitizerRecords {
public:
    explicit SanitizerRecords(const std::string& content) : m_content(content)
    {
        if (qeltest::kSanitizer != qeltest::Sanitizer::None)
            read();
    }

    bool holds(size_t at, const std::string& text) const
    {
        const auto section = std::find_if(m_readOnly.begin(), m_readOnly.end(), [&](const Elf64_Shdr& s) {
            return at >= s.sh_offset && at - s.sh_offset < s.sh_size;
        });
        if (section == m_readOnly.end())
            return false;
        const size_t end = m_content.find('\0', at);
        if (end == std::string::npos || end >= section->sh_offset + section->sh_size)
            return false;
        return isSourceFileRecord(*section, at, text, end) || isUnnamedClassInTypeRecord(*section, at, text, end);
    }

private:
    // The path of a source file or of a file it includes.
    static constexpr const char* kSourceFile = R"((/[^/\x00-\x20]+)+\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl|inc|def))";

    // The source file's path, whole, from at to end.
    bool isSourceFileRecord(const Elf64_Shdr& section, size_t at, const std::string& text, size_t end) const
    {
        static const std::regex sourceFile(kSourceFile);
        return isPointedAt(section, at) && std::regex_match(iterator(at + text.size()), iterator(end), sourceFile);
    }

    // The place of a class without a name, "(lambda at <source file>:<line>:<column>)" or "(unnamed struct at ...)",
    // with the text at the start of the source file's path, in the quoted name of a type's description.
    bool isUnnamedClassInTypeRecord(const Elf64_Shdr& section, size_t at, const std::string& text, size_t end) const
    {
        static const char classKind[] = {'\xff', '\xff', '\0', '\0'};
        // The name holds no NUL, and the detail before it ends with one.
        const size_t name = m_content.rfind('\0', at) + 1;
        const size_t description = name - sizeof(classKind);
        if (name < section.sh_offset + sizeof(classKind) ||
            m_content.compare(description, sizeof(classKind), classKind, sizeof(classKind)) != 0 ||
            !isPointedAt(section, description) || !isQuotedTypeName(name, end))
            return false;
        static const std::regex unnamedClass(R"(\((lambda|(unnamed|anonymous) (struct|class|union|enum)) at $)");
        static const std::regex place(kSourceFile + std::string(":[0-9]+:[0-9]+\\)"));
        return std::regex_search(iterator(name), iterator(at), unnamedClass) &&
               std::regex_search(iterator(at + text.size()), iterator(end), place,
                                 std::regex_constants::match_continuous);
    }

    // 'type', or 'alias' (aka 'type') where the type has a name of its own.
    bool isQuotedTypeName(size_t name, size_t end) const
    {
        static const std::string aka = "' (aka '";
        if (end - name < 2 || m_content[name] != '\'')
            return false;
        if (m_content[end - 1] == '\'')
            return true;
        return m_content.compare(end - 2, 2, "')") == 0 && m_content.find(aka, name) < end;
    }

    bool isPointedAt(const Elf64_Shdr& section, size_t at) const
    {
        return m_pointedAt.count(section.sh_addr + (at - section.sh_offset)) != 0;
    }

    std::string::const_iterator iterator(size_t at) const
    {
        return m_content.begin() + static_cast<std::ptrdiff_t>(at);
    }

    template <typename T> bool readAt(uint64_t offset, T& value) const
    {
        if (offset > m_content.size() || m_content.size() - offset < sizeof(T))
            return false;
        std::memcpy(&value, m_content.data() + offset, sizeof(T));
        return true;
    }

    // The sections of read-only data and the addresses that relative relocations store, of a 64-bit ELF file of
    // this machine; nothing of any other file.
    void read()
    {
        Elf64_Ehdr header;
        if (!readAt(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
            header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
            header.e_shentsize != sizeof(Elf64_Shdr))
            return;
        unsigned relative = 0;
        if (header.e_machine == EM_X86_64)
            relative = R_X86_64_RELATIVE;
        else if (header.e_machine == EM_AARCH64)
            relative = R_AARCH64_RELATIVE;
        else
            return;
        for (unsigned i = 0; i < header.e_shnum; ++i) {
            Elf64_Shdr section;
            if (!readAt(header.e_shoff + uint64_t(i) * sizeof(Elf64_Shdr), section))
                return;
            const auto flags = section.sh_flags & (SHF_ALLOC | SHF_WRITE | SHF_EXECINSTR);
            if (section.sh_type == SHT_PROGBITS && flags == SHF_ALLOC)
                m_readOnly.push_back(section);
            if (section.sh_type != SHT_RELA)
                continue;
            for (uint64_t at = 0; at + sizeof(Elf64_Rela) <= section.sh_size; at += sizeof(Elf64_Rela)) {
                Elf64_Rela rela;
                if (!readAt(section.sh_offset + at, rela))
                    break;
                if (ELF64_R_TYPE(rela.r_info) == relative)
                    m_pointedAt.insert(uint64_t(rela.r_addend));
            }
        }
    }

    const std::string& m_content;
    std::vector<Elf64_Shdr> m_readOnly;
    std::unordered_set<uint64_t> m_pointedAt;
};

} // namespace

std::vector<std::string> filesHolding(const fs::path& root, const std::vector<std::string>& texts)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        const std::string content = qeltest::readFile(entry.path());
        std::optional<SanitizerRecords> records;
        for (const auto& text : texts) {
            bool holds = false;
            for (size_t at = text.empty() ? std::string::npos : content.find(text); at != std::string::npos && !holds;
                 at = content.find(text, at + 1)) {
                if (!records)
                    records.emplace(content);
                holds = !records->holds(at, text);
            }
            if (holds) {
                found.push_back(fs::relative(entry.path(), root).string() + " holds " + text);
                break;
            }
        }
    }
    return found;
}

std::map<std::string, std::string> readDesktopEntry(const fs::path& file)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(qeltest::readFile(file));
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const size_t eq = line.find('=');
        if (inGroup && eq != std::string::npos && line[0] != '#')
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

std::string execProgram(const std::string& execValue)
{
    // The value is a string first ("\\" stands for '\'), then a command line whose quoted arguments escape '"',
    // '`', '$' and '\' with a backslash.
    std::string value;
    for (size_t i = 0; i < execValue.size(); ++i) {
        if (execValue[i] == '\\' && i + 1 < execValue.size() && execValue[i + 1] == '\\')
            ++i;
        value += execValue[i];
    }
    std::string program;
    if (!value.empty() && value[0] == '"') {
        for (size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            program += value[i];
        }
    } else {
        program = value.substr(0, value.find(' '));
    }
    // "%%" is a literal '%' (a single one starts a field code).
    for (size_t at = program.find("%%"); at != std::string::npos; at = program.find("%%", at + 1))
        program.erase(at, 1);
    return program;
}

} // namespace installtest
