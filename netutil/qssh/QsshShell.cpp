/*
 * Sends command lines to a remote host over libssh2 by two routes: the long-lived interactive
 * channel in shell, or a channel opened for one command and closed after it. The public methods
 * that reach the session first take its mutex through SessionGuard and hold it until they return.
 * On the shell route they call settleShell, write a line and gather the reply for a fixed time,
 * because an interactive shell gives no end-of-command signal. On the one-command route, ls and
 * execute can stop at the channel's end of file. Blocking mode is a shared session setting,
 * switched on around short steps and off again before the timed read loops.
 */
#include "internal/QelQsshPrivate.h"
#include "internal/ShellText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {

// Holds the session mutex for a shell operation on the calling thread.
class SessionGuard {
public:
    explicit SessionGuard(QelQsshPrivate* d) : m_d(d), m_locked(d->lockSession()) {}
    ~SessionGuard()
    {
        // A failed lockSession must not be paired with an unlock, which would release a mutex this
        // object does not hold.
        if (m_locked)
            m_d->unlockSession();
    }
    // Must be checked before the session is used: construction also completes when the lock was
    // not obtained.
    bool locked() const { return m_locked; }

private:
    QelQsshPrivate* m_d;
    bool m_locked;
};

} // namespace

// One bounded pause between two tries of a non-blocking libssh2 call. True means "try again", not
// that the socket is ready; false means the deadline has passed.
bool QelQsshPrivate::awaitSession(const QDeadlineTimer& deadline)
{
    if (deadline.hasExpired())
        return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    // Waits 20 ms at most, so that Qt events are handled again soon: with 500 ms left it passes
    // 20, with 7 ms left it passes 7.
    waitSocket(static_cast<int>(std::min<qint64>(20, std::max<qint64>(0, deadline.remainingTime()))));
    return true;
}

// Makes a single write call and reports true only if it took the entire command; a short write
// counts as failure and the rest is not sent. Non-blocking mode is restored afterwards because the
// reading helpers depend on it.
bool QelQsshPrivate::writeShell(const QByteArray& command)
{
    LIBSSH2_CHANNEL* channel = shell;
    if (!channel)
        return false;
    setBlocking(true, 1000);
    const ssize_t n = libssh2_channel_write(channel, command.constData(), command.size());
    setBlocking(false);
    return n == command.size();
}

// Discards what the shell prints on its own at the start, so that it is not taken for the answer
// to the first command. With 300 ms left in shellGreeting, collectShell drops output for 300 ms;
// with none left its loop is skipped and only drainShell reads.
void QelQsshPrivate::settleShell()
{
    if (shellSettled)
        return;
    // Set before the wait, since collectShell handles Qt events: a nested call from one of them
    // returns at once instead of waiting again.
    shellSettled = true;
    setBlocking(false);
    collectShell(nullptr, static_cast<int>(std::max<qint64>(0, shellGreeting.remainingTime())));
    drainShell();
}

// Empties what has already arrived, stopping at the first read that gives no data or an error. The
// session must be non-blocking, or the last read would wait for new output.
void QelQsshPrivate::drainShell()
{
    LIBSSH2_CHANNEL* channel = shell;
    char buffer[1024];
    while (channel && libssh2_channel_read(channel, buffer, sizeof buffer) > 0) {
    }
}

