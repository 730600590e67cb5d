/*
 * Maps the steps of an upgrade onto one SSH session object that lives as long as the client.
 * connectDevice logs in, and commands, file transfers and flash steps then go over that session
 * until close. Where the session answers with a bool the result becomes an integer; elsewhere the
 * value of execute is passed on.
 */
#include "SshUpgradeClient.h"

#include "ShellCommand.h"

#include <QelQssh.h>

namespace multiupdate {

namespace {
const char* const kUser = "root";
}

SshUpgradeClient::SshUpgradeClient(Settings settings)
    : m_settings(std::move(settings)), m_ssh(std::make_unique<QelQssh>())
{
    if (!m_settings.knownHostsFile.isEmpty())
        m_ssh->setKnownHostsFile(m_settings.knownHostsFile);
    m_ssh->setMemoryDownloadLimit(kMaxFileBytes);
}

SshUpgradeClient::~SshUpgradeClient()
{
    m_settings.password.fill(QChar(u'\0'));
}

int SshUpgradeClient::connectDevice(QString ip, QString adapterIp)
{
    m_ssh->setLocalAddress(adapterIp);
    const bool connected =
        m_ssh->sshConnect(ip, m_settings.port, QLatin1String(kUser), m_settings.password, m_settings.connectTimeoutMs);
    // A login gives 2, not 0 as a successful transfer does.
    return connected ? 2 : 0;
}

int SshUpgradeClient::sendCmd(QString command)
{
    return m_ssh->execute(command.toUtf8(), m_settings.commandTimeoutMs);
}

int SshUpgradeClient::catFile(QString path, QString& text)
{
    // Read into a local first, so that a failed read leaves the caller's text as it was.
    QString contents;
    if (!m_ssh->getFileBuffer(path, contents, QSsh::SftpOverwriteExisting, m_settings.commandTimeoutMs))
        return -1;
    text = contents;
    return 0;
}

int SshUpgradeClient::sendFile(QString localPath, QString remotePath)
{
    return m_ssh->put(false, remotePath, localPath, QSsh::SftpOverwriteExisting, m_settings.commandTimeoutMs) ? 0 : -1;
}

int SshUpgradeClient::startUpgrade(QString remotePath)
{
    // The path itself is the command, so it is quoted to stay one word even with spaces in it.
    return m_ssh->execute(shellQuote(remotePath).toUtf8(), m_settings.runTimeoutMs);
}

int SshUpgradeClient::startUpgradeMCU()
{
    // A failing update ends the shell, so the procedure answers at once instead of at its time-out.
    return m_ssh->upgradeMcu(QByteArray(kMcuUpgradeCommand) + " || exit 1") ? 0 : -1;
}

int SshUpgradeClient::startUpgradeRV1106()
{
    return m_ssh->upgradeRV1106() ? 0 : -1;
}

int SshUpgradeClient::startUpgradeRK3566()
{
    return m_ssh->execute(kRk3566UpgradeCommand, m_settings.runTimeoutMs);
}

int SshUpgradeClient::close()
{
    // The teardown is bounded: a session that a reboot cut closes as well.
    m_ssh->sshDisConnect();
    return 0;
}

} // namespace multiupdate
