#pragma once

#include <memory>
#include <string>

class QelQssh;

namespace QELBASE {

// How an upload treats a remote file that exists: every mode replaces it here (a second import of the same files
// must not append to them).
enum SFtpWriteMode { SFtpOverwrite = 0, SFtpOverwriteAll = 1 };

// Stand-in of the outside SSH library the image import calls: a connection to a reader, remote commands and
// uploads, int results with 0 for success. Over the suite's SSH client, which checks the reader's host key (trust
// on first use) before any password is sent and never logs the password.
class QelSsh {
public:
    // The listener is not used.
    explicit QelSsh(void* listener);
    ~QelSsh();
    QelSsh(const QelSsh&) = delete;
    QelSsh& operator=(const QelSsh&) = delete;

    // Port 22; the flag is not used.
    int SshConnect(std::string ip, std::string user, std::string password, bool flag);
    // `length` counts the command's terminating zero. The command's exit status, -1 when it did not run.
    int ShellExecuteCommand(const char* command, int length);
    // Uploads over SFTP (never through a shell). The flag is not used.
    int put(const std::string& localPath, const std::string& remotePath, SFtpWriteMode mode, bool flag);
    void SshDisConnect();

private:
    std::unique_ptr<QelQssh> m_ssh;
};

} // namespace QELBASE