// Takes the full ms even if the answer is complete earlier or the channel is null. A null out
// drops the data, which keeps it from mixing with a later answer.
void QelQsshPrivate::collectShell(QByteArray* out, int ms)
{
    LIBSSH2_CHANNEL* channel = shell;
    QElapsedTimer timer;
    timer.start();
    char buffer[4096];
    while (timer.elapsed() < ms) {
        const ssize_t n = channel ? libssh2_channel_read(channel, buffer, sizeof buffer) : 0;
        if (n > 0) {
            if (out)
                out->append(buffer, static_cast<int>(n));
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        // Handling events may use up the remaining time, so a negative rest is raised to 0. At
        // 1995 of 2000 ms the wait is 5 ms, not 20.
        waitReadable(static_cast<int>(std::min<qint64>(20, std::max<qint64>(0, ms - timer.elapsed()))));
    }
}

// Unlike collectShell, returns as soon as done accepts the text, and handles no Qt events while
// waiting. It also stops when running turns false, so a long wait can be ended from outside.
bool QelQsshPrivate::readShellUntil(QByteArray& out, int ms, int chunk,
                                    const std::function<bool(const QByteArray&)>& done)
{
    LIBSSH2_CHANNEL* channel = shell;
    if (!channel)
        return false;
    QElapsedTimer timer;
    timer.start();
    QByteArray buffer(chunk, '\0');
    while (timer.elapsed() < ms && running) {
        const ssize_t n = libssh2_channel_read(channel, buffer.data(), buffer.size());
        if (n > 0) {
            out.append(buffer.constData(), static_cast<int>(n));
            // Tests all text gathered so far, not just the new chunk, so a marker split over two
            // reads is still found.
            if (done(out))
                return true;
        } else if (n == LIBSSH2_ERROR_EAGAIN || (n == 0 && !libssh2_channel_eof(channel))) {
            QThread::msleep(10); // momentarily empty: do not spin
        } else {
            break; // the shell has ended or its channel failed: nothing more can come
        }
    }
    return done(out);
}

// The returned count includes the added line feed: "ls" fully written gives 3. With toShell the
// line goes to the shared shell and the answer is left to the worker; otherwise it goes to a
// temporary channel whose output is dropped for waitMs before the channel is closed.
int QelQssh::shellWriteData(const QByteArray& data, bool toShell, int waitMs)
{
    SessionGuard guard(d.get());
    if (!guard.locked())
        return -1;
    const QByteArray line = data + "\n";
    if (!shellIsConnect())
        return -1;

    if (toShell) {
        d->settleShell();
        d->setBlocking(true, 1000);
        const ssize_t n = libssh2_channel_write(d->shell, line.constData(), line.size());
        d->setBlocking(false);
        d->semaphore->release(); // the worker reads the answer and emits shellReadData
        return static_cast<int>(n);
    }

    d->setBlocking(true, 1000);
    LIBSSH2_CHANNEL* channel = d->openSessionChannel();
    if (!channel) {
        d->setBlocking(false);
        return -1;
    }
    if (libssh2_channel_request_pty_ex(channel, "vanilla", 7, nullptr, 0, 80, 24, 0, 0) != 0)
        qDebug() << "[QelQssh]ssh channel request pty fail.";
    if (libssh2_channel_shell(channel) != 0)
        qDebug() << "[QelQssh]ssh channel request shell fail.";
    int written = 0;
    ssize_t last = 0;
    // Resumes after a partial write: if 6 of 10 bytes were taken, the next call sends the 4 from
    // offset 6. The failure count is never reset, so three failures in total end the loop.
    for (int failures = 0; written < line.size() && failures < 3;) {
        last = libssh2_channel_write(channel, line.constData() + written, line.size() - written);
        if (last > 0)
            written += static_cast<int>(last);
        else
            ++failures;
    }
    d->setBlocking(false);
    QElapsedTimer timer;
    timer.start();
    char buffer[4096];
    while (timer.elapsed() < waitMs) {
        if (libssh2_channel_read(channel, buffer, sizeof buffer) <= 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            d->waitReadable(static_cast<int>(std::min<qint64>(20, std::max<qint64>(0, waitMs - timer.elapsed()))));
        }
    }
    d->setBlocking(true, 1000);
    libssh2_channel_close(channel);
    libssh2_channel_free(channel);
    d->setBlocking(false);
    if (last < 0) {
        qDebug() << "[QelQssh]ssh channel exec fail.";
        return static_cast<int>(last);
    }
    return written;
}

// True means that the command was started; a listing cut off by waitMs still returns true with the
// names read so far. Names are appended, so earlier entries in the list stay.
bool QelQssh::ls(bool run, const QString& dir, QList<QString>& names, int waitMs)
{
    if (!run)
        return false;
    d->lastOk = false;
    // Quoting makes the remote shell take the path as one literal word: it's becomes 'it'\''s'.
    const auto word = qssh::quoteShellWord(dir);
    if (!word) {
        qDebug() << "[QelQssh]refused remote path with a line break or NUL.";
        return false;
    }
    SessionGuard guard(d.get());
    if (!guard.locked() || !d->sessionConnected())
        return false;
    d->setBlocking(true, 1000);
    LIBSSH2_CHANNEL* channel = d->openSessionChannel();
    if (!channel) {
        d->setBlocking(false);
        return false;
    }
    // Error messages come back with the listing, so that a missing folder is told from an empty one.
    libssh2_channel_handle_extended_data2(channel, LIBSSH2_CHANNEL_EXTENDED_DATA_MERGE);
    const QByteArray command = "ls -a " + *word + "\n";
    int result = libssh2_channel_exec(channel, command.constData());
    for (int retry = 0; result < 0 && retry < 8; ++retry)
        result = libssh2_channel_exec(channel, command.constData());
    d->setBlocking(false);
    if (result < 0) {
        libssh2_channel_close(channel);
        libssh2_channel_free(channel);
        return false;
    }
    d->lastOk = true;
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    char buffer[4096];
    while (timer.elapsed() < waitMs) {
        const ssize_t n = libssh2_channel_read(channel, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<int>(n));
            continue;
        }
        if (n == 0 && libssh2_channel_eof(channel))
            break; // the command has ended: nothing more will come
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        d->waitReadable(20);
    }
    names.append(qssh::namesFromLsOutput(output));
    d->setBlocking(true, 1000);
    libssh2_channel_close(channel);
    libssh2_channel_free(channel);
    d->setBlocking(false);
    return true;
}

