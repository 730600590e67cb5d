#include "internal/QelQsshPrivate.h"
#include "internal/ShellText.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <sys/socket.h>

namespace {

unsigned long openFlagsFor(int mode)
{
    switch (mode) {
    case QSsh::SftpOverwriteExisting:
        return LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC;
    case QSsh::SftpAppendToExisting:
        return LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_APPEND;
    case QSsh::SftpSkipExisting:
        return LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_EXCL;
    default:
        return LIBSSH2_FXF_WRITE;
    }
}

// Uploads hand libssh2 pieces this large (see putPrivate).
constexpr int kUploadPiece = 1024 * 1024;
// Files created on the device stay readable and writable by their owner (and readable by others).
constexpr long kCreatedFileMode =
    LIBSSH2_SFTP_S_IRUSR | LIBSSH2_SFTP_S_IWUSR | LIBSSH2_SFTP_S_IRGRP | LIBSSH2_SFTP_S_IROTH;

bool refusePath(const QString& path)
{
    if (qssh::isUsableRemotePath(path))
        return false;
    qDebug() << "[QelQssh]refused remote path with a line break or NUL.";
    return true;
}

LIBSSH2_SFTP_HANDLE* openRemote(LIBSSH2_SFTP* sftp, const QByteArray& path, unsigned long flags, long mode, int type)
{
    return libssh2_sftp_open_ex(sftp, path.constData(), static_cast<unsigned>(path.size()), flags, mode, type);
}

} // namespace

bool QelQssh::sftpIsConnect()
{
    return sshIsConnect() && d->sftp;
}

void QelQssh::sftpConnect()
{
    if (!d->lockSession())
        return;
    if (!d->sftp && d->session) {
        d->setBlocking(true, 5000);
        d->sftp = libssh2_sftp_init(d->session);
        d->setBlocking(false);
        if (!d->sftp)
            qDebug() << "[QelQssh]ssh sftp init fail.";
    }
    d->unlockSession();
}

void QelQssh::sftpClose()
{
    if (!sftpIsConnect() || !d->lockSession())
        return;
    if (LIBSSH2_SFTP* s = d->sftp.exchange(nullptr))
        libssh2_sftp_shutdown(s);
    d->unlockSession();
}

// ---- listing --------------------------------------------------------------------------------------------------

bool QelQssh::ls(const QString& dir, QList<FileInfo_t>& entries)
{
    if (refusePath(dir))
        return false;
    auto request = std::make_shared<QsshRequest>(QsshRequest::List);
    request->remotePath = dir;
    if (!d->submit(request, QEventLoop::AllEvents)) {
        qDebug() << "Error";
        return false;
    }
    entries = request->entries;
    return true;
}

bool QelQsshPrivate::listPrivate(QsshRequest& request)
{
    LIBSSH2_SFTP* s = sftp;
    if (!sessionConnected() || !s)
        return false;
    setBlocking(false);
    const QByteArray path = request.remotePath.toUtf8();
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    for (int attempt = 0; attempt < 5 && !handle; ++attempt) {
        handle = openRemote(s, path, 0, 0, LIBSSH2_SFTP_OPENDIR);
        if (!handle) {
            if (libssh2_session_last_errno(session) != LIBSSH2_ERROR_EAGAIN)
                break; // the server answered: no such folder, no access
            waitSocket(1000);
        }
    }
    if (!handle)
        return false;

    bool ok = false;
    char name[1024];
    for (int failures = 0; failures < 3 && running;) {
        LIBSSH2_SFTP_ATTRIBUTES attrs{};
        std::fill(std::begin(name), std::end(name), '\0');
        const int n = libssh2_sftp_readdir_ex(handle, name, sizeof name, nullptr, 0, &attrs);
        if (n > 0) {
            QelQssh::FileInfo_t entry;
            entry.isDir = (attrs.permissions & 0xF000) == 0x4000;
            entry.name = QByteArray(name, n);
            entry.attrs = attrs;
            request.entries.append(entry);
            failures = 0;
        } else if (n == 0) {
            ok = true;
            break;
        } else if (n == LIBSSH2_ERROR_TIMEOUT) {
            qDebug() << "iRet " << n;
            if (!waitSocket(2000))
                ++failures;
        } else if (n == LIBSSH2_ERROR_EAGAIN) {
            // Only a server that stays silent counts against the listing; an answer still in transit does not.
            if (!waitSocket(1000))
                ++failures;
        } else {
            break;
        }
    }
    while (libssh2_sftp_closedir(handle) == LIBSSH2_ERROR_EAGAIN && waitSocket(1000)) {
    }
    setBlocking(false);
    return ok;
}

