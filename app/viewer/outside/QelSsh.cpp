#include "outside/QelSsh.h"

#include <QelQssh.h>

#include <QString>

#include <cstring>

namespace QELBASE {

namespace {

constexpr int sshPort = 22;
constexpr int connectTimeoutMs = 10000;
constexpr int commandTimeoutMs = 30000;
// Bounds each blocking step of an upload, not the whole transfer.
constexpr int transferStepTimeoutMs = 30000;

} // namespace

QelSsh::QelSsh(void*) : m_ssh(std::make_unique<QelQssh>())
{
}

QelSsh::~QelSsh()
{
    SshDisConnect();
}

int QelSsh::SshConnect(std::string ip, std::string user, std::string password, bool)
{
    const bool connected = m_ssh->sshConnect(QString::fromStdString(ip), sshPort, QString::fromStdString(user),
                                             QString::fromStdString(password), connectTimeoutMs);
    std::fill(password.begin(), password.end(), '\0');
    return connected ? 0 : -1;
}

int QelSsh::ShellExecuteCommand(const char* command, int length)
{
    if (!command || length <= 0)
        return -1;
    const QByteArray text(command, int(strnlen(command, std::size_t(length))));
    return m_ssh->execute(text, commandTimeoutMs);
}

int QelSsh::put(const std::string& localPath, const std::string& remotePath, SFtpWriteMode, bool)
{
    return m_ssh->put(false, QString::fromStdString(remotePath), QString::fromStdString(localPath),
                      QSsh::SftpOverwriteExisting, transferStepTimeoutMs)
               ? 0
               : -1;
}

void QelSsh::SshDisConnect()
{
    m_ssh->sshDisConnect();
}

} // namespace QELBASE