// Returns the command's exit status, or -1 if none was obtained. Each non-blocking step is tried
// before awaitSession checks the deadline, so even a zero timeout allows one attempt at opening
// the channel.
int QelQssh::execute(const QByteArray& command, int timeoutMs)
{
    SessionGuard guard(d.get());
    if (!guard.locked() || !d->sessionConnected())
        return -1;
    // One bound for the whole command, owned by the caller: opening the channel, starting the command, its run
    // and its close. Every step waits on the session's socket, so a slow reader (or a loaded host) only costs
    // time; no single step has a fixed time of its own to miss.
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    LIBSSH2_SESSION* s = d->session;
    d->setBlocking(false);
    d->freeLeftChannels();
    LIBSSH2_CHANNEL* channel = nullptr;
    for (;;) {
        channel = libssh2_channel_open_ex(s, "session", sizeof "session" - 1, 0x200000, 0x8000, nullptr, 0);
        // The order matters: awaitSession is reached only on EAGAIN, so a real error ends the loop
        // without a wait. Repeating the call continues the pending open.
        if (channel || libssh2_session_last_errno(s) != LIBSSH2_ERROR_EAGAIN || !d->awaitSession(deadline))
            break;
    }
    if (!channel) {
        qDebug() << "[QelQssh]open channel2 fail.";
        return -1;
    }
    libssh2_channel_handle_extended_data2(channel, LIBSSH2_CHANNEL_EXTENDED_DATA_MERGE);
    const QByteArray line = command + "\n";
    int result = LIBSSH2_ERROR_EAGAIN;
    while ((result = libssh2_channel_exec(channel, line.constData())) == LIBSSH2_ERROR_EAGAIN &&
           d->awaitSession(deadline)) {
    }
    bool ended = false;
    if (result == 0) {
        // The output is read and dropped until the command ends.
        char buffer[4096];
        for (;;) {
            const ssize_t n = libssh2_channel_read(channel, buffer, sizeof buffer);
            if (n > 0)
                continue;
            if (n == 0 && libssh2_channel_eof(channel)) {
                ended = true;
                break;
            }
            if (n < 0 && n != LIBSSH2_ERROR_EAGAIN)
                break; // the connection is gone (a reboot cuts it): no exit status will come
            if (!d->awaitSession(deadline))
                break;
        }
    }
    // The exit status comes before the reader's close of the channel: it counts once that close is here.
    int closed = LIBSSH2_ERROR_EAGAIN;
    if (ended) {
        while ((closed = libssh2_channel_close(channel)) == LIBSSH2_ERROR_EAGAIN && d->awaitSession(deadline)) {
        }
    }
    // Without a completed close the status is not asked for, because libssh2 reports 0 when it has
    // none, which would look like success.
    const int status = closed == 0 ? libssh2_channel_get_exit_status(channel) : -1;
    if (closed != 0)
        qDebug() << "[QelQssh]command did not end in time or its connection failed.";
    // The bound holds for the close too: a channel left behind (time-out, failure) is sent its close now, and
    // freed once the reader has answered it.
    d->freeChannel(channel);
    return status;
}

