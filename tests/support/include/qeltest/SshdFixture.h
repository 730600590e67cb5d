#pragma once

#include "qeltest/ChildProcess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qeltest {

// A real OpenSSH server on loopback, shaped like a reader's embedded system: a throw-away host key, a throw-away
// login with a random password, and a small root of its own (the server chroots the login into it) with a
// writable /userdata, a bracketed shell prompt and a folder of scripted device commands that comes first on PATH.
//
// It needs root and the private network and mount namespace of a NETNS test: the login exists only in this
// namespace's view of /etc/passwd and /etc/shadow (private copies mounted over them), and the device root lives on a
// tmpfs mounted over /mnt in the namespace, so nothing of it is left on the host.
class SshdFixture {
public:
    // Empty when the fixture can run here; otherwise why not (for GTEST_SKIP).
    static std::string unavailableReason();

    explicit SshdFixture(std::string prompt = "[root@qelreader ~]# ");
    ~SshdFixture();
    SshdFixture(const SshdFixture&) = delete;
    SshdFixture& operator=(const SshdFixture&) = delete;

    // Starts (or restarts) sshd on port(); false with the server's output in *error when it does not come up.
    bool start(std::string* error = nullptr);
    void stop();
    // A new host key; takes effect at the next start().
    void regenerateHostKey();

    int port() const { return m_port; }
    const std::string& user() const { return m_user; }
    const std::string& password() const { return m_password; }
    uid_t uid() const { return m_uid; }

    // Host path of a path on the device ("/userdata/x" -> <root>/userdata/x).
    std::filesystem::path devicePath(const std::string& path) const;
    // Installs a device command (a shell script body) in the folder that comes first on the device's PATH.
    void addDeviceCommand(const std::string& name, const std::string& body);
    // Writes a file on the device, owned by the login.
    void writeDeviceFile(const std::string& path, const std::string& content);
    // What sshd wrote so far (-e: its log goes to stderr).
    std::string serverLog() const;

private:
    void buildRoot();
    void addLogin();
    void writeConfig();
    void bindMount(const std::filesystem::path& from, const std::filesystem::path& to, bool readOnly,
                   bool recursive = false);

    std::string m_prompt;
    std::filesystem::path m_base;                // tmpfs folder of this fixture (root, 0755)
    std::filesystem::path m_server;              // host key, config, account files (root, 0700)
    std::filesystem::path m_root;                // the device's "/"
    std::vector<std::filesystem::path> m_mounts; // undone in reverse order
    std::string m_user;
    std::string m_password;
    uid_t m_uid = 0;
    int m_port = 0;
    std::unique_ptr<ChildProcess> m_sshd;
};

} // namespace qeltest
