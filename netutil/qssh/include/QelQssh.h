#pragma once

#include <qel/Export.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <functional>
#include <memory>

namespace QSsh {
// How an upload treats a remote file that already exists.
enum SftpOverwriteMode : int {
    SftpOverwriteExisting = 0, // replaced
    SftpAppendToExisting = 1,  // appended to
    SftpSkipExisting = 2,      // left alone, the upload fails
    // any other value: written from its start without truncation; a missing file is not created
};
} // namespace QSsh

class QelQsshPrivate;

// SSH access to a reader's embedded system: one session with an interactive shell and an SFTP session. Long
// operations (connect, listing, transfers, upgrades) run on a worker thread; the calling thread keeps processing
// Qt events while it waits, so the worker's shellReadData reaches receivers on that thread.
//
// The server's host key is checked against a known-hosts file (trust on first use) before any credential is sent.
// Login: the keys of an SSH agent, then a private key file, then the password, each only when set.
class QEL_EXPORT QelQssh : public QObject {
    Q_OBJECT
public:
    struct FileInfo_t {
        bool isDir = false;
        QByteArray name;
        LIBSSH2_SFTP_ATTRIBUTES attrs{};
    };

    QelQssh();
    ~QelQssh() override;

    // Why the last sshConnect failed.
    enum class ConnectError { None, Network, HostKey, Login };

    // Session and shell. An empty password is never sent.
    bool sshConnect(const QString& ip, int port, const QString& user, const QString& password, int timeoutMs);
    bool sshDisConnect(int unused = 0);
    // From any thread: what the session is doing ends at once and fails, and so does every later call on it;
    // sshDisConnect still tears it down. For a client that is going away while a reader keeps it waiting.
    void cancel();
    ConnectError lastConnectError() const;
    // Public-key login for the connections to come, tried before the password: every key the agent listening on
    // `socketPath` holds (empty: no agent), then the private key file (its public half is derived from it) opened
    // with `passphrase` (empty: an unencrypted key). The passphrase is kept in memory only and never logged.
    void setAgentSocket(const QString& socketPath);
    void setKeyFile(const QString& privateKeyPath, const QString& passphrase = QString());
    // Byte progress of the transfers to come (get, put): called on the worker thread after each piece with the
    // bytes done and the file's size (0 when the size is unknown). Null: none.
    void setTransferProgress(std::function<void(qint64 done, qint64 total)> report);
    bool sshIsConnect();
    bool shellIsConnect();
    void shellClose();
    // toShell: the line goes to the interactive shell and the worker reads its answer (shellReadData); otherwise it
    // runs in a shell of its own whose output is read for waitMs and dropped. -1 when there is no shell.
    int shellWriteData(const QByteArray& data, bool toShell, int waitMs);
    // Runs `command` in a session channel of its own and waits for it to end; its output is dropped. timeoutMs bounds
    // the whole (opening the channel, starting the command, its run and close), however slowly the reader answers.
    // The command's exit status, or -1 when it could not run or did not end in time.
    int execute(const QByteArray& command, int timeoutMs);
    void shell_getFilesName(const QString& dir, QStringList& names, int waitMs);
    bool ls(bool run, const QString& dir, QList<QString>& names, int waitMs);
    bool rm(const QString& path, int waitMs);
    bool checkFileAccess(const QString& path, bool& written);
    int catFile(const QString& path, QString& contents);

    // SFTP.
    bool sftpIsConnect();
    void sftpConnect();
    void sftpClose();
    bool ls(const QString& dir, QList<FileInfo_t>& entries);
    bool mkdir(const QString& path, int timeoutMs);
    bool rmdir(const QString& path, int timeoutMs);
    bool rename(const QString& from, const QString& to, int timeoutMs);
    bool ln(const QString& first, const QString& second, int timeoutMs);
    bool touch(const QString& localPath, QSsh::SftpOverwriteMode mode, int timeoutMs);
    // timeoutMs is the longest the reader may take no byte, the open and the close included; a reader silent for
    // that long fails the upload at once (no second try) and the session is given up.
    bool put(bool skip, const QString& remotePath, const QString& localPath, QSsh::SftpOverwriteMode mode,
             int timeoutMs);
    bool get(const QString& remotePath, const QString& localPath, QSsh::SftpOverwriteMode mode, int timeoutMs);
    bool getFileBuffer(const QString& remotePath, QString& contents, QSsh::SftpOverwriteMode mode, int timeoutMs);
    // A download into memory larger than this many bytes fails (0, the default: no limit).
    void setMemoryDownloadLimit(qint64 bytes);

    // Device upgrades over the shell.
    bool upgradeMcu(const QByteArray& command);
    bool upgradeRV1106();

    // The local address the next connections leave from (empty, the default: the one the routing picks).
    void setLocalAddress(const QString& ip);

    // Host keys. The default file is "QelQssh/known_hosts" in the user's configuration folder; with trust on first
    // use (the default) an unknown server's key is recorded, otherwise the connection is refused. A reader whose key
    // changed (new firmware) is reached again after its recorded key has been forgotten.
    void setKnownHostsFile(const QString& path);
    QString knownHostsFile() const;
    void setTrustOnFirstUse(bool trust);
    bool forgetHostKey(const QString& ip, int port);

signals:
    void shellReadData(QByteArray data);
    void sshClose();

private:
    friend class QelQsshPrivate;
    std::unique_ptr<QelQsshPrivate> d;
};
