#pragma once

#include <QString>

namespace multiupdate {

// One upgrade channel to one reader, made, used and destroyed by a single upgrade job on its worker thread.
// Results are the reader-side outcomes the job judges: connectDevice 2 or more means connected, the others 0 for
// done. A call that does not finish in its time counts as failed.
class IUpgradeClient {
public:
    virtual ~IUpgradeClient() = default;

    virtual int connectDevice(QString ip, QString adapterIp) = 0;
    // Runs one shell command to its end; its exit status, or a negative value when it could not run.
    virtual int sendCmd(QString command) = 0;
    // 0 with the whole file in `text`.
    virtual int catFile(QString path, QString& text) = 0;
    virtual int sendFile(QString localPath, QString remotePath) = 0;
    // Runs the uploaded package; it leaves its outcome in "/root/upgrade.out".
    virtual int startUpgrade(QString remotePath) = 0;
    virtual int startUpgradeMCU() = 0;
    virtual int startUpgradeRV1106() = 0;
    virtual int startUpgradeRK3566() = 0;
    // Ends the channel; survives a channel the reader has already cut.
    virtual int close() = 0;
};

} // namespace multiupdate