// ---- calls on the calling thread ------------------------------------------------------------------------------

bool QelQsshPrivate::sftpCall(int timeoutMs, const std::function<int()>& call)
{
    lastOk = false;
    if (!q->sftpIsConnect() || !lockSession())
        return false;
    setBlocking(true, timeoutMs > 0 ? timeoutMs : 0);
    const int result = sftp ? call() : -1;
    setBlocking(false);
    unlockSession();
    lastOk = result == 0;
    return lastOk;
}

bool QelQssh::mkdir(const QString& path, int timeoutMs)
{
    if (refusePath(path))
        return false;
    const QByteArray p = path.toUtf8();
    return d->sftpCall(timeoutMs, [&] {
        return libssh2_sftp_mkdir_ex(d->sftp, p.constData(), static_cast<unsigned>(p.size()),
                                     LIBSSH2_SFTP_S_IRWXU | LIBSSH2_SFTP_S_IRGRP | LIBSSH2_SFTP_S_IXGRP |
                                         LIBSSH2_SFTP_S_IROTH | LIBSSH2_SFTP_S_IXOTH);
    });
}

bool QelQssh::rmdir(const QString& path, int timeoutMs)
{
    if (refusePath(path))
        return false;
    const QByteArray p = path.toUtf8();
    return d->sftpCall(timeoutMs,
                       [&] { return libssh2_sftp_rmdir_ex(d->sftp, p.constData(), static_cast<unsigned>(p.size())); });
}

bool QelQssh::rename(const QString& from, const QString& to, int timeoutMs)
{
    if (refusePath(from) || refusePath(to))
        return false;
    const QByteArray f = from.toUtf8();
    const QByteArray t = to.toUtf8();
    return d->sftpCall(timeoutMs, [&] {
        return libssh2_sftp_rename_ex(
            d->sftp, f.constData(), static_cast<unsigned>(f.size()), t.constData(), static_cast<unsigned>(t.size()),
            LIBSSH2_SFTP_RENAME_OVERWRITE | LIBSSH2_SFTP_RENAME_ATOMIC | LIBSSH2_SFTP_RENAME_NATIVE);
    });
}

bool QelQssh::ln(const QString& first, const QString& second, int timeoutMs)
{
    if (refusePath(first) || refusePath(second))
        return false;
    QByteArray f = first.toUtf8();
    QByteArray t = second.toUtf8();
    return d->sftpCall(timeoutMs, [&] {
        const int result = libssh2_sftp_symlink_ex(d->sftp, f.constData(), static_cast<unsigned>(f.size()), t.data(),
                                                   static_cast<unsigned>(t.size()), LIBSSH2_SFTP_SYMLINK);
        if (result != LIBSSH2_ERROR_SFTP_PROTOCOL)
            return result;
        // libssh2 1.10 reads the request id of the server's answer as its status, so a made link comes back as a
        // protocol error: ask the server whether one of the two paths is now a link to the other.
        return d->isLinkTo(f, t) || d->isLinkTo(t, f) ? 0 : result;
    });
}

