#include "ProgramPorts.h"

#include "FirewallTypes.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace fwrule {

namespace {

constexpr int kFtpDefaultPort = 2121;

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
        if (*end != '\0')
            continue;
        if (const passwd* entry = ::getpwuid(static_cast<uid_t>(uid)); entry && entry->pw_dir)
            return entry->pw_dir;
    }
    return {};
}

} // namespace

const std::vector<int>& ProgramPorts::forProtocol(int protocol) const
{
    return protocol == kProtocolUdp ? udp : tcp;
}

ProgramPorts programPorts(const std::string& applicationPath)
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
        ports.tcp = {ftpListeningPort(ftpSettingsFile())};
    }
    return ports;
}

int ftpListeningPort(const std::string& settingsFile)
{
    std::ifstream in(settingsFile);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("Port=", 0) != 0)
            continue;
        const std::string value = line.substr(5);
        if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)
            return kFtpDefaultPort;
        const int port = std::stoi(value);
        return (port >= 1 && port <= 65535) ? port : kFtpDefaultPort;
    }
    return kFtpDefaultPort;
}

std::string ftpSettingsFile()
{
    std::string config;
    const std::string home = invokingUserHome();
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
