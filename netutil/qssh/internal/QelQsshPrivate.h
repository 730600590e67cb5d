#pragma once

#include "QelQssh.h"
#include "internal/KnownHosts.h"

#include <QDeadlineTimer>
#include <QEventLoop>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One piece of work for the worker thread, handed over with its arguments and taken back with its result.
struct QsshRequest {
    enum Kind { Connect, Upload, Download, DownloadToMemory, Upgrade, List };

    explicit QsshRequest(Kind k) : kind(k) {}

    Kind kind;
    bool result = false;
    bool done = false; // guarded by the request lock
    QString ip;
    int port = 22;
    QString user;
    QString password;
    bool skip = false;
    QString localPath;
    QString remotePath;
    int mode = 0;
    QByteArray data;
    int timeoutMs = 0;
    // Upload: the reader took nothing for a whole time-out.
    bool stalled = false;
    QByteArray contents;                // download into memory
    QList<QelQssh::FileInfo_t> entries; // listing
};

// Counts the worker's wake-ups: one per request and one per shell read.
class RequestSemaphore {
public:
    void release()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_count;
        m_cv.notify_one();
    }
    void acquire()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_cv.wait(lock, [this] { return m_count > 0; });
        --m_count;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    int m_count = 0;
};

class QelQsshPrivate {
public:
    explicit QelQsshPrivate(QelQssh* owner) : q(owner) {}

    // Hand-over: the request goes to the worker; the caller processes events (with `flags`) until it is done.
    bool submit(const std::shared_ptr<QsshRequest>& request, QEventLoop::ProcessEventsFlags flags);
    void workerLoop();
    void runRequest(QsshRequest& request);
    void shellRead();
    void stopWorker();
    void closeSession();

    // Session mutex for operations on the calling thread: tried every 5 ms with event processing in between.
    // False when this thread already holds it (an operation started from an event handler of another one).
    bool lockSession(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    void unlockSession();

    // Connecting (worker).
    bool connectOnce(const QsshRequest& request, const QDeadlineTimer& deadline);
    bool login(LIBSSH2_SESSION* s, const QsshRequest& request, const QDeadlineTimer& deadline);
    bool loginWithAgent(LIBSSH2_SESSION* s, const QByteArray& user, const QDeadlineTimer& deadline);
    void reportProgress(qint64 done, qint64 total);
    bool openTcp(const QString& ip, int port, const QDeadlineTimer& deadline);
    // Blocking mode for the next libssh2 call, bounded by what is left until `deadline`; false once it passed.
    bool boundBy(const QDeadlineTimer& deadline);

    // Socket helpers.
    void setBlocking(bool blocking, int timeoutMs = 0);
    bool waitSocket(int timeoutMs);        // the directions libssh2 is blocked on
    bool waitReadable(int timeoutMs);      // plain readability of the TCP socket
    // For a non-blocking call that asked to be called again: processes events, then waits (briefly) until the
    // socket is ready in the directions the session is blocked on. False, without waiting, once `deadline` passed.
    bool awaitSession(const QDeadlineTimer& deadline);
    LIBSSH2_CHANNEL* openSessionChannel(); // up to four attempts
    // Non-blocking: a channel whose close the reader has not answered yet is kept and freed by a later call.
    void freeChannel(LIBSSH2_CHANNEL* channel);
    void freeLeftChannels();
    bool writeAll(LIBSSH2_CHANNEL* channel, const QByteArray& data, int maxFailures);
    // Before the shell's first use: what it printed since it started, and until one second after, is its login
    // banner and first prompt, read and dropped so that no answer holds them. The session mutex is held.
    void settleShell();
    void drainShell();
    // Reads the shell (non-blocking) for `ms`, processing events between reads; appends to `out` when given.
    void collectShell(QByteArray* out, int ms);
    // Reads the shell in blocking reads of `chunk` bytes until `done` holds or `ms` passed; false on time-out.
    bool readShellUntil(QByteArray& out, int ms, int chunk, const std::function<bool(const QByteArray&)>& done);
    bool writeShell(const QByteArray& command);

    // SFTP on the worker.
    bool listPrivate(QsshRequest& request);
    bool putPrivate(QsshRequest& request);
    // After a reader stayed silent for a whole upload step: the request and the session are given up.
    void giveUpSilentSession(QsshRequest& request);
    bool getPrivate(const QsshRequest& request);
    bool getFileBufferPrivate(QsshRequest& request);
    // SFTP on the calling thread: mkdir, rmdir, rename, ln.
    bool sftpCall(int timeoutMs, const std::function<int()>& call);
    bool isLinkTo(const QByteArray& link, const QByteArray& target);

    // Upgrades on the worker.
    bool upgradeMcuPrivate(const QByteArray& command);
    bool upgradeRv1106Private();

    bool sessionConnected() const;

    QelQssh* q;
    bool libraryReady = false;

    std::mutex mutex; // the session: held by the worker for each request or shell read, and by every shell operation
    std::atomic<Qt::HANDLE> mutexOwner{nullptr};
    std::atomic<bool> connected{false};
    std::atomic<bool> disconnectedBySocket{false};
    // The session was given up (a reader that stopped answering, a cancel): every later call fails at once.
    std::atomic<bool> abandoned{false};
    std::atomic<bool> cancelled{false}; // for good: a cancelled client connects no more
    std::atomic<bool> lastOk{false};
    std::atomic<LIBSSH2_SESSION*> session{nullptr};
    std::atomic<LIBSSH2_CHANNEL*> shell{nullptr};
    std::atomic<LIBSSH2_SFTP*> sftp{nullptr};
    // Command channels sent their close but not yet answered (under the session mutex); the session frees any
    // left when it goes.
    std::vector<LIBSSH2_CHANNEL*> leftChannels;
    // Written on the worker under socketLock; a cancel reads it under that lock.
    int sock = -1;
    std::mutex socketLock;
    QDeadlineTimer shellGreeting; // the shell's greeting may still come until then (under the session mutex)
    bool shellSettled = true;     // its greeting was dropped (under the session mutex)

    std::thread worker;
    std::unique_ptr<RequestSemaphore> semaphore;
    std::atomic<bool> running{false};
    std::mutex requestLock;
    std::condition_variable requestDone;
    std::deque<std::shared_ptr<QsshRequest>> requests;

    QString localAddress;           // set before connecting, read by the worker while it connects
    qint64 memoryDownloadLimit = 0; // set between requests
    std::atomic<QelQssh::ConnectError> connectError{QelQssh::ConnectError::None};
    QString agentSocket;                               // set before connecting
    QString keyFile;                                   // set before connecting
    QString keyPassphrase;                             // set before connecting; wiped when replaced
    std::function<void(qint64, qint64)> progress;      // set between requests
    qssh::KnownHosts knownHosts;
    bool trustOnFirstUse = true;
};
