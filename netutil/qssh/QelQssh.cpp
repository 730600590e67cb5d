/*
 * Keeps one SSH session open through libssh2 and runs connecting, transfers and shell reads on its
 * own worker thread. A caller queues a request and pumps Qt events until the worker marks it done;
 * a semaphore permit without a request asks for a shell read instead. The session mutex is held
 * for a whole request, and mutexOwner names the holding thread. A separate lock guards the socket,
 * so a cancel reaches a call blocked under the session mutex. Closing joins the worker, then frees
 * the channels, the session and last the socket.
 */
#include "internal/QelQsshPrivate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// libssh2_init and libssh2_exit count their callers but are not thread-safe.
std::mutex& libraryLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

QelQssh::QelQssh() : d(std::make_unique<QelQsshPrivate>(this))
{
    std::lock_guard<std::mutex> lock(libraryLock());
    // A failed init is only logged. libraryReady remembers it, so that the destructor does not
    // call libssh2_exit for an init that was never counted.
    if (libssh2_init(0) != 0)
        qDebug() << "[QelQssh]ssh2 init fail.";
    else
        d->libraryReady = true;
}

QelQssh::~QelQssh()
{
    sshDisConnect();
    d->keyPassphrase.fill(QChar(u'\0'));
    std::lock_guard<std::mutex> lock(libraryLock());
    if (d->libraryReady)
        libssh2_exit();
}

// ---- request hand-over --------------------------------------------------------------------------------------

bool QelQsshPrivate::submit(const std::shared_ptr<QsshRequest>& request, QEventLoop::ProcessEventsFlags flags)
{
    {
        std::lock_guard<std::mutex> lock(requestLock);
        // workerLoop answers leftover requests under this same lock after running has gone false.
        // A request is therefore either refused here or already queued when that last pass runs;
        // testing and queueing under separate locks could leave a caller waiting forever.
        if (!running || !semaphore)
            return false;
        requests.push_back(request);
    }
    semaphore->release();
    std::unique_lock<std::mutex> lock(requestLock);
    // The lock is dropped while events run, because the worker needs it to set done and an event
    // handler may itself submit a request. The 5 ms wait keeps the loop from spinning when no
    // events are pending.
    while (!request->done) {
        lock.unlock();
        QCoreApplication::processEvents(flags, 100);
        lock.lock();
        requestDone.wait_for(lock, std::chrono::milliseconds(5), [&] { return request->done; });
    }
    return request->result;
}

void QelQsshPrivate::workerLoop()
{
    for (;;) {
        semaphore->acquire();
        if (!running)
            break;
        std::shared_ptr<QsshRequest> request;
        {
            std::lock_guard<std::mutex> lock(requestLock);
            if (!requests.empty()) {
                request = requests.front();
                requests.pop_front();
            }
        }
        if (!request) {
            shellRead();
            continue;
        }
        {
            std::lock_guard<std::mutex> session(mutex);
            mutexOwner = QThread::currentThreadId();
            runRequest(*request);
            mutexOwner = nullptr;
        }
        std::lock_guard<std::mutex> lock(requestLock);
        request->done = true;
        requestDone.notify_all();
    }
    // Requests that the worker will never run are answered as failed, so no caller waits for them.
    std::lock_guard<std::mutex> lock(requestLock);
    for (auto& request : requests)
        request->done = true;
    requests.clear();
    requestDone.notify_all();
}

void QelQsshPrivate::runRequest(QsshRequest& request)
{
    switch (request.kind) {
    case QsshRequest::Connect: {
        // The caller's time-out bounds the whole connect: a second try gets only what the first one left.
        const QDeadlineTimer deadline(request.timeoutMs > 0 ? qint64(request.timeoutMs) : qint64(-1));
        // With timeoutMs 3000 and a first try that fails after 1200 ms, the second gets 1800 ms. A
        // value of 0 or less gives a deadline that never expires, but still at most two tries.
        for (int attempt = 0; attempt < 2 && running && !request.result && !deadline.hasExpired(); ++attempt) {
            // Each try starts from Network, and connectOnce overwrites it on a host key or login
            // failure. The last try decides: a refused login followed by a failed TCP connect ends
            // as Network.
            connectError = QelQssh::ConnectError::Network;
            request.result = connectOnce(request, deadline);
        }
        if (request.result)
            connectError = QelQssh::ConnectError::None;
        break;
    }
    case QsshRequest::Upload:
        // A second try is for an upload the reader refused; one it stopped answering has already had its time.
        for (int attempt = 0; attempt < 2 && running && !request.result && !request.stalled; ++attempt) {
            if (attempt > 0)
                QThread::msleep(100);
            request.result = putPrivate(request);
        }
        break;
    case QsshRequest::Download:
        request.result = getPrivate(request);
        break;
    case QsshRequest::DownloadToMemory:
        request.result = getFileBufferPrivate(request);
        break;
    case QsshRequest::Upgrade:
        request.result = request.data.contains("rv1106") ? upgradeRv1106Private() : upgradeMcuPrivate(request.data);
        break;
    case QsshRequest::List:
        request.result = listPrivate(request);
        break;
    }
}

