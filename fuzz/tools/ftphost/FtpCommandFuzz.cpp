// Command lines and names of the FTP server: each input is cut into lines; every line is parsed (its argument also
// as the data address of PORT and EPRT), its argument resolved against a current folder and opened beneath a root
// that holds links pointing out of it. A name must never reach anything outside the root, and a resolved path keeps
// its canonical form.
#include "FtpCommand.h"
#include "RootFolder.h"
#include "VirtualPath.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Root {
    Root()
    {
        char pattern[] = "/tmp/ftpfuzz-XXXXXX";
        path = ::mkdtemp(pattern);
        fs::create_directories(path + "/sub/deeper");
        fs::create_directory_symlink("/", path + "/out");
        fs::create_directory_symlink("../..", path + "/sub/up");
        fs::create_directory_symlink("deeper", path + "/sub/in");
        folder = ftpserver::RootFolder::open(path);
        real = fs::canonical(path).string();
    }
    ~Root() { fs::remove_all(path); }
    std::string path, real;
    std::unique_ptr<ftpserver::RootFolder> folder;
};

void checkInside(int fd, const Root& root)
{
    if (fd < 0)
        return;
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    ::close(fd);
    if (n <= 0)
        return;
    const std::string opened(target, static_cast<size_t>(n));
    if (opened != root.real && opened.rfind(root.real + "/", 0) != 0)
        std::abort(); // a name left the root
}

void checkCanonical(const std::string& path)
{
    if (path.empty() || path[0] != '/' || (path.size() > 1 && path.back() == '/') ||
        path.find("//") != std::string::npos || path.find("/./") != std::string::npos ||
        path.find("/../") != std::string::npos || path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        std::abort();
    const std::string last = ftpserver::lastComponent(path);
    if (last == "." || last == "..")
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Root root;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto command = ftpserver::parseFtpCommand(line);
        if (!command)
            continue;
        if (command->verb.size() < 3 || command->verb.size() > 4)
            std::abort();
        // The data addresses of PORT and EPRT: a port 0 never comes out.
        uint32_t ip = 0;
        uint16_t port = 0;
        if (ftpserver::parsePortArgument(command->argument, ip, port) && port == 0)
            std::abort();
        if (ftpserver::parseEprtArgument(command->argument, ip, port) == ftpserver::EprtResult::Ok && port == 0)
            std::abort();
        for (const char* folder : {"/", "/sub", "/sub/in"}) {
            auto path = ftpserver::resolveVirtualPath(folder, command->argument);
            if (!path)
                continue;
            checkCanonical(*path);
            checkInside(root.folder->openBeneath(*path, O_PATH), root);
            std::string name;
            checkInside(root.folder->openParent(*path, name), root);
        }
    }
    return 0;
}
