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

// The ports of the suite's programs, by the file name of a program's path:
// - the main program (VykLxViewer): the reader discovery's answers on UDP 5166 and 55166; the GigE Vision control,
//   message and stream sockets take ports the system chooses, as the producer's settings fix none;
// - Csv Host Tool: its push server on TCP 1355;
// - Ftp Host Tool: the control port of its FTP server settings (2121 when they name none).
// What comes from a user's file is read once, when the table is made, before the rules store is locked: a file
// that misbehaves can then hold up neither this run nor the next one waiting for the lock.
class ProgramPortTable {
public:
    // With Ftp Host Tool's port read from the settings of the user who started this program.
    static ProgramPortTable fromSystem();
    explicit ProgramPortTable(int ftpPort) : m_ftpPort(ftpPort) {}

    ProgramPorts ports(const std::string& applicationPath) const;

private:
    int m_ftpPort;
};

// Ftp Host Tool's port when its settings name none, or none it may take.
inline constexpr int kFtpDefaultPort = 2121;
// The settings file is read only when it is a plain file of at most this size (it holds ten short keys).
inline constexpr long kMaxFtpSettingsBytes = 64 * 1024;

// The Port value of Ftp Host Tool's FtpServerConfig.ini. The file is the invoking user's and this program runs as
// root: it is opened without following a link and without blocking, and read only when it is a plain file of a
// bounded size. A port below 1024 is refused: those are the system's services (the tool, run by a user, cannot
// listen there either), never opened because a user's file names one. 2121 when the file, or a valid value, is
// missing; a refusal is traced.
int ftpListeningPort(const std::string& settingsFile);
// Where Ftp Host Tool keeps that file for the user who started this program (also when started through sudo or
// pkexec): $XDG_CONFIG_HOME, else the home folder's .config, then FtpHostTool/FtpServerConfig.ini.
std::string ftpSettingsFile();

} // namespace fwrule
