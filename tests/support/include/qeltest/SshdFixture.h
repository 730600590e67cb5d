#pragma once

#include "qeltest/ChildProcess.h"

#include <vykreadersim/DeviceSshd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>

namespace qeltest {

// A real OpenSSH server on loopback for the SSH and SFTP client tests: the virtual reader's device sshd
// (vykreadersim::DeviceSshd) with a throw-away login "qelsshtest" whose home is /userdata, a random password and a
// throw-away host key. Needs root and the private namespaces of a NETNS test.
class SshdFixture {
public:
    // Empty when the fixture can run here; otherwise why not (for GTEST_SKIP).
    static std::string unavailableReason();

    explicit SshdFixture(std::string prompt = "[root@qelreader ~]# ");
    ~SshdFixture();
    SshdFixture(const SshdFixture&) = delete;
    SshdFixture& operator=(const SshdFixture&) = delete;

    bool start(std::string* error = nullptr) { return m_sshd->start(error); }
    void stop() { m_sshd->stop(); }
    void regenerateHostKey() { m_sshd->regenerateHostKey(); }

    int port() const { return m_sshd->port(); }
    const std::string& user() const { return m_sshd->login(); }
    const std::string& password() const { return m_sshd->password(); }
    uid_t uid() const { return m_sshd->uid(); }

    std::filesystem::path devicePath(const std::string& path) const { return m_sshd->devicePath(path); }
    void addDeviceCommand(const std::string& name, const std::string& body) { m_sshd->addDeviceCommand(name, body); }
    void writeDeviceFile(const std::string& path, const std::string& content)
    {
        m_sshd->writeDeviceFile(path, content);
    }
    std::string serverLog() const { return m_sshd->serverLog(); }

private:
    std::unique_ptr<vykreadersim::DeviceSshd> m_sshd;
};

} // namespace qeltest
