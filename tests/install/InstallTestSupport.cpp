#include "InstallTestSupport.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/Sanitizer.h>
#include <qeltest/TempDir.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>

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
// with, and a sanitizer build is not shipped. Only a whole string of an ELF file that is such a path is one.
bool isSanitizerSourceRecord(const std::string& content, size_t at, const std::string& text)
{
    if (qeltest::kSanitizer == qeltest::Sanitizer::None || content.compare(0, 4, "\x7f" "ELF") != 0)
        return false;
    const size_t end = content.find('\0', at);
    if ((at > 0 && content[at - 1] != '\0') || end == std::string::npos)
        return false;
    static const std::regex sourceFile(R"((/[^/\x00-\x20]+)+\.(c|cc|cpp|cxx|h|hh|hpp|hxx))");
    return std::regex_match(content.begin() + static_cast<std::ptrdiff_t>(at + text.size()),
                            content.begin() + static_cast<std::ptrdiff_t>(end), sourceFile);
}

} // namespace

std::vector<std::string> filesHolding(const fs::path& root, const std::vector<std::string>& texts)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        const std::string content = qeltest::readFile(entry.path());
        for (const auto& text : texts) {
            bool holds = false;
            for (size_t at = text.empty() ? std::string::npos : content.find(text); at != std::string::npos && !holds;
                 at = content.find(text, at + 1))
                holds = !isSanitizerSourceRecord(content, at, text);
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
