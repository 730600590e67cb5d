/*
 * Checks a server's host key against a text file of known hosts and keeps that file up to date.
 * check takes the key from the libssh2 session, looks the host up and may record it on first
 * contact; forget removes a host again. Both hold a FileLock from before the read until after the
 * write. Other entries are written back as they were read, apart from blank lines, which are
 * dropped.
 */
#include "internal/KnownHosts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qssh {

namespace {

// One reader-and-writer of the file at a time: clients connecting in parallel, in this process (a thread each) and
// in others (a lock file beside it), each add their host's key to what the one before them wrote.
class FileLock {
public:
    // The mutex is taken before the lock file is opened, so one thread per process at a time waits
    // for flock. The lock is on a separate file because writeLines replaces the known hosts file
    // itself, and a lock on the replaced file would no longer keep out those who open the new one.
    explicit FileLock(const QString& file) : m_guard(processLock())
    {
        // open creates the lock file but not its folder, which may not exist on first use.
        QDir().mkpath(QFileInfo(file).absolutePath());
        m_fd = ::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                      S_IRUSR | S_IWUSR);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    // The body runs before the members are destroyed, so the file lock is released before the
    // mutex.
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    static std::mutex& processLock()
    {
        static std::mutex lock;
        return lock;
    }

    std::lock_guard<std::mutex> m_guard;
    int m_fd = -1;
};

} // namespace

QString KnownHosts::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QelQssh/known_hosts";
}

// Port 22 gives the bare name; host "cam" on port 2222 gives "[cam]:2222". The same host therefore
// has separate entries for separate ports.
QByteArray KnownHosts::hostPattern(const QString& host, int port)
{
    if (port == 22)
        return host.toUtf8();
    return "[" + host.toUtf8() + "]:" + QByteArray::number(port);
}

// An empty name stands for a type that cannot be recorded, and check turns it into Verdict::Error.
QByteArray KnownHosts::keyTypeName(int type)
{
    switch (type) {
    case LIBSSH2_HOSTKEY_TYPE_RSA:
        return "ssh-rsa";
    case LIBSSH2_HOSTKEY_TYPE_DSS:
        return "ssh-dss";
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
        return "ecdsa-sha2-nistp256";
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
        return "ecdsa-sha2-nistp384";
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
        return "ecdsa-sha2-nistp521";
    case LIBSSH2_HOSTKEY_TYPE_ED25519:
        return "ssh-ed25519";
    default:
        return {};
    }
}

// A file that does not exist yet counts as an empty list with ok true. One that exists but cannot
// be opened sets ok to false, so that callers do not overwrite its entries with a list that only
// looks empty.
QList<QByteArray> KnownHosts::readLines(bool* ok) const
{
    QList<QByteArray> lines;
    QFile file(m_file);
    *ok = true;
    if (!file.exists())
        return lines;
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return lines;
    }
    return splitLines(file.readAll());
}

QList<QByteArray> KnownHosts::splitLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

// One line with the same type and key is enough for Known, even after lines for the host that
// differ. Changed means that the host is listed but no line matches, which includes a key of
// another type: a host recorded with ssh-rsa that now presents ssh-ed25519 is Changed.
KnownHosts::Verdict KnownHosts::lookUp(const QList<QByteArray>& lines, const QByteArray& pattern,
                                       const QByteArray& typeName, const QByteArray& presented)
{
    bool recorded = false;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The first field may list several names, as in "cam,cam2", and the pattern has to equal
        // one of them exactly.
        if (fields.size() < 3 || !fields[0].split(',').contains(pattern))
            continue;
        recorded = true;
        if (fields[1] == typeName && fields[2] == presented)
            return Verdict::Known;
    }
    return recorded ? Verdict::Changed : Verdict::Unknown;
}

// A line that lists several names is dropped as a whole when one of them matches.
QList<QByteArray> KnownHosts::withoutHost(const QList<QByteArray>& lines, const QByteArray& pattern)
{
    QList<QByteArray> kept;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty() || !fields[0].split(',').contains(pattern))
            kept.append(line);
    }
    return kept;
}

bool KnownHosts::writeLines(const QList<QByteArray>& lines)
{
    const QFileInfo info(m_file);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failure
    // before that leaves the old file intact. An earlier write error also makes commit fail, which
    // is why the single writes are not checked.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner only, whatever the umask or an older copy of the file allowed.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QByteArray& line : lines)
        file.write(line + "\n");
    if (!file.commit())
        return false;
    // If this fails the result is false although the new lines are already in place.
    return chmod(QFile::encodeName(m_file).constData(), S_IRUSR | S_IWUSR) == 0;
}

KnownHosts::Verdict KnownHosts::check(LIBSSH2_SESSION* session, const QString& host, int port, bool trustOnFirstUse)
{
    size_t length = 0;
    int type = LIBSSH2_HOSTKEY_TYPE_UNKNOWN;
    const char* key = libssh2_session_hostkey(session, &length, &type);
    const QByteArray typeName = keyTypeName(type);
    if (!key || length == 0 || typeName.isEmpty())
        return Verdict::Error;
    // The same base64 form as the third field of a line, so lookUp can compare the bytes directly.
    const QByteArray presented = QByteArray(key, static_cast<int>(length)).toBase64();
    const QByteArray pattern = hostPattern(host, port);

    // Held until the return, which makes reading, deciding and appending one step. Without it, two
    // clients recording different hosts could read the same list, and the later write would lose
    // the other's line.
    const FileLock lock(m_file);
    bool ok = false;
    QList<QByteArray> lines = readLines(&ok);
    if (!ok)
        return Verdict::Error;
    const Verdict verdict = lookUp(lines, pattern, typeName, presented);
    // A changed key is reported and the file left alone; the new key can be recorded only after
    // forget has removed the old entry.
    if (verdict != Verdict::Unknown)
        return verdict;
    if (!trustOnFirstUse)
        return Verdict::Unknown;
    lines.append(pattern + " " + typeName + " " + presented);
    return writeLines(lines) ? Verdict::Recorded : Verdict::Error;
}

bool KnownHosts::forget(const QString& host, int port)
{
    const FileLock lock(m_file);
    bool ok = false;
    const QList<QByteArray> lines = readLines(&ok);
    if (!ok)
        return false;
    const QList<QByteArray> kept = withoutHost(lines, hostPattern(host, port));
    // withoutHost only removes lines, so equal counts mean the host was not listed. That is a
    // success and needs no rewrite.
    if (kept.size() == lines.size())
        return true;
    return writeLines(kept);
}

} // namespace qssh