bool QelQsshPrivate::isLinkTo(const QByteArray& link, const QByteArray& target)
{
    LIBSSH2_SFTP_ATTRIBUTES attrs{};
    if (libssh2_sftp_stat_ex(sftp, link.constData(), static_cast<unsigned>(link.size()), LIBSSH2_SFTP_LSTAT, &attrs) !=
            0 ||
        (attrs.permissions & LIBSSH2_SFTP_S_IFMT) != LIBSSH2_SFTP_S_IFLNK)
        return false;
    char buffer[4096];
    const int n = libssh2_sftp_symlink_ex(sftp, link.constData(), static_cast<unsigned>(link.size()), buffer,
                                          sizeof buffer, LIBSSH2_SFTP_READLINK);
    return n >= 0 && QByteArray(buffer, n) == target;
}

bool QelQssh::touch(const QString& localPath, QSsh::SftpOverwriteMode mode, int timeoutMs)
{
    d->lastOk = false;
    if (!sftpIsConnect() || !d->lockSession())
        return false;
    d->setBlocking(true, timeoutMs > 0 ? timeoutMs : 0);
    bool ok = false;
    // The copy lands in the session's start folder under the local file's name (not its whole local path).
    const QByteArray remote = "./" + QFileInfo(localPath).fileName().toUtf8();
    QFile local(localPath);
    LIBSSH2_SFTP_HANDLE* handle = local.open(QIODevice::ReadOnly) ? openRemote(d->sftp, remote, openFlagsFor(mode),
                                                                               kCreatedFileMode, LIBSSH2_SFTP_OPENFILE)
                                                                  : nullptr;
    if (handle) {
        ok = true;
        char buffer[4096];
        for (;;) {
            const qint64 n = local.read(buffer, sizeof buffer);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            qint64 sent = 0;
            while (sent < n) {
                const ssize_t w = libssh2_sftp_write(handle, buffer + sent, static_cast<size_t>(n - sent));
                if (w <= 0)
                    break;
                sent += w;
            }
            if (sent < n) {
                ok = false;
                break;
            }
        }
    }
    if (handle)
        libssh2_sftp_close_handle(handle);
    d->setBlocking(false);
    d->unlockSession();
    d->lastOk = ok;
    return ok;
}

// ---- upload ---------------------------------------------------------------------------------------------------

bool QelQssh::put(bool skip, const QString& remotePath, const QString& localPath, QSsh::SftpOverwriteMode mode,
                  int timeoutMs)
{
    if (refusePath(remotePath))
        return false;
    auto request = std::make_shared<QsshRequest>(QsshRequest::Upload);
    request->skip = skip;
    request->remotePath = remotePath;
    request->localPath = localPath;
    request->mode = mode;
    request->timeoutMs = timeoutMs;
    d->lastOk = d->submit(request, QEventLoop::AllEvents);
    return d->lastOk;
}

