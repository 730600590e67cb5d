#pragma once

#include <string>
#include <vector>

namespace fwrule {

// What the firewall needs to let one of the suite's programs receive: its inbound ports per protocol. Linux
// firewalls match ports, not programs, so a rule for a program becomes the ports that program listens on.
struct ProgramPorts {
    bool known = false; // a program of the suite (else a rule for it is only recorded)
    std::vector<int> tcp;
    std::vector<int> udp;

    const std::vector<int>& forProtocol(int protocol) const;
};

// By the file name of the path:
// - the main program (VykLxViewer): the reader discovery's answers on UDP 5166 and 55166; the GigE Vision control,
//   message and stream sockets take ports the system chooses, as the producer's settings fix none;
// - Csv Host Tool: its push server on TCP 1355;
// - Ftp Host Tool: the control port of its FTP server settings (2121 when they name none).
ProgramPorts programPorts(const std::string& applicationPath);

// The Port value of Ftp Host Tool's FtpServerConfig.ini, or 2121 when the file or a valid value is missing.
int ftpListeningPort(const std::string& settingsFile);
// Where Ftp Host Tool keeps that file for the user who started this program (also when started through sudo or
// pkexec): $XDG_CONFIG_HOME, else the home folder's .config, then FtpHostTool/FtpServerConfig.ini.
std::string ftpSettingsFile();

} // namespace fwrule