void QelQsshPrivate::shellRead()
{
    QByteArray output;
    {
        std::lock_guard<std::mutex> lock(mutex);
        mutexOwner = QThread::currentThreadId();
        LIBSSH2_CHANNEL* channel = shell;
        if (session && channel) {
            setBlocking(true, 1000);
            waitReadable(1000);
            char buffer[4096];
            int empty = 0;
            // Reads that bring nothing are counted over the whole loop, not reset by data. Errors
            // count too, so a dead channel ends it after five reads; on a quiet one each empty
            // read can take about 1 s.
            while (empty < 5 && running) {
                const ssize_t n = libssh2_channel_read(channel, buffer, sizeof buffer);
                if (n > 0)
                    output.append(buffer, static_cast<int>(n));
                else
                    ++empty;
            }
            setBlocking(false);
        }
        mutexOwner = nullptr;
    }
    // Emitted on the worker thread once the mutex is free, so a directly connected slot does not
    // run under the session lock. It is sent even when output is empty.
    emit q->shellReadData(output);
}

// Ends the worker and waits for it; a second call finds no semaphore and returns. Must not run on
// the worker itself, nor with the session mutex held, since the worker may need that mutex to
// finish its request.
void QelQsshPrivate::stopWorker()
{
    if (!semaphore)
        return;
    // running must be false before the permit is released. Otherwise the worker could wake, see it
    // still true, do a shell read and then sleep again, and the join would never return.
    running = false;
    semaphore->release();
    if (worker.joinable())
        worker.join();
    semaphore.reset();
}

// Takes the session mutex while keeping the caller's events going. False means this thread already
// holds it: nothing was locked, and unlockSession must not be called. The owner is tested first
// because try_lock on a std::mutex held by the same thread is undefined.
bool QelQsshPrivate::lockSession(QEventLoop::ProcessEventsFlags flags)
{
    if (mutexOwner == QThread::currentThreadId())
        return false;
    while (!mutex.try_lock()) {
        QCoreApplication::processEvents(flags, 1000);
        QThread::msleep(5);
    }
    mutexOwner = QThread::currentThreadId();
    return true;
}

void QelQsshPrivate::unlockSession()
{
    // The owner is cleared while the mutex is still held; after the unlock this could wipe the
    // mark of the next holder.
    mutexOwner = nullptr;
    mutex.unlock();
}

// ---- session --------------------------------------------------------------------------------------------------

bool QelQssh::sshConnect(const QString& ip, int port, const QString& user, const QString& password, int timeoutMs)
{
    // An earlier worker has to be joined first: assigning to a std::thread that is still joinable
    // ends the program.
    sshDisConnect();
    if (d->cancelled)
        return false;
    d->semaphore = std::make_unique<RequestSemaphore>();
    d->running = true;
    d->disconnectedBySocket = false;
    d->abandoned = false;
    d->worker = std::thread([this] { d->workerLoop(); });

    d->connectError = ConnectError::None;
    auto request = std::make_shared<QsshRequest>(QsshRequest::Connect);
    request->ip = ip;
    request->port = port;
    request->user = user;
    request->password = password;
    request->timeoutMs = timeoutMs;
    const bool ok = d->submit(request, QEventLoop::ExcludeUserInputEvents);
    request->password.fill(QChar(u'\0'));
    if (ok && d->session)
        d->connected = true;
    return d->connected;
}

QelQssh::ConnectError QelQssh::lastConnectError() const
{
    return d->connectError;
}

void QelQssh::setAgentSocket(const QString& socketPath)
{
    // The worker holds this mutex through a whole request, so this call waits for a running one.
    // login reads the value, so an open session is not affected.
    std::lock_guard<std::mutex> lock(d->mutex);
    d->agentSocket = socketPath;
}