bool QelQsshPrivate::putPrivate(QsshRequest& request)
{
    LIBSSH2_SFTP* s = sftp;
    if (!sessionConnected() || !s || request.skip)
        return false;
    // The caller's time-out is the longest the reader may go without taking a byte, the open and the close
    // included: each blocking call gets what is left of it. A reader silent for that long has stopped answering
    // (a pulled cable, a reader without power); waiting on it call after call would hold the caller for minutes.
    const int stepMs = std::max(0, request.timeoutMs);
    QDeadlineTimer quiet(stepMs > 0 ? qint64(stepMs) : qint64(-1));
    const auto block = [&] {
        setBlocking(true, stepMs > 0 ? static_cast<int>(std::max<qint64>(1, quiet.remainingTime())) : 0);
    };
    const auto silent = [&] { return stepMs > 0 && quiet.hasExpired(); };
    block();
    // The local file is opened first: a missing one must not truncate or create the device file.
    QFile local(request.localPath);
    if (!local.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "[QelQssh]file open fail." << request.localPath;
        setBlocking(false);
        return false;
    }
    const QByteArray path = request.remotePath.toUtf8();
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    for (int attempt = 0; attempt < 4 && !handle && running && !silent(); ++attempt) {
        block();
        handle = openRemote(s, path, openFlagsFor(request.mode), kCreatedFileMode, LIBSSH2_SFTP_OPENFILE);
    }
    if (!handle) {
        qDebug().noquote() << "[QelQssh]remote file open fail." << request.remotePath;
        if (silent())
            giveUpSilentSession(request);
        setBlocking(false);
        return false;
    }
    bool ok = true;
    const qint64 total = local.size();
    qint64 done = 0;
    reportProgress(0, total);
    // Large pieces: libssh2 sends one as several SFTP writes before it waits for their answers, so the upload is
    // not bound to one round trip per 16 KiB.
    QByteArray chunk(kUploadPiece, '\0');
    while (ok) {
        const qint64 n = local.read(chunk.data(), chunk.size());
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        qint64 sent = 0;
        int failures = 0;
        while (sent < n) {
            block();
            const ssize_t w = libssh2_sftp_write(handle, chunk.constData() + sent, static_cast<size_t>(n - sent));
            if (w > 0) {
                sent += w;
                failures = 0;
                quiet = QDeadlineTimer(stepMs > 0 ? qint64(stepMs) : qint64(-1));
                reportProgress(done + sent, total);
            } else if (w == 0) {
                ++failures;
            } else {
                ++failures;
                QThread::msleep(20);
            }
            if (failures >= 8 || !running || silent()) {
                qDebug() << "[QelQssh]upload file fail.";
                ok = false;
                break;
            }
        }
        done += sent;
    }
    if (silent())
        giveUpSilentSession(request);
    // Writes still in flight are answered by the close: a refusal there fails the upload too. On a session given
    // up it fails at once, and libssh2 lets the handle go.
    block();
    if (libssh2_sftp_close_handle(handle) != 0)
        ok = false;
    if (silent())
        giveUpSilentSession(request);
    setBlocking(false);
    return ok && !request.stalled;
}

void QelQsshPrivate::giveUpSilentSession(QsshRequest& request)
{
    if (request.stalled)
        return;
    request.stalled = true;
    qDebug().noquote() << "[QelQssh]the device took nothing for" << request.timeoutMs
                       << "ms: upload given up, and the session with it." << request.remotePath;
    // libssh2 may have sent part of a packet: nothing more can go over this session. Shut down, the socket fails
    // every later send and receive at once, so that the teardown frees the session instead of waiting on it.
    abandoned = true;
    std::lock_guard<std::mutex> lock(socketLock);
    if (sock >= 0)
        ::shutdown(sock, SHUT_RDWR);
}

// ---- downloads ------------------------------------------------------------------------------------------------

bool QelQssh::get(const QString& remotePath, const QString& localPath, QSsh::SftpOverwriteMode mode, int timeoutMs)
{
    if (refusePath(remotePath))
        return false;
    auto request = std::make_shared<QsshRequest>(QsshRequest::Download);
    request->remotePath = remotePath;
    request->localPath = localPath;
    request->mode = mode;
    request->timeoutMs = timeoutMs;
    if (localPath.isEmpty())
        request->kind = QsshRequest::DownloadToMemory;
    d->lastOk = d->submit(request, QEventLoop::AllEvents);
    return d->lastOk;
}

bool QelQssh::getFileBuffer(const QString& remotePath, QString& contents, QSsh::SftpOverwriteMode mode, int timeoutMs)
{
    if (refusePath(remotePath))
        return false;
    auto request = std::make_shared<QsshRequest>(QsshRequest::DownloadToMemory);
    request->remotePath = remotePath;
    request->mode = mode;
    request->timeoutMs = timeoutMs;
    d->lastOk = d->submit(request, QEventLoop::ExcludeUserInputEvents);
    if (d->lastOk)
        contents = QString::fromUtf8(request->contents);
    return d->lastOk;
}

void QelQssh::setMemoryDownloadLimit(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->memoryDownloadLimit = bytes;
}

