#include "outside/projecttransfer/SshProjectTransport.h"

#include "outside/projecttransfer/ExportFileName.h"

#include <QelQssh.h>
#include <lxviewercore/PlainIni.h>
#include <projectfile/ProjectFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <unistd.h>

namespace {

namespace Code = ProjectTransferCode;

// A remote file name of ours: nothing from the reader or the user goes into a remote path or command.
QString remoteName(const QString& folder, const char* kind)
{
    return QStringLiteral("%1/.vyk-%2-%3.lxp")
        .arg(folder, QLatin1String(kind))
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

QByteArray quoted(const QString& path)
{
    QByteArray out = "'";
    for (char c : path.toUtf8())
        out += c == '\'' ? QByteArray("'\\''") : QByteArray(1, c);
    return out + "'";
}

// One SSH session for one transfer, closed and its remote file removed whatever way the transfer ends.
struct Session {
    QelQssh ssh;
    QString remote;
    int timeoutMs = 0;
    ~Session()
    {
        if (!remote.isEmpty() && ssh.sshIsConnect())
            ssh.execute("rm -f " + quoted(remote), timeoutMs);
        ssh.sshDisConnect();
    }
};

// A local file of ours, removed when the transfer ends, whichever way.
struct PartFile {
    QString path;
    ~PartFile() { QFile::remove(path); }
};

} // namespace

SshProjectTransport::Settings SshProjectTransport::settingsFromFile()
{
    Settings s;
    const QSettings file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/VykLxViewer/VykLxViewer.ini"),
                         LxViewer::plainIniFormat());
    s.port = file.value(QStringLiteral("ProjectTransfer/SshPort"), s.port).toInt();
    s.user = file.value(QStringLiteral("ProjectTransfer/SshUser"), s.user).toString();
    s.knownHostsFile = file.value(QStringLiteral("ProjectTransfer/KnownHostsFile"), s.knownHostsFile).toString();
    s.stepTimeoutMs = file.value(QStringLiteral("ProjectTransfer/StepTimeoutMs"), s.stepTimeoutMs).toInt();
    s.keyFile = file.value(QStringLiteral("ProjectTransfer/SshKeyFile")).toString();
    if (file.value(QStringLiteral("ProjectTransfer/UseSshAgent"), true).toBool())
        s.agentSocket = QFile::decodeName(qgetenv("SSH_AUTH_SOCK"));
    return s;
}

SshProjectTransport::SshProjectTransport(Settings settings) : m_settings(std::move(settings))
{
}

SshProjectTransport::~SshProjectTransport()
{
    forgetPasswords();
}

void SshProjectTransport::setPassword(const QString& deviceIp, const QString& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_passwords.insert(deviceIp, password);
    m_abort = false;
}

bool SshProjectTransport::needsPassword(const QString& deviceIp) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !keyLogin() && !m_passwords.contains(deviceIp);
}

void SshProjectTransport::forgetPasswords()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (QString& password : m_passwords)
        password.fill(QChar(u'\0'));
    m_passwords.clear();
    m_declined.clear();
    m_passphrase.fill(QChar(u'\0'));
    m_passphrase.clear();
    m_abort = false;
}

QString SshProjectTransport::keyFileNeedingPassphrase() const
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_settings.keyFile.isEmpty() || !m_passphrase.isEmpty())
            return QString();
    }
    return keyFileEncrypted(m_settings.keyFile) ? m_settings.keyFile : QString();
}

void SshProjectTransport::setKeyPassphrase(const QString& passphrase)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_passphrase.fill(QChar(u'\0'));
    m_passphrase = passphrase;
}

void SshProjectTransport::setPasswordAsker(std::function<void(const QString&)> ask)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_asker = std::move(ask);
}

void SshProjectTransport::answerPassword(const QString& deviceIp, bool given, const QString& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (given)
        m_passwords.insert(deviceIp, password);
    else
        m_declined.insert(deviceIp);
    m_answered.notify_all();
}

void SshProjectTransport::abort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_abort = true;
    m_answered.notify_all();
}

bool SshProjectTransport::keyLogin() const
{
    return !m_settings.keyFile.isEmpty() || !m_settings.agentSocket.isEmpty();
}

bool SshProjectTransport::askPassword(const QString& deviceIp)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_asker || m_declined.contains(deviceIp))
        return false;
    const auto ask = m_asker;
    lock.unlock();
    ask(deviceIp);
    lock.lock();
    m_answered.wait(lock, [&] { return m_abort || m_passwords.contains(deviceIp) || m_declined.contains(deviceIp); });
    return !m_abort && m_passwords.contains(deviceIp);
}

bool SshProjectTransport::keyFileEncrypted(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return false;
    const QByteArray text = file.readAll();
    // PEM keys say so in their header; OpenSSH keys name their cipher ("none": not encrypted) after the magic.
    if (!text.contains("-----BEGIN OPENSSH PRIVATE KEY-----"))
        return text.contains("ENCRYPTED");
    QByteArray body;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith("-----"))
            body += line.trimmed();
    }
    const QByteArray key = QByteArray::fromBase64(body);
    static const QByteArray magic("openssh-key-v1\0", 15);
    if (!key.startsWith(magic) || key.size() < magic.size() + 4)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(key.constData()) + magic.size();
    const quint32 length = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    return key.mid(magic.size() + 4, int(qMin<quint32>(length, 64))) != "none";
}