void QelQssh::setKeyFile(const QString& privateKeyPath, const QString& passphrase)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->keyFile = privateKeyPath;
    d->keyPassphrase.fill(QChar(u'\0'));
    d->keyPassphrase = passphrase;
}

void QelQssh::setTransferProgress(std::function<void(qint64, qint64)> report)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->progress = std::move(report);
}

// Called by the transfers on the worker thread with the session mutex held. The callback must not
// call a setter or disconnect, which would lock that mutex again. A download of unknown size
// reports a total of 0.
void QelQsshPrivate::reportProgress(qint64 done, qint64 total)
{
    if (progress)
        progress(done, total);
}

// Only marks and wakes; joining the worker and closing the socket are left to sshDisConnect. The
// flag is set before the socket lock is taken, matching openTcp: either this call finds the
// socket, or openTcp finds the flag after making one.
void QelQssh::cancel()
{
    d->cancelled = true;
    d->running = false;
    // A blocking call of the worker or of a caller waits on the socket: shut down, it answers at once.
    std::lock_guard<std::mutex> lock(d->socketLock);
    if (d->sock >= 0)
        ::shutdown(d->sock, SHUT_RDWR);
}

bool QelQssh::sshDisConnect(int)
{
    d->stopWorker();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->closeSession();
    return true;
}

void QelQsshPrivate::closeSession()
{
    connected = false;
    // In non-blocking mode libssh2's shutdown and free calls may answer EAGAIN and free nothing: tear down in
    // blocking mode, bounded so that a dead peer cannot hold the close.
    if (LIBSSH2_SESSION* s = session.load()) {
        libssh2_session_set_blocking(s, 1);
        libssh2_session_set_timeout(s, 2000);
    }
    // Each member is emptied before its object is freed, so that other threads testing it see
    // null. SFTP and shell go before the session, because freeing the session releases what still
    // hangs on it.
    if (LIBSSH2_SFTP* s = sftp.exchange(nullptr))
        libssh2_sftp_shutdown(s);
    if (LIBSSH2_CHANNEL* c = shell.exchange(nullptr)) {
        libssh2_channel_close(c);
        libssh2_channel_free(c);
    }
    leftChannels.clear(); // the session's free takes them
    if (LIBSSH2_SESSION* s = session.exchange(nullptr)) {
        libssh2_session_disconnect(s, "closed");
        libssh2_session_free(s);
    }
    // The socket closes last, as the disconnect message above still travels over it. socketLock
    // keeps cancel from calling shutdown on a descriptor number that the system has meanwhile
    // given to something else.
    std::lock_guard<std::mutex> lock(socketLock);
    if (sock >= 0) {
        ::close(sock);
        sock = -1;
    }
}

// Reads flags only, without a lock or a libssh2 call, so the worker's methods can ask while they
// hold the mutex.
bool QelQsshPrivate::sessionConnected() const
{
    return connected && session && !disconnectedBySocket && !abandoned && !cancelled;
}

bool QelQssh::sshIsConnect()
{
    if (!d->connected || !d->session || d->abandoned || d->cancelled)
        return false;
    // The last error is read only while nothing else uses the session; a busy session keeps the last known state.
    if (d->mutexOwner != QThread::currentThreadId() && d->mutex.try_lock()) {
        if (LIBSSH2_SESSION* s = d->session)
            d->disconnectedBySocket = libssh2_session_last_errno(s) == LIBSSH2_ERROR_SOCKET_DISCONNECT;
        d->mutex.unlock();
    }
    if (d->disconnectedBySocket) {
        // A thread that holds the session mutex only gets the answer: sshDisConnect would lock it
        // again and deadlock. The teardown is then left to a later call.
        if (d->mutexOwner != QThread::currentThreadId())
            sshDisConnect();
        return false;
    }
    return true;
}

bool QelQssh::shellIsConnect()
{
    return sshIsConnect() && d->shell && d->running;
}

void QelQssh::shellClose()
{
    // lockSession runs events while it waits, and one of them may close the shell, so the exchange
    // below decides whether there is still a channel to free.
    if (!shellIsConnect() || !d->lockSession())
        return;
    if (LIBSSH2_CHANNEL* c = d->shell.exchange(nullptr)) {
        libssh2_channel_close(c);
        libssh2_channel_free(c);
    }
    d->unlockSession();
}