bool QelQsshPrivate::getPrivate(const QsshRequest& request)
{
    LIBSSH2_SFTP* s = sftp;
    if (!sessionConnected() || !s)
        return false;
    setBlocking(true, request.timeoutMs > 0 ? request.timeoutMs : 1000);
    const QByteArray path = request.remotePath.toUtf8();
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    for (int attempt = 0; attempt < 4 && !handle; ++attempt)
        handle = openRemote(s, path, LIBSSH2_FXF_READ, 0, LIBSSH2_SFTP_OPENFILE);
    if (!handle) {
        qDebug().noquote() << request.remotePath + " open fail.";
        setBlocking(false);
        return false;
    }
    // The local file is replaced only by a complete copy: a failed download leaves the old one as it was.
    QSaveFile local(request.localPath);
    if (!local.open(QIODevice::WriteOnly)) {
        libssh2_sftp_close_handle(handle);
        setBlocking(false);
        return false;
    }
    bool ok = true;
    LIBSSH2_SFTP_ATTRIBUTES attrs{};
    const qint64 total = libssh2_sftp_fstat_ex(handle, &attrs, 0) == 0 && (attrs.flags & LIBSSH2_SFTP_ATTR_SIZE)
                             ? qint64(attrs.filesize)
                             : 0;
    qint64 done = 0;
    reportProgress(0, total);
    char buffer[4096];
    for (int empty = 0; empty < 4 && running;) {
        const ssize_t n = libssh2_sftp_read(handle, buffer, sizeof buffer);
        if (n > 0) {
            empty = 0;
            if (local.write(buffer, n) != n) {
                ok = false;
                break;
            }
            done += n;
            reportProgress(done, total);
        } else if (n == 0) {
            ++empty;
        } else {
            qDebug().noquote() << "[QelQssh]download of" << request.remotePath << "failed:" << n;
            ok = false;
            break;
        }
    }
    libssh2_sftp_close_handle(handle);
    setBlocking(false);
    if (ok && running)
        return local.commit();
    local.cancelWriting();
    return false;
}

bool QelQsshPrivate::getFileBufferPrivate(QsshRequest& request)
{
    LIBSSH2_SFTP* s = sftp;
    if (!sessionConnected() || !s)
        return false;
    setBlocking(false);
    const QByteArray path = request.remotePath.toUtf8();
    LIBSSH2_SFTP_HANDLE* handle = openRemote(s, path, LIBSSH2_FXF_READ, 0, LIBSSH2_SFTP_OPENFILE);
    for (int attempt = 0; attempt < 3 && !handle; ++attempt) {
        if (libssh2_session_last_errno(session) != LIBSSH2_ERROR_EAGAIN)
            break; // the server refused: no such file, no access
        waitSocket(1000);
        handle = openRemote(s, path, LIBSSH2_FXF_READ, 0, LIBSSH2_SFTP_OPENFILE);
    }
    // The open may still be in flight after the tries above; finish it rather than leave it dangling.
    while (!handle && libssh2_session_last_errno(session) == LIBSSH2_ERROR_EAGAIN && waitSocket(1000))
        handle = openRemote(s, path, LIBSSH2_FXF_READ, 0, LIBSSH2_SFTP_OPENFILE);
    if (!handle) {
        qDebug().noquote() << request.remotePath + " open fail.";
        return false;
    }
    bool ok = false;
    char buffer[4096];
    for (int failures = 0; failures < 4 && running;) {
        const ssize_t n = libssh2_sftp_read(handle, buffer, sizeof buffer);
        if (n > 0) {
            request.contents.append(buffer, static_cast<int>(n));
            failures = 0;
            if (memoryDownloadLimit > 0 && request.contents.size() > memoryDownloadLimit) {
                qDebug().noquote() << request.remotePath + " larger than the download limit.";
                break; // ok stays false: a file that never ends costs no more than the limit
            }
        } else if (n == 0) {
            ok = true;
            break;
        } else if (n == LIBSSH2_ERROR_EAGAIN) {
            if (!waitSocket(1000)) {
                ++failures;
                QThread::msleep(100);
            }
        } else {
            ++failures;
            QThread::msleep(100);
        }
    }
    // A close left half done would confuse the next SFTP call of the session: see it through.
    while (libssh2_sftp_close_handle(handle) == LIBSSH2_ERROR_EAGAIN && waitSocket(1000)) {
    }
    if (!ok)
        request.contents.clear();
    return ok;
}