// On EAGAIN the channel still exists and must be freed again later, so its pointer is kept in
// leftChannels. After any other result the pointer is not used again.
void QelQsshPrivate::freeChannel(LIBSSH2_CHANNEL* channel)
{
    if (libssh2_channel_free(channel) == LIBSSH2_ERROR_EAGAIN)
        leftChannels.push_back(channel);
}

// The predicate itself does the freeing, one try per channel. If only the second of three still
// answers EAGAIN, only that one stays in the list.
void QelQsshPrivate::freeLeftChannels()
{
    leftChannels.erase(
        std::remove_if(leftChannels.begin(), leftChannels.end(),
                       [](LIBSSH2_CHANNEL* c) { return libssh2_channel_free(c) != LIBSSH2_ERROR_EAGAIN; }),
        leftChannels.end());
}

// On refusal, a missing shell or a missing folder, names keeps its old content; otherwise it is
// replaced.
void QelQssh::shell_getFilesName(const QString& dir, QStringList& names, int waitMs)
{
    const auto word = qssh::quoteShellWord(dir);
    if (!word) {
        qDebug() << "[QelQssh]refused remote path with a line break or NUL.";
        return;
    }
    SessionGuard guard(d.get());
    if (!guard.locked() || !d->shell)
        return;
    d->settleShell();
    const QByteArray command = "ls -t " + *word + "\n";
    d->writeShell(command);
    QByteArray output;
    d->collectShell(&output, waitMs);
    if (output.contains("No such file"))
        return;
    // The parser skips one character more than the command length, because the echo ends in CR LF
    // where the command has LF. For /a the command is 11 bytes and its echo 12.
    names = qssh::namesFromShellLsOutput(output, command.size());
}

// True means that the command was written, not that the file is gone. The output is still
// collected, to keep it out of the next answer.
bool QelQssh::rm(const QString& path, int waitMs)
{
    const auto word = qssh::quoteShellWord(path);
    if (!word) {
        qDebug() << "[QelQssh]refused remote path with a line break or NUL.";
        return false;
    }
    SessionGuard guard(d.get());
    if (!guard.locked() || !d->shell)
        return false;
    d->settleShell();
    const bool written = d->writeShell("rm -f " + *word + "\n");
    d->collectShell(nullptr, waitMs);
    return written;
}

// A false result with written true means that the command was sent, but the file was reported
// missing or nothing came back.
bool QelQssh::checkFileAccess(const QString& path, bool& written)
{
    written = false;
    const auto word = qssh::quoteShellWord(path);
    if (!word) {
        qDebug() << "[QelQssh]refused remote path with a line break or NUL.";
        return false;
    }
    SessionGuard guard(d.get());
    if (!guard.locked() || !d->shell)
        return false;
    d->settleShell();
    // settleShell reads only on its first run, so leftovers of earlier commands are removed here.
    d->drainShell();
    written = d->writeShell("ls " + *word + "\n");
    QByteArray output;
    d->collectShell(&output, 2000);
    return !output.isEmpty() && !output.contains("No such file");
}

int QelQssh::catFile(const QString& path, QString& contents)
{
    const auto word = qssh::quoteShellWord(path);
    if (!word) {
        qDebug() << "[QelQssh]refused remote path with a line break or NUL.";
        return -1;
    }
    SessionGuard guard(d.get());
    LIBSSH2_CHANNEL* channel = d->shell;
    if (!guard.locked() || !channel)
        return -1;
    d->settleShell();
    d->drainShell();
    const QByteArray command = "cat " + *word + "\n";
    d->setBlocking(true, 1000);
    const ssize_t n = libssh2_channel_write(channel, command.constData(), command.size());
    d->setBlocking(false);
    QByteArray output;
    d->collectShell(&output, 2000);
    qssh::contentFromCatOutput(output, &contents);
    return static_cast<int>(n);
}