void QelQssh::setKnownHostsFile(const QString& path)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->knownHosts.setFile(path);
}

QString QelQssh::knownHostsFile() const
{
    return d->knownHosts.file();
}

void QelQssh::setTrustOnFirstUse(bool trust)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->trustOnFirstUse = trust;
}

void QelQssh::setLocalAddress(const QString& ip)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->localAddress = ip;
}

bool QelQssh::forgetHostKey(const QString& ip, int port)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->knownHosts.forget(ip, port);
}

// ---- connecting (worker) -------------------------------------------------------------------------------------

bool QelQsshPrivate::boundBy(const QDeadlineTimer& deadline)
{
    LIBSSH2_SESSION* s = session;
    // Called again before each blocking step, as it hands libssh2 the time left now. If 10000 ms
    // were allowed and handshake and login took 4000, the channel open gets 6000. False means no
    // session or no time: the step must be skipped.
    if (!s || deadline.hasExpired())
        return false;
    libssh2_session_set_blocking(s, 1);
    // 0 would be no time-out at all: what is left is at least a millisecond.
    libssh2_session_set_timeout(s, deadline.isForever() ? 0 : std::max<qint64>(1, deadline.remainingTime()));
    return true;
}

// Makes an IPv4 connection to a numeric address; inet_pton resolves no host names. On failure the
// socket stays in sock, and connectOnce closes it through closeSession.
bool QelQsshPrivate::openTcp(const QString& ip, int port, const QDeadlineTimer& deadline)
{
    {
        std::lock_guard<std::mutex> lock(socketLock);
        sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (cancelled && sock >= 0)
            ::shutdown(sock, SHUT_RDWR); // cancelled while the socket was not there yet
    }
    if (sock < 0) {
        qDebug() << "[QelQssh]sock create fail.";
        return false;
    }
    const int one = 1;
    if (setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        qDebug() << "[QelQssh]sock set option reuseaddr fail.";
    if (!localAddress.isEmpty()) {
        // The reader answers on the adapter that found it, even where routes would pick another one.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (inet_pton(AF_INET, localAddress.toLatin1().constData(), &local.sin_addr) != 1 ||
            ::bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            qDebug().noquote() << "[QelQssh]sock bind fail." << localAddress;
            return false;
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // The range is tested on the int, because the cast above wraps: 65558 would become port 22.
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, ip.toLatin1().constData(), &addr.sin_addr) != 1) {
        qDebug() << "[QelQssh]sock connect fail." << -1;
        return false;
    }
    // The caller's time-out bounds the connect: a reader that is off must not hold the worker for minutes.
    const int flags = fcntl(sock, F_GETFL);
    if (!deadline.isForever())
        fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    int result = ::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (result != 0 && errno == EINPROGRESS) {
        pollfd pfd{sock, POLLOUT, 0};
        // Starts as a failure, so a poll that times out or fails counts as one. Poll reports the
        // socket ready for a refused connection too; SO_ERROR tells success (0) from that.
        int error = ETIMEDOUT;
        if (poll(&pfd, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime()))) == 1) {
            socklen_t len = sizeof error;
            getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &len);
        }
        result = error == 0 ? 0 : -1;
    }
    fcntl(sock, F_SETFL, flags);
    if (result != 0) {
        qDebug() << "[QelQssh]sock connect fail." << result;
        return false;
    }
    return true;
}

