#pragma once

#include "outside/projecttransfer/LxProjectManagementTool.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// Projects to and from a reader over SSH (QelQssh: the host key checked in its known-hosts file, trust on first
// use). Export: the reader's command "vyk_project export" writes the project "PMEditIndex" selects to a file of ours
// on the reader, which SFTP fetches into a temporary file beside the target; the file is checked, then takes its
// safe, free name. Import: the file is checked here first (size, format), sent by SFTP, then "vyk_project import"
// checks it whole and adds it. Every step is bounded in time; the reader's copy is removed afterwards.
//
// No login is built in. Tried in order: the keys of the user's SSH agent, a private key file named in the settings
// (its passphrase, when it has one, given for the run), then the reader's password given for the run (setPassword;
// asked through the password asker when the reader refused the keys). Passwords and passphrases are kept in memory
// only, wiped after the run and never logged.
class SshProjectTransport : public ProjectTransport {
public:
    struct Settings {
        int port = 22;
        QString user = QStringLiteral("root");
        QString knownHostsFile;  // empty: QelQssh's own
        int stepTimeoutMs = 20000;
        QString remoteFolder = QStringLiteral("/root");
        QString keyFile;     // a private key file tried before the password (empty: none)
        QString agentSocket; // the SSH agent's socket, tried first (empty: no agent)
    };
    // From the program's settings file, [ProjectTransfer] SshPort, SshUser, KnownHostsFile, StepTimeoutMs,
    // SshKeyFile, UseSshAgent (default true: the agent SSH_AUTH_SOCK names, if any).
    static Settings settingsFromFile();

    explicit SshProjectTransport(Settings settings);
    ~SshProjectTransport() override;

    // The reader's password for the runs to come, until forgetPasswords.
    void setPassword(const QString& deviceIp, const QString& password) override;
    bool needsPassword(const QString& deviceIp) const override;
    void forgetPasswords() override;
    QString keyFileNeedingPassphrase() const override;
    void setKeyPassphrase(const QString& passphrase) override;
    void setPasswordAsker(std::function<void(const QString& deviceIp)> ask) override;
    void answerPassword(const QString& deviceIp, bool given, const QString& password) override;
    // Ends the running transfer at its next step (the step running ends within its bound).
    void abort() override;

    int download(const QString& dirPath, const QString& deviceIp, const std::function<void(int)>& progress) override;
    int upload(const QString& filePath, const QString& deviceIp, const std::function<void(int)>& progress) override;

    // Whether a private key file is encrypted (its passphrase is needed to use it).
    static bool keyFileEncrypted(const QString& path);

private:
    QString password(const QString& deviceIp) const;
    bool keyLogin() const;
    // Connects and opens SFTP: 0 or the error code. Asks the password when the keys were refused.
    int connect(class QelQssh& ssh, const QString& deviceIp);
    bool askPassword(const QString& deviceIp);

    Settings m_settings;
    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    QMap<QString, QString> m_passwords;
    QSet<QString> m_declined; // readers whose password was not given when asked, in this run
    QString m_passphrase;
    std::function<void(const QString&)> m_asker;
    std::atomic<bool> m_abort{false};
};
