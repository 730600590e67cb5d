#pragma once

#include "IUpgradeClient.h"

#include <memory>

class QelQssh;

namespace multiupdate {

// The upgrade channel over SSH: the root login with the password the user gave, the reader's host key checked
// against the known-hosts file (trust on first use), commands in exec channels of their own, files over SFTP.
class SshUpgradeClient : public IUpgradeClient {
public:
    struct Settings {
        QString password; // never logged
        int port = 22;
        QString knownHostsFile; // empty: the SSH layer's own
        int connectTimeoutMs = 10000;
        int commandTimeoutMs = 60000;  // a command, a file read; an upload fails once the reader took no byte so long
        int runTimeoutMs = 15 * 60000; // the package's run and the kernel update
    };
    // Files read into memory stop here: a reader streaming without end costs no more.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    explicit SshUpgradeClient(Settings settings);
    ~SshUpgradeClient() override;

    int connectDevice(QString ip, QString adapterIp) override;
    int sendCmd(QString command) override;
    int catFile(QString path, QString& text) override;
    int sendFile(QString localPath, QString remotePath) override;
    int startUpgrade(QString remotePath) override;
    int startUpgradeMCU() override;
    int startUpgradeRV1106() override;
    int startUpgradeRK3566() override;
    int close() override;

private:
    Settings m_settings;
    std::unique_ptr<QelQssh> m_ssh;
};

} // namespace multiupdate