bool QelQsshPrivate::connectOnce(const QsshRequest& request, const QDeadlineTimer& deadline)
{
    // Each step stores what it made in a member at once, so this single exit frees a half-built
    // session whichever step failed.
    auto fail = [this] {
        closeSession();
        return false;
    };
    if (!openTcp(request.ip, request.port, deadline))
        return fail();

    LIBSSH2_SESSION* s = libssh2_session_init_ex(nullptr, nullptr, nullptr, nullptr);
    if (!s) {
        qDebug() << "[QelQssh]ssh session init fail.";
        return fail();
    }
    session = s;
    // Each blocking step below waits at most for what is left of the connect's time.
    if (!boundBy(deadline) || libssh2_session_handshake(s, sock) != 0) {
        qDebug() << "[QelQssh]ssh session handshake fail.";
        return fail();
    }

    // The server proves its identity before any credential leaves this machine.
    switch (knownHosts.check(s, request.ip, request.port, trustOnFirstUse)) {
    case qssh::KnownHosts::Verdict::Known:
        break;
    case qssh::KnownHosts::Verdict::Recorded:
        qDebug().noquote() << "[QelQssh]host key of" << request.ip + ":" + QString::number(request.port)
                           << "recorded in" << knownHosts.file();
        break;
    case qssh::KnownHosts::Verdict::Changed:
        connectError = QelQssh::ConnectError::HostKey;
        qDebug().noquote() << "[QelQssh]ssh session handshake fail. host key mismatch for"
                           << request.ip + ":" + QString::number(request.port) << "(recorded in" << knownHosts.file()
                           << ")";
        return fail();
    case qssh::KnownHosts::Verdict::Unknown:
        connectError = QelQssh::ConnectError::HostKey;
        qDebug().noquote() << "[QelQssh]ssh session handshake fail. unknown host key for"
                           << request.ip + ":" + QString::number(request.port);
        return fail();
    case qssh::KnownHosts::Verdict::Error:
        connectError = QelQssh::ConnectError::HostKey;
        qDebug().noquote() << "[QelQssh]ssh session handshake fail. host key not checkable, known hosts"
                           << knownHosts.file();
        return fail();
    }

    if (!login(s, request, deadline)) {
        connectError = QelQssh::ConnectError::Login;
        return fail();
    }

    // The length leaves out the terminating NUL, giving 7. The receive window is 0x200000 bytes (2
    // MiB) and the packet limit 0x8000 (32 KiB).
    LIBSSH2_CHANNEL* channel =
        boundBy(deadline) ? libssh2_channel_open_ex(s, "session", sizeof "session" - 1, 0x200000, 0x8000, nullptr, 0)
                          : nullptr;
    if (!channel) {
        qDebug() << "[QelQssh]ssh channel open fail.";
        return fail();
    }
    shell = channel;
    LIBSSH2_SFTP* sftpSession = boundBy(deadline) ? libssh2_sftp_init(s) : nullptr;
    if (!sftpSession) {
        qDebug() << "[QelQssh]ssh sftp init fail.";
        return fail();
    }
    sftp = sftpSession;
    if (!boundBy(deadline) || libssh2_channel_request_pty_ex(channel, "vanilla", 7, nullptr, 0, 80, 24, 0, 0) != 0) {
        qDebug() << "[QelQssh]ssh channel request pty fail.";
        return fail();
    }
    if (!boundBy(deadline) || libssh2_channel_shell(channel) != 0) {
        qDebug() << "[QelQssh]ssh channel request shell fail.";
        return fail();
    }
    libssh2_session_set_timeout(s, 0);

    // Login banner and first prompt are not part of any command's answer. They are dropped before the shell's
    // first use, not here: file transfers and commands in channels of their own need not wait for the greeting.
    shellGreeting = QDeadlineTimer(1000);
    shellSettled = false;
    setBlocking(false);
    return true;
}

// ---- login (worker) --------------------------------------------------------------------------------------------

bool QelQsshPrivate::login(LIBSSH2_SESSION* s, const QsshRequest& request, const QDeadlineTimer& deadline)
{
    // Tries agent, key file and password in that order, skipping what is not set. A refusal falls
    // through to the next method, and they all share the connect's deadline.
    const QByteArray user = request.user.toUtf8();
    const auto userLength = static_cast<unsigned>(user.size());
    if (!agentSocket.isEmpty()) {
        if (loginWithAgent(s, user, deadline))
            return true;
        qDebug().noquote() << "[QelQssh]ssh agent login refused for" << request.user << "(agent" << agentSocket
                           << ")";
    }
    if (!keyFile.isEmpty() && boundBy(deadline)) {
        const QByteArray key = QFile::encodeName(keyFile);
        QByteArray passphrase = keyPassphrase.toUtf8();
        const int result = libssh2_userauth_publickey_fromfile_ex(s, user.constData(), userLength, nullptr,
                                                                  key.constData(), passphrase.constData());
        passphrase.fill('\0');
        if (result == 0)
            return true;
        // A key that cannot be read or opened is told apart from a key the server does not accept.
        qDebug().noquote() << "[QelQssh]ssh key login refused for" << request.user << "key" << keyFile
                           << (result == LIBSSH2_ERROR_FILE ? "(not readable, or wrong passphrase)"
                                                            : "(not accepted by the server)");
    }
    if (!request.password.isEmpty() && boundBy(deadline)) {
        QByteArray password = request.password.toUtf8();
        const int result = libssh2_userauth_password_ex(s, user.constData(), userLength, password.constData(),
                                                        static_cast<unsigned>(password.size()), nullptr);
        password.fill('\0');
        if (result == 0)
            return true;
    }
    qDebug() << "[QelQssh]ssh authentication fail.";
    return false;
}

