/*
 * Starts a program at login by keeping a desktop entry for it in the user's autostart folder.
 * Setting it checks the texts, creates the folders, builds the entry in memory and then puts it in
 * place in one step. Setting, removing and testing share one path function, so they agree on the
 * file as long as the program name and environment stay the same.
 */
#include "qelplatform/Autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qelplatform {

namespace {

bool hasControlCharacter(const std::string& text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

// A value of type string: backslash doubled; control characters are refused before this.
std::string desktopString(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// Creates each level in turn: for /home/u/.config it tries /home, /home/u, then the whole path
// when find returns npos. A level that already exists is no error.
bool makeFolders(const std::string& path)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Writes a temporary file beside the target and renames it over it, so a reader sees the old entry
// or the complete new one. Each failure after the open removes the temporary file.
bool writeWhole(const std::string& path, const std::string& content)
{
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        // A write may take fewer bytes than asked, so the next one continues from here.
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string userConfigHome()
{
    if (const char* dir = std::getenv("XDG_CONFIG_HOME"); dir && dir[0] == '/')
        return dir;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

std::string autostartEntryPath(const std::string& programName)
{
    return userConfigHome() + "/autostart/" + programName + ".desktop";
}

// Escapes twice, as the file is decoded twice: first for the quoted Exec argument, then as a
// string value. A $ becomes \$ and then \\$, and a single backslash ends up as four; % is doubled
// because it starts a field code.
std::string desktopExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return desktopString(quoted);
}

bool setAutostart(const std::string& programName, const std::string& executable, const std::string& workingDir)
{
    // A slash in the name would lead out of the folder, and a line break in a value would start a
    // new key.
    if (programName.empty() || programName.find('/') != std::string::npos || hasControlCharacter(programName) ||
        executable.empty() || hasControlCharacter(executable) || hasControlCharacter(workingDir))
        return false;
    const std::string folder = userConfigHome() + "/autostart";
    if (!makeFolders(folder))
        return false;
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n";
    entry += "Name=" + desktopString(programName) + "\n";
    entry += "Exec=" + desktopExecArgument(executable) + "\n";
    if (!workingDir.empty())
        entry += "Path=" + desktopString(workingDir) + "\n";
    entry += "Terminal=false\n"
             "X-GNOME-Autostart-enabled=true\n";
    return writeWhole(autostartEntryPath(programName), entry);
}

bool removeAutostart(const std::string& programName)
{
    if (programName.empty() || programName.find('/') != std::string::npos)
        return false;
    // An entry that is already gone counts as removed.
    return ::unlink(autostartEntryPath(programName).c_str()) == 0 || errno == ENOENT;
}

bool autostartExists(const std::string& programName)
{
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as an entry.
    return ::lstat(autostartEntryPath(programName).c_str(), &st) == 0;
}

} // namespace qelplatform
