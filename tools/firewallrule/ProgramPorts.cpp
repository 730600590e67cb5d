/*
 * Turns a program's path into the inbound ports it needs, matching on the file name alone. Two
 * programs have fixed ports; the third's is read from an ini file when fromSystem makes the table,
 * so ports() touches no file. ftpSettingsFile finds that file, readSettingsFile fetches it within
 * limits, and ftpListeningPort falls back to kFtpDefaultPort wherever either gives nothing usable.
 */
#include "ProgramPorts.h"

#include "FirewallTypes.h"
#include "Trace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fwrule {

namespace {

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The user behind an elevated start, so that the settings of that user's tool are read rather than root's.
std::string invokingUserHome()
{
    for (const char* variable : {"SUDO_UID", "PKEXEC_UID"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        char* end = nullptr;
        const unsigned long uid = std::strtoul(value, &end, 10);
        // In "1000x" the parse stops at the x, so the variable is skipped rather than taken as
        // 1000.
        if (*end != '\0')
            continue;
        if (const passwd* entry = ::getpwuid(static_cast<uid_t>(uid)); entry && entry->pw_dir)
            return entry->pw_dir;
    }
    return {};
}

// The whole file when it is a plain file of a size it may have; false (traced) otherwise.
bool readSettingsFile(const std::string& path, std::string& text)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            trace("[ERROR] - Ftp settings not read (%d); port %d is used.", errno, kFtpDefaultPort);
        return false;
    }
    struct stat st {};
    // Checked on the open descriptor, not on the path, so the file checked is the file read.
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFtpSettingsBytes;
    if (!plain) {
        ::close(fd);
        trace("[ERROR] - Ftp settings are no plain file of up to %ld bytes; port %d is used.", kMaxFtpSettingsBytes,
              kFtpDefaultPort);
        return false;
    }
    char buffer[4096];
    // With exactly 65536 bytes held, one more read tells the end of the file from growth; the text
    // never passes 65536 + 4096 bytes.
    while (text.size() <= static_cast<std::size_t>(kMaxFtpSettingsBytes)) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // A file that grew while it was read is not one to trust either.
    if (text.size() > static_cast<std::size_t>(kMaxFtpSettingsBytes)) {
        trace("[ERROR] - Ftp settings larger than %ld bytes; port %d is used.", kMaxFtpSettingsBytes, kFtpDefaultPort);
        return false;
    }
    return true;
}

} // namespace

const std::vector<int>& ProgramPorts::forProtocol(int protocol) const
{
    // Any protocol other than UDP gets the TCP list.
    return protocol == kProtocolUdp ? udp : tcp;
}

ProgramPortTable ProgramPortTable::fromSystem()
{
    return ProgramPortTable(ftpListeningPort(ftpSettingsFile()));
}

ProgramPorts ProgramPortTable::ports(const std::string& applicationPath) const
{
    const std::string name = baseName(applicationPath);
    ProgramPorts ports;
    if (name == "VykLxViewer") {
        ports.known = true;
        ports.udp = {5166, 55166};
    } else if (name == "Csv Host Tool" || name == "CsvHostTool") {
        ports.known = true;
        ports.tcp = {1355};
    } else if (name == "Ftp Host Tool" || name == "FtpHostTool") {
        ports.known = true;
        ports.tcp = {m_ftpPort};
    }
    // An unmatched name leaves `known` false and both lists empty.
    return ports;
}

int ftpListeningPort(const std::string& settingsFile)
{
    std::string text;
    if (!readSettingsFile(settingsFile, text))
        return kFtpDefaultPort;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Matches only at the start of a line, so "XPort=" is passed over. The first match
        // decides: if its value is refused, later lines are not tried.
        if (line.rfind("Port=", 0) != 0)
            continue;
        const std::string value = line.substr(5);
        // Digits only, and at most five, so stoi below cannot throw; "99999" gets through here and
        // fails the range check.
        if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)
            return kFtpDefaultPort;
        const int port = std::stoi(value);
        if (port < 1 || port > 65535)
            return kFtpDefaultPort;
        if (port < 1024) {
            trace("[ERROR] - Ftp settings name port %d, below 1024: not opened; port %d is used.", port,
                  kFtpDefaultPort);
            return kFtpDefaultPort;
        }
        return port;
    }
    return kFtpDefaultPort;
}

std::string ftpSettingsFile()
{
    std::string config;
    const std::string home = invokingUserHome();
    // The invoking user's home comes before XDG_CONFIG_HOME and HOME, which may be root's in an
    // elevated start.
    if (!home.empty()) {
        config = home + "/.config";
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        config = xdg;
    } else if (const char* envHome = std::getenv("HOME"); envHome && *envHome) {
        config = std::string(envHome) + "/.config";
    }
    return config + "/FtpHostTool/FtpServerConfig.ini";
}

} // namespace fwrule