bool QelQsshPrivate::loginWithAgent(LIBSSH2_SESSION* s, const QByteArray& user, const QDeadlineTimer& deadline)
{
    LIBSSH2_AGENT* agent = libssh2_agent_init(s);
    if (!agent)
        return false;
    const QByteArray socketPath = QFile::encodeName(agentSocket);
    libssh2_agent_set_identity_path(agent, socketPath.constData());
    bool ok = false;
    if (libssh2_agent_connect(agent) != 0) {
        qDebug().noquote() << "[QelQssh]ssh agent not reachable at" << agentSocket;
    } else if (libssh2_agent_list_identities(agent) == 0) {
        libssh2_agent_publickey* identity = nullptr;
        libssh2_agent_publickey* previous = nullptr;
        // A null previous asks for the first identity, and a non-zero answer ends the list.
        // boundBy comes last, so each key gets the time then left. The identities belong to the
        // agent object, which is therefore freed after the loop.
        while (!ok && libssh2_agent_get_identity(agent, &identity, previous) == 0 && boundBy(deadline)) {
            ok = libssh2_agent_userauth(agent, user.constData(), identity) == 0;
            previous = identity;
        }
    }
    libssh2_agent_disconnect(agent);
    libssh2_agent_free(agent);
    return ok;
}

// ---- socket helpers ------------------------------------------------------------------------------------------

void QelQsshPrivate::setBlocking(bool blocking, int timeoutMs)
{
    // connectOnce leaves the session non-blocking, and shellRead and the transfers return it to
    // that when done. In blocking mode a timeoutMs of 0 means waiting without limit.
    if (LIBSSH2_SESSION* s = session) {
        libssh2_session_set_blocking(s, blocking ? 1 : 0);
        libssh2_session_set_timeout(s, blocking ? timeoutMs : 0);
    }
}

// For use after a call answered EAGAIN: libssh2 says which direction held it up, which can be
// sending even during a read. True also covers a socket in error or hung up; the repeated libssh2
// call then returns the error.
bool QelQsshPrivate::waitSocket(int timeoutMs)
{
    LIBSSH2_SESSION* s = session;
    if (!s || sock < 0)
        return false;
    const int directions = libssh2_session_block_directions(s);
    pollfd pfd{sock, 0, 0};
    if (directions & LIBSSH2_SESSION_BLOCK_INBOUND)
        pfd.events |= POLLIN;
    if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND)
        pfd.events |= POLLOUT;
    if (pfd.events == 0)
        pfd.events = POLLIN;
    return poll(&pfd, 1, timeoutMs) > 0;
}

bool QelQsshPrivate::waitReadable(int timeoutMs)
{
    if (sock < 0)
        return false;
    pollfd pfd{sock, POLLIN, 0};
    return poll(&pfd, 1, timeoutMs) > 0;
}

LIBSSH2_CHANNEL* QelQsshPrivate::openSessionChannel()
{
    LIBSSH2_SESSION* s = session;
    for (int attempt = 0; s && attempt < 4; ++attempt) {
        if (LIBSSH2_CHANNEL* channel =
                libssh2_channel_open_ex(s, "session", sizeof "session" - 1, 0x200000, 0x8000, nullptr, 0))
            return channel;
    }
    qDebug() << "[QelQssh]open channel2 fail.";
    return nullptr;
}

// Failures are summed, not reset by progress. With maxFailures 2 and 10 bytes, the results 6,
// error, 4 give true, while 6, error, error give false with 6 bytes already sent. Empty data gives
// true without a write.
bool QelQsshPrivate::writeAll(LIBSSH2_CHANNEL* channel, const QByteArray& data, int maxFailures)
{
    int written = 0;
    int failures = 0;
    while (written < data.size() && failures < maxFailures) {
        const ssize_t n = libssh2_channel_write(channel, data.constData() + written, data.size() - written);
        if (n > 0)
            written += static_cast<int>(n);
        else
            ++failures;
    }
    return written == data.size();
}
