#pragma once

// An upgrade client that hands every call to the one it wraps (the window's own): tests derive from it to watch or
// change the calls they care about.

#include "upgrade/IUpgradeClient.h"

#include <memory>
#include <utility>

namespace updatetest {

class ForwardingClient : public multiupdate::IUpgradeClient {
public:
    explicit ForwardingClient(std::unique_ptr<multiupdate::IUpgradeClient> client) : m_client(std::move(client)) {}

    int connectDevice(QString ip, QString adapterIp) override { return m_client->connectDevice(ip, adapterIp); }
    int sendCmd(QString command) override { return m_client->sendCmd(command); }
    int catFile(QString path, QString& text) override { return m_client->catFile(path, text); }
    int sendFile(QString localPath, QString remotePath) override { return m_client->sendFile(localPath, remotePath); }
    int startUpgrade(QString remotePath) override { return m_client->startUpgrade(remotePath); }
    int startUpgradeMCU() override { return m_client->startUpgradeMCU(); }
    int startUpgradeRV1106() override { return m_client->startUpgradeRV1106(); }
    int startUpgradeRK3566() override { return m_client->startUpgradeRK3566(); }
    int close() override { return m_client->close(); }

private:
    std::unique_ptr<multiupdate::IUpgradeClient> m_client;
};

} // namespace updatetest
