#include "outside/projecttransfer/SshProjectTransport.h"

#include "outside/projecttransfer/ExportFileName.h"

#include <QelQssh.h>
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

} // namespace

SshProjectTransport::Settings SshProjectTransport::settingsFromFile()
{
    Settings s;
    const QSettings file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/VykLxViewer/VykLxViewer.ini"),
                         QSettings::IniFormat);
    s.port = file.value(QStringLiteral("ProjectTransfer/SshPort"), s.port).toInt();
    s.user = file.value(QStringLiteral("ProjectTransfer/SshUser"), s.user).toString();
    s.knownHostsFile = file.value(QStringLiteral("ProjectTransfer/KnownHostsFile"), s.knownHostsFile).toString();
    s.stepTimeoutMs = file.value(QStringLiteral("ProjectTransfer/StepTimeoutMs"), s.stepTimeoutMs).toInt();
    return s;
}

SshProjectTransport::SshProjectTransport(Settings settings) : m_settings(std::move(settings)) {}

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
    return !m_passwords.contains(deviceIp);
}

void SshProjectTransport::forgetPasswords()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (QString& password : m_passwords)
        password.fill(QChar(u'\0'));
    m_passwords.clear();
    m_abort = false;
}

void SshProjectTransport::abort()
{
    m_abort = true;
}

QString SshProjectTransport::password(const QString& deviceIp) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_passwords.value(deviceIp);
}

namespace {
int connectTo(Session& session, const SshProjectTransport::Settings& s, const QString& ip, QString password)
{
    if (!s.knownHostsFile.isEmpty())
        session.ssh.setKnownHostsFile(s.knownHostsFile);
    session.timeoutMs = s.stepTimeoutMs;
    const bool connected = session.ssh.sshConnect(ip, s.port, s.user, password, s.stepTimeoutMs);
    password.fill(QChar(u'\0'));
    if (!connected)
        return Code::Connect;
    session.ssh.sftpConnect();
    return session.ssh.sftpIsConnect() ? 0 : Code::Connect;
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
    if (const int code = connectTo(session, m_settings, deviceIp, password(deviceIp)))
        return code;
    if (m_abort)
        return Code::Transfer;
    progress(20);
    const QString remote = remoteName(m_settings.remoteFolder, "export");
    session.remote = remote;
    if (session.ssh.execute("vyk_project export " + quoted(remote), m_settings.stepTimeoutMs) != 0)
        return Code::Remote;
    if (m_abort)
        return Code::Transfer;
    progress(50);
    // Fetched beside the target under a name of ours; it takes its own name only once it is whole and checked.
    const QString part = remoteName(folder.absolutePath(), "part");
    const auto dropPart = [&] { QFile::remove(part); };
    if (!session.ssh.get(remote, part, QSsh::SftpSkipExisting, m_settings.stepTimeoutMs)) {
        dropPart();
        return Code::Transfer;
    }
    progress(85);
    projectfile::ProjectFile file;
    std::string error;
    if (!projectfile::readFile(QFile::encodeName(part).toStdString(), file, error)) {
        dropPart();
        return Code::NotProjectFile;
    }
    const QString name = projecttransfer::exportFileName(QString::fromStdString(file.manifest.name), 0);
    // link() never replaces: a file that appeared meanwhile keeps its name and the next free one is taken.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString target = projecttransfer::freeExportPath(folder.absolutePath(), name);
        if (target.isEmpty())
            break;
        if (::link(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0) {
            dropPart();
            progress(100);
            return 0;
        }
        if (errno != EEXIST)
            break;
    }
    dropPart();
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
    if (const int code = connectTo(session, m_settings, deviceIp, password(deviceIp)))
        return code;
    if (m_abort)
        return Code::Transfer;
    progress(20);
    const QString remote = remoteName(m_settings.remoteFolder, "import");
    session.remote = remote;
    if (!session.ssh.put(false, remote, filePath, QSsh::SftpSkipExisting, m_settings.stepTimeoutMs))
        return Code::Transfer;
    if (m_abort)
        return Code::Transfer;
    progress(80);
    if (session.ssh.execute("vyk_project import " + quoted(remote), m_settings.stepTimeoutMs) != 0)
        return Code::Remote;
    progress(100);
    return 0;
}
