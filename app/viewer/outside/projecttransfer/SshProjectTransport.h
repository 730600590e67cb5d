#pragma once

#include "outside/projecttransfer/LxProjectManagementTool.h"

#include <QMap>
#include <QString>

#include <atomic>
#include <mutex>

// Projects to and from a reader over SSH (QelQssh: the host key checked in its known-hosts file, trust on first
// use). Export: the reader's command "vyk_project export" writes the project "PMEditIndex" selects to a file of ours
// on the reader, which SFTP fetches into a temporary file beside the target; the file is checked, then takes its
// safe, free name. Import: the file is checked here first (size, format), sent by SFTP, then "vyk_project import"
// checks it whole and adds it. Every step is bounded in time; the reader's copy is removed afterwards.
//
// No login is built in: the password of each reader is given for one run (setPassword), kept in memory only and
// never logged.
class SshProjectTransport : public ProjectTransport {
public:
    struct Settings {
        int port = 22;
        QString user = QStringLiteral("root");
        QString knownHostsFile;  // empty: QelQssh's own
        int stepTimeoutMs = 20000;
        QString remoteFolder = QStringLiteral("/root");
    };
    // From the program's settings file, [ProjectTransfer] SshPort, SshUser, KnownHostsFile, StepTimeoutMs.
    static Settings settingsFromFile();

    explicit SshProjectTransport(Settings settings);
    ~SshProjectTransport() override;

    // The reader's password for the runs to come, until forgetPasswords.
    void setPassword(const QString& deviceIp, const QString& password) override;
    bool needsPassword(const QString& deviceIp) const override;
    void forgetPasswords() override;
    // Ends the running transfer at its next step (the step running ends within its bound).
    void abort() override;

    int download(const QString& dirPath, const QString& deviceIp, const std::function<void(int)>& progress) override;
    int upload(const QString& filePath, const QString& deviceIp, const std::function<void(int)>& progress) override;

private:
    QString password(const QString& deviceIp) const;

    Settings m_settings;
    mutable std::mutex m_mutex;
    QMap<QString, QString> m_passwords;
    std::atomic<bool> m_abort{false};
};