QString SshProjectTransport::password(const QString& deviceIp) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_passwords.value(deviceIp);
}

int SshProjectTransport::connect(QelQssh& ssh, const QString& deviceIp)
{
    if (!m_settings.knownHostsFile.isEmpty())
        ssh.setKnownHostsFile(m_settings.knownHostsFile);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ssh.setAgentSocket(m_settings.agentSocket);
        ssh.setKeyFile(m_settings.keyFile, m_passphrase);
    }
    QString secret = password(deviceIp);
    bool connected = ssh.sshConnect(deviceIp, m_settings.port, m_settings.user, secret, m_settings.stepTimeoutMs);
    // Keys refused and no password known yet: it is asked once for this reader and run, then only it is tried.
    if (!connected && ssh.lastConnectError() == QelQssh::ConnectError::Login && secret.isEmpty() && keyLogin() &&
        askPassword(deviceIp)) {
        secret = password(deviceIp);
        ssh.setAgentSocket(QString());
        ssh.setKeyFile(QString());
        connected = ssh.sshConnect(deviceIp, m_settings.port, m_settings.user, secret, m_settings.stepTimeoutMs);
    }
    secret.fill(QChar(u'\0'));
    if (!connected) {
        switch (ssh.lastConnectError()) {
        case QelQssh::ConnectError::HostKey:
            return Code::HostKey;
        case QelQssh::ConnectError::Login:
            return Code::Login;
        default:
            return Code::Connect;
        }
    }
    ssh.sftpConnect();
    return ssh.sftpIsConnect() ? 0 : Code::Connect;
}

namespace {
// Reports progress from `from` to `to` as the bytes of a file arrive or leave, each percent once.
std::function<void(qint64, qint64)> byteProgress(const std::function<void(int)>& progress, int from, int to)
{
    auto last = std::make_shared<int>(-1);
    return [=](qint64 done, qint64 total) {
        const int value = total > 0 ? from + int((to - from) * qMin(done, total) / total) : from;
        if (value > *last) {
            *last = value;
            progress(value);
        }
    };
}
} // namespace

int SshProjectTransport::download(const QString& dirPath, const QString& deviceIp,
                                  const std::function<void(int)>& progress)
{
    const QDir folder(dirPath);
    if (!folder.exists())
        return Code::LocalFile;
    progress(0);
    Session session;
    session.timeoutMs = m_settings.stepTimeoutMs;
    if (const int code = connect(session.ssh, deviceIp))
        return code;
    if (m_abort)
        return Code::Transfer;
    progress(10);
    const QString remote = remoteName(m_settings.remoteFolder, "export");
    session.remote = remote;
    if (session.ssh.execute("vyk_project export " + quoted(remote), m_settings.stepTimeoutMs) != 0)
        return Code::Remote;
    if (m_abort)
        return Code::Transfer;
    progress(20);
    session.ssh.setTransferProgress(byteProgress(progress, 20, 90));
    // Fetched beside the target under a name of ours; it takes its own name only once it is whole and checked (by
    // a link), and the name of ours goes however the download ends.
    const QString part = remoteName(folder.absolutePath(), "part");
    const PartFile partFile{part};
    if (!session.ssh.get(remote, part, QSsh::SftpSkipExisting, m_settings.stepTimeoutMs))
        return Code::Transfer;
    session.ssh.setTransferProgress(nullptr);
    projectfile::ProjectFile file;
    std::string error;
    if (!projectfile::readFile(QFile::encodeName(part).toStdString(), file, error))
        return Code::NotProjectFile;
    const QString name = projecttransfer::exportFileName(QString::fromStdString(file.manifest.name), 0);
    // link() never replaces: a file that appeared meanwhile keeps its name and the next free one is taken.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString target = projecttransfer::freeExportPath(folder.absolutePath(), name);
        if (target.isEmpty())
            break;
        if (::link(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0) {
            progress(100);
            return 0;
        }
        if (errno != EEXIST)
            break;
    }
    return Code::LocalFile;
}

int SshProjectTransport::upload(const QString& filePath, const QString& deviceIp,
                                const std::function<void(int)>& progress)
{
    // Checked before anything is sent: only whole project files of our format go to the reader.
    const QFileInfo info(filePath);
    if (!info.isFile())
        return Code::LocalFile;
    if (info.size() > qint64(projectfile::kMaxFileBytes))
        return Code::NotProjectFile;
    projectfile::ProjectFile file;
    std::string error;
    if (!projectfile::readFile(QFile::encodeName(filePath).toStdString(), file, error))
        return Code::NotProjectFile;
    progress(0);
    Session session;
    session.timeoutMs = m_settings.stepTimeoutMs;
    if (const int code = connect(session.ssh, deviceIp))
        return code;
    if (m_abort)
        return Code::Transfer;
    progress(10);
    const QString remote = remoteName(m_settings.remoteFolder, "import");
    session.remote = remote;
    session.ssh.setTransferProgress(byteProgress(progress, 10, 90));
    if (!session.ssh.put(false, remote, filePath, QSsh::SftpSkipExisting, m_settings.stepTimeoutMs))
        return Code::Transfer;
    session.ssh.setTransferProgress(nullptr);
    if (m_abort)
        return Code::Transfer;
    if (session.ssh.execute("vyk_project import " + quoted(remote), m_settings.stepTimeoutMs) != 0)
        return Code::Remote;
    progress(100);
    return 0;
}
