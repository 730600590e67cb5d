/*
 * Receives one file or memory block at a time over UDP and hands raw blocks straight to the
 * listener. A 'Q' header records the client and calls onReceiveRequest; the owner may then set the
 * packet size and the receive mode, and must call setReadyToReceive or setReceiveRefuse. Once
 * ready, onData stores each 'R' packet at its own offset until all are counted, and finish reports
 * the end. Three threads watch each transfer for silence, for gaps and for lack of progress, and
 * recognise it by its number in m_transfer.
 */
#include "Datagram.h"
#include "QelUdpTransferServer.h"

#include "QelLog.h"
#include "QelUdp.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace QELUDP_TRANSFER {

namespace {

const char* const kPrefix = "[QelUDPTransferServer]";
constexpr int kDefaultPacketSize = 1200;
constexpr int kSilenceLimit = 3; // seconds without data or status from the client
constexpr int kStallLimit = 3;   // seconds without a new packet counted
constexpr auto kCheckPeriod = std::chrono::milliseconds(1000);
constexpr auto kResendPeriod = std::chrono::milliseconds(10);

} // namespace

class QelUdpTransferServerImpl final : public QelBase::IQelUdpListener {
public:
    QelUdpTransferServerImpl(IQelUdpTransferServerNotify* notify, const char* ip, int port, bool freePort);
    ~QelUdpTransferServerImpl();

    int setPacketSize(int size);
    int setReceiveModel(bool toFile, const char* path);
    void setReadyToReceive();
    void setReceiveRefuse();
    bool GetInfo(std::string& ip, int& port) { return m_udp->GetInfo(ip, port); }

    void OnRecvFrom(QelBase::QelUdp* udp, const char* ip, int port, const char* data, int len) override;

private:
    // Replies go to the recorded client only, and only while one is recorded (m_mutex held).
    void replyToClient(uint8_t command, uint16_t field10, uint32_t field12, uint32_t field16);
    void replyTo(const std::string& ip, int port, uint8_t command, uint16_t field10, uint32_t field12,
                 uint32_t field16);
    bool isClient(const char* ip, int port) const
    {
        // An empty address means that no client is recorded, so nobody matches. The address is
        // compared as text, together with the port.
        return !m_clientIp.empty() && m_clientPort == port && m_clientIp == ip;
    }
    void clearClient();
    void closeFile();

    void onHeader(const Datagram& d, const char* ip, int port);
    void onData(const Datagram& d, const char* ip, int port);
    // Ends the transfer `transfer` as complete; called with m_mutex held through `lock`.
    void finish(std::unique_lock<std::mutex>& lock);
    // Ends transfer `transfer` as abandoned, unless it has ended (or another one has begun) meanwhile.
    void abandon(uint64_t transfer, const char* warning);

    void silenceCheck();
    void resendLoop();
    void progressCheck();
    // Waits for the next transfer to start; false when the server is going away.
    bool waitForTransfer(uint64_t& seen);
    // Sleeps `period` unless the server is going away meanwhile; false then.
    bool pause(std::chrono::milliseconds period);

    // May be null: it is tested before each call. The transfer callbacks run without m_mutex, so
    // that the listener can call back into this object.
    IQelUdpTransferServerNotify* m_notify;
    // Deleted by hand: the deletion waits for a running handler, which still uses the pointer meanwhile.
    QelBase::QelUdp* m_udp;

    // Guards the transfer state. Where m_missingMutex is needed too, it is taken second;
    // resendLoop releases it before taking this one. Keep that order, or two threads can block
    // each other.
    std::mutex m_mutex;
    int m_packetSize = kDefaultPacketSize;
    // Set from the header until clearClient. While it is set, any further header is answered with
    // 'e'.
    std::string m_clientIp;
    int m_clientPort = 0;
    int m_blockId = -1;
    uint32_t m_dataLength = 0;
    // Number of packets that make up the announced length, fixed when the transfer is made ready.
    uint32_t m_needed = 0;
    std::string m_fileName;
    std::string m_folder;
    bool m_fileMode = true;
    int m_fd = -1;
    // The highest id stored so far, even when ids below it are still missing.
    uint32_t m_lastInOrder = 0;
    std::vector<bool> m_received; // duplicates of a packet (a resend answered twice) are counted once
    int m_lastPercent = 0;
    uint16_t m_sequence = 0;
    std::unique_ptr<char[]> m_memory;
    // Shared by all replies, so replyTo needs m_mutex held.
    char m_reply[kHeaderSize];

    std::mutex m_missingMutex;
    // Ids below m_lastInOrder that have not arrived; resendLoop asks for them until onData removes
    // them.
    std::list<uint32_t> m_missing;

    // This and the three below are atomic because the check threads read them without m_mutex.
    std::atomic<bool> m_receiving{false};
    std::atomic<uint32_t> m_count{0};
    std::atomic<int> m_silence{0};
    std::atomic<uint64_t> m_transfer{0}; // counts transfers started, so that a check never ends a later one

    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_silenceThread;
    std::thread m_resendThread;
    std::thread m_progressThread;
};

QelUdpTransferServerImpl::QelUdpTransferServerImpl(IQelUdpTransferServerNotify* notify, const char* ip, int port,
                                                   bool freePort)
    : m_notify(notify), m_udp(new QelBase::QelUdp(this, true))
{
    m_udp->Create(ip, port, freePort);
    // The threads start last, when every member they use is initialised, and sleep in
    // waitForTransfer until a transfer is ready.
    m_silenceThread = std::thread(&QelUdpTransferServerImpl::silenceCheck, this);
    m_resendThread = std::thread(&QelUdpTransferServerImpl::resendLoop, this);
    m_progressThread = std::thread(&QelUdpTransferServerImpl::progressCheck, this);
}

QelUdpTransferServerImpl::~QelUdpTransferServerImpl()
{
    // The check threads send through the endpoint: they end first. A datagram handled meanwhile may still wake
    // them, which finds them stopped.
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // Set under m_wakeMutex, so that a thread between testing the flag and going to sleep
        // cannot miss the wake.
        m_stop = true;
    }
    m_wake.notify_all();
    m_silenceThread.join();
    m_resendThread.join();
    m_progressThread.join();
    delete m_udp; // waits for a datagram being handled; none follows
    std::lock_guard<std::mutex> lock(m_mutex);
    closeFile();
}

void QelUdpTransferServerImpl::replyTo(const std::string& ip, int port, uint8_t command, uint16_t field10,
                                       uint32_t field12, uint32_t field16)
{
    // A reply is always a bare head of 20 bytes, which is what m_reply holds.
    const size_t length =
        buildDatagram(m_reply, kToClient, m_sequence, command, 0, field10, field12, field16, nullptr, 0);
    m_udp->SendTo(ip.c_str(), port, m_reply, static_cast<int>(length));
}

void QelUdpTransferServerImpl::replyToClient(uint8_t command, uint16_t field10, uint32_t field12, uint32_t field16)
{
    if (!m_clientIp.empty())
        replyTo(m_clientIp, m_clientPort, command, field10, field12, field16);
}

void QelUdpTransferServerImpl::clearClient()
{
    m_clientIp.clear();
    m_clientPort = 0;
    // Also makes the loops of the check threads end and onData drop whatever still arrives.
    m_receiving = false;
}

void QelUdpTransferServerImpl::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void QelUdpTransferServerImpl::OnRecvFrom(QelBase::QelUdp*, const char* ip, int port, const char* data, int len)
{
    auto* log = QelLog::GetInstance();
    log->debug("%sUDP Server received from ip:%s,port:%d,length:%d", kPrefix, ip, port, len);
    Datagram d;
    if (!parseDatagram(data, static_cast<size_t>(len), kToServer, d))
        return;
    switch (d.command) {
    case 'Q':
        onHeader(d, ip, port);
        break;
    case 'R':
        onData(d, ip, port);
        break;
    case 'S': {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (isClient(ip, port)) {
            // A status query counts as a sign of life, though it does nothing against the progress
            // check.
            m_silence = 0;
            replyToClient('d', 0, m_count, 0);
        }
        break;
    }
    case 'T': {
        log->info("%sServer received client send end message.", kPrefix);
        std::unique_lock<std::mutex> lock(m_mutex);
        // Matters for an empty file: it needs 0 packets, so no data packet can complete it and
        // this message does. Otherwise the last missing packet has already ended the transfer.
        // With packets still missing the message is ignored.
        if (isClient(ip, port) && m_receiving && m_count == m_needed)
            finish(lock);
        break;
    }
    case 'U':
        // Raw blocks come from anyone, in any state; only what the datagram carries is handed on.
        if (d.field16 <= d.dataSize && m_notify)
            m_notify->onReceiveData(ip, port, d.data, static_cast<int>(d.field16));
        break;
    default:
        break;
    }
}

void QelUdpTransferServerImpl::onHeader(const Datagram& d, const char* ip, int port)
{
    auto* log = QelLog::GetInstance();
    log->info("%sServer received client header.", kPrefix);
    std::string name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_clientIp.empty()) {
            // Goes to the sender of the new header, not to the recorded client, whose transfer
            // continues undisturbed. A client that repeats its own header gets the same answer.
            replyTo(ip, port, 'e', 0, 0, 0);
            log->warn("%sServer received client header,server is receiving", kPrefix);
            return;
        }
        // Claims the server. m_receiving stays false for now, so data is dropped until
        // setReadyToReceive.
        m_clientIp = ip;
        m_clientPort = port;
        m_fileName.clear();
        m_count = 0;
        m_silence = 0;
        m_lastPercent = 0;
        m_blockId = d.field10;
        m_dataLength = d.field16;
        log->debug("%sServer received blockId:%d,dataLength:%u,packetSize:%d", kPrefix, m_blockId, m_dataLength,
                   m_packetSize);
        if (d.kind == kKindFile && d.dataSize > 0) {
            // The name has no terminating NUL on the wire, so it is taken by length.
            m_fileName.assign(d.data, d.dataSize);
            log->debug("%sServer received file name:%s,fileNameLength:%d", kPrefix, m_fileName.c_str(),
                       static_cast<int>(d.dataSize));
        }
        // Copied because the callback runs without the mutex, when m_fileName may change.
        name = m_fileName;
    }
    // The listener may answer from inside this call with setPacketSize, setReceiveModel and
    // setReadyToReceive, as the mutex is free.
    if (m_notify)
        m_notify->onReceiveRequest(d.kind == kKindFile, name.c_str());
}

void QelUdpTransferServerImpl::onData(const Datagram& d, const char* ip, int port)
{
    auto* log = QelLog::GetInstance();
    std::unique_lock<std::mutex> lock(m_mutex);
    // The block id tells packets of this transfer from late ones of an earlier transfer by the
    // same client.
    if (!isClient(ip, port) || d.field10 != static_cast<uint16_t>(m_blockId) || !m_receiving)
        return;
    // Reset even for a duplicate or unfit packet: the client is alive, whether or not it makes
    // progress.
    m_silence = 0;
    // Ids start at 1. dataPacketFits checks the range first, so m_received is never indexed
    // outside its size.
    const uint32_t id = d.field12;
    const uint32_t length = d.field16;
    // Every offset and length comes from the network: nothing is stored outside the announced data.
    if (!dataPacketFits(id, length, d.dataSize, static_cast<uint32_t>(m_packetSize), m_needed, m_dataLength,
                        !m_fileMode) ||
        m_received[id - 1])
        return;
    {
        std::lock_guard<std::mutex> missing(m_missingMutex);
        // If 2 is the highest id so far and 5 arrives, 3 and 4 are noted as missing and 5 becomes
        // the highest. When 3 arrives later, it is only taken off the list.
        const uint32_t next = m_lastInOrder + 1;
        if (id > next) {
            for (uint32_t m = next; m < id; ++m)
                m_missing.push_back(m);
        } else if (id < next) {
            m_missing.remove(id);
        }
        if (id > m_lastInOrder)
            m_lastInOrder = id;
    }
    m_received[id - 1] = true;
    // The place depends on the id alone, so packets can be stored in any order: id 4 at 1200 bytes
    // goes to offset 3600. pwrite takes the offset itself and needs no seek.
    const uint64_t offset = static_cast<uint64_t>(id - 1) * static_cast<uint64_t>(m_packetSize);
    if (!m_fileMode)
        std::memcpy(m_memory.get() + offset, d.data, length);
    else if (m_fd >= 0)
        (void)!::pwrite(m_fd, d.data, length, static_cast<off_t>(offset));

    const uint32_t count = ++m_count;
    // The client works out its own percentage from this count.
    replyToClient('b', 0, count, 0);
    const int percent = m_needed ? static_cast<int>(static_cast<double>(count) / m_needed * 100) : 100;
    const bool changed = percent != m_lastPercent;
    m_lastPercent = percent;
    log->debug("%sServer received count:%u", kPrefix, count);
    // The last missing packet ends the transfer at once, without waiting for the client's 'T'.
    if (count == m_needed) {
        if (changed && m_notify) {
            lock.unlock();
            m_notify->onReceiveProgress(percent);
            lock.lock();
            // While the mutex was free for the callback, the transfer may have been refused or
            // abandoned; finishing it then would report an end twice or for nobody.
            if (!isClient(ip, port) || !m_receiving)
                return;
        }
        finish(lock);
        return;
    }
    lock.unlock();
    if (changed) {
        log->debug("%sServer received percentage:%d", kPrefix, percent);
        if (m_notify)
            m_notify->onReceiveProgress(percent);
    }
}

void QelUdpTransferServerImpl::finish(std::unique_lock<std::mutex>& lock)
{
    // Closed before the listener is told, so that it can open or move the file in
    // onReceiveFinished.
    if (m_fileMode)
        closeFile();
    // Copied because the client may be cleared while the mutex is free for the callback.
    const std::string ip = m_clientIp;
    const int port = m_clientPort;
    const bool memoryMode = !m_fileMode;
    const uint32_t length = m_dataLength;
    // From here on abandon finds another number and returns, so this transfer is not also reported
    // as failed.
    ++m_transfer; // the check threads let this one go
    lock.unlock();
    if (m_notify)
        m_notify->onReceiveFinished(true);
    lock.lock();
    // Sent to the copied address, and only after onReceiveFinished has returned: the client's
    // final wait includes the time the listener takes.
    replyTo(ip, port, 'g', 0, 0, 0);
    // Leaves a client alone that was recorded during the callback.
    if (m_clientIp == ip && m_clientPort == port)
        clearClient();
    QelLog::GetInstance()->info("%sServer received all data.", kPrefix);
    lock.unlock();
    // The listener gets a pointer into the block, which the next memory transfer clears and fills
    // again. The length fits an int, as setReadyToReceive admits at most 16777216 bytes in this
    // mode.
    if (memoryMode && m_notify)
        m_notify->onReceiveData(ip.c_str(), port, m_memory.get(), static_cast<int>(length));
}

void QelUdpTransferServerImpl::abandon(uint64_t transfer, const char* warning)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The check thread decided without m_mutex. Testing the number and the mark again here
        // keeps it from ending a transfer that has just finished or a newer one.
        if (m_transfer != transfer || !m_receiving)
            return;
        // The warning is itself the format, and its %s takes the prefix.
        QelLog::GetInstance()->warn(warning, kPrefix);
        ++m_transfer;
        clearClient();
        if (m_fileMode)
            closeFile();
    }
    if (m_notify)
        m_notify->onReceiveFinished(false);
}

void QelUdpTransferServerImpl::setReadyToReceive()
{
    auto* log = QelLog::GetInstance();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Needs an announced client; a second call during the same transfer changes nothing.
        if (m_clientIp.empty() || m_receiving)
            return;
        if (!m_fileMode && m_dataLength > kMemoryBlockSize) {
            // Memory mode left over from an earlier transfer cannot take this one: refuse rather than overrun.
            log->warn("%sAnnounced length %u exceeds the memory block, refused", kPrefix, m_dataLength);
            replyToClient('f', static_cast<uint16_t>(m_packetSize), 0, 0);
            clearClient();
            return;
        }
        m_receiving = true;
        if (!m_fileMode) {
            // Allocated on first use and kept for later transfers. It is cleared each time, so
            // bytes of an earlier transfer do not remain.
            if (!m_memory)
                m_memory.reset(new char[kMemoryBlockSize]);
            std::memset(m_memory.get(), 0, kMemoryBlockSize);
        }
        m_lastInOrder = 0;
        {
            std::lock_guard<std::mutex> missing(m_missingMutex);
            // Ids left from an earlier transfer would be requested from the new client.
            m_missing.clear();
        }
        m_sequence = 1;
        if (m_fileMode) {
            // Folder "in" and name "a.bin" give "in/a.bin". An empty folder leaves the bare name,
            // relative to the working directory.
            std::string path = m_folder;
            if (!path.empty() && path.back() != '/')
                path += '/';
            path += receivedFileName(m_fileName);
            closeFile();
            // An existing file of that name is emptied.
            m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            log->debug("%sReady to receive file open ret:%d,filePath:%s", kPrefix, m_fd >= 0 ? 1 : 0, path.c_str());
        }
        // Rounded up as in the client, since both must reach the same count: at 1200 per packet,
        // 2400 bytes need 2 packets and 2401 need 3.
        m_needed = m_dataLength / static_cast<uint32_t>(m_packetSize) +
                   (m_dataLength % static_cast<uint32_t>(m_packetSize) ? 1 : 0);
        m_received.assign(m_needed, false);
        log->info("%sReady to receive need packet num:%u", kPrefix, m_needed);
        // The client starts sending on this answer, so it goes out after the file, the marks and
        // the count are set up.
        replyToClient('a', static_cast<uint16_t>(m_packetSize), 0, 0);
        ++m_transfer;
    }
    {
        // The check threads test the marks under this mutex: passing through it keeps them from missing the wake.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
    }
    // Wakes all three check threads, as each of them waits for the new transfer on its own.
    m_wake.notify_all();
}

void QelUdpTransferServerImpl::setReceiveRefuse()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QelLog::GetInstance()->debug("%sRefuse receive send to client,packetSize:%d", kPrefix, m_packetSize);
    // Comes before clearClient, which removes the address the reply needs. Without a client
    // nothing is sent.
    replyToClient('f', static_cast<uint16_t>(m_packetSize), 0, 0);
    if (m_receiving) {
        // Also usable in mid-transfer: the new number stops the check threads. onReceiveFinished
        // is not called on this path.
        ++m_transfer;
        closeFile(); // what was received so far stays in the file
    }
    clearClient();
}

int QelUdpTransferServerImpl::setPacketSize(int size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Offsets and the packet count are derived from the size, so it must not change during a
    // transfer.
    if (m_receiving)
        return QEL_UDP_TRANSFER_RECEIVING;
    // Accepts 1200 to 8240 inclusive, and only after a header has come. The size then stays in
    // force for later transfers too.
    if (size < kMinPacketSize || size > kMaxPacketSize || m_clientIp.empty())
        return QEL_UDP_TRANSFER_BAD_PACKET_SIZE;
    m_packetSize = size;
    return QEL_UDP_TRANSFER_OK;
}

int QelUdpTransferServerImpl::setReceiveModel(bool toFile, const char* path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_clientIp.empty())
        return QEL_UDP_TRANSFER_NOT_ANNOUNCED;
    // Stored before the length is tested: after the too-large result, setReadyToReceive refuses
    // the transfer unless file mode is chosen first. The mode also carries over to later
    // transfers.
    m_fileMode = toFile;
    if (toFile) {
        m_folder = path ? path : "";
        return QEL_UDP_TRANSFER_OK;
    }
    if (m_dataLength > kMemoryBlockSize)
        return QEL_UDP_TRANSFER_TOO_LARGE_FOR_MEMORY;
    m_folder.clear();
    return QEL_UDP_TRANSFER_OK;
}

bool QelUdpTransferServerImpl::waitForTransfer(uint64_t& seen)
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    // `seen` is the number of the last transfer this thread watched, so a thread that leaves its
    // loop early does not start on the same one again.
    m_wake.wait(lock, [&] { return m_stop || (m_receiving && m_transfer != seen); });
    seen = m_transfer;
    return !m_stop;
}

bool QelUdpTransferServerImpl::pause(std::chrono::milliseconds period)
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    // Returns early only for m_stop. The wake for a new transfer finds the test false, and the
    // sleep goes on.
    return !m_wake.wait_for(lock, period, [this] { return m_stop; });
}

void QelUdpTransferServerImpl::silenceCheck()
{
    uint64_t transfer = 0;
    while (waitForTransfer(transfer)) {
        QelLog::GetInstance()->warn("%sReady to receive client data.", kPrefix);
        while (m_transfer == transfer && m_receiving) {
            // Counts up each second while onData and the status query set it back to 0. With
            // nothing arriving, the checks see 1, 2, 3 and then 4, which is over the limit about
            // three seconds after the first check.
            if (++m_silence > kSilenceLimit) {
                abandon(transfer, "%sCurrent client do not send data over heartbeat count.");
                break;
            }
            if (!pause(kCheckPeriod))
                return;
        }
    }
}

void QelUdpTransferServerImpl::resendLoop()
{
    uint64_t transfer = 0;
    while (waitForTransfer(transfer)) {
        QelLog::GetInstance()->warn("%sResend check thread start", kPrefix);
        while (m_transfer == transfer && m_receiving) {
            std::vector<uint32_t> ids;
            {
                std::lock_guard<std::mutex> missing(m_missingMutex);
                // Works on a copy, so that onData can change the list while the requests go out
                // with a short sleep between them.
                ids.assign(m_missing.begin(), m_missing.end());
            }
            for (uint32_t id : ids) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // Tested before each request, so that a client recorded later is not asked for
                    // packets of this transfer.
                    if (m_transfer != transfer)
                        break;
                    // An id that arrived after the copy was made may be asked for once more;
                    // onData drops the duplicate.
                    replyToClient('c', 0, 0, id);
                }
                QelLog::GetInstance()->debug("%sResend request packet id:%u", kPrefix, id);
                std::this_thread::sleep_for(std::chrono::microseconds(10));
            }
            // Ids still missing are requested again in the next round, which covers lost requests
            // and lost answers.
            if (!pause(kResendPeriod))
                return;
        }
    }
}

void QelUdpTransferServerImpl::progressCheck()
{
    uint64_t transfer = 0;
    while (waitForTransfer(transfer)) {
        QelLog::GetInstance()->warn("%sReceived check thread start.", kPrefix);
        uint32_t remembered = 0;
        int repeats = 0;
        while (m_transfer == transfer && m_receiving) {
            const uint32_t count = m_count;
            // Looks at new packets only, so it also ends a transfer whose client keeps sending
            // duplicates or status queries, which silenceCheck lets pass.
            if (count == remembered) {
                ++repeats;
            } else {
                remembered = count;
                repeats = 0;
            }
            // The first check already finds 0 equal to 0 and counts as a repeat. Without any
            // packet the fourth check, about three seconds later, gives up.
            if (repeats > kStallLimit) {
                abandon(transfer, "%sCurrent client do not send data over check times.");
                break;
            }
            if (!pause(kCheckPeriod))
                return;
        }
    }
}

QelUdpTransferServer::QelUdpTransferServer(IQelUdpTransferServerNotify* notify, const char* ip, int port, bool freePort)
    : m_impl(new QelUdpTransferServerImpl(notify, ip, port, freePort))
{
}

QelUdpTransferServer::~QelUdpTransferServer()
{
    // Joins the check threads, so it must not run inside onReceiveFinished(false), which is called
    // on one of them.
    delete m_impl;
}

int QelUdpTransferServer::setPacketSize(int size)
{
    return m_impl->setPacketSize(size);
}

int QelUdpTransferServer::setReceiveModel(bool toFile, const char* path)
{
    return m_impl->setReceiveModel(toFile, path);
}

void QelUdpTransferServer::setReadyToReceive()
{
    m_impl->setReadyToReceive();
}

void QelUdpTransferServer::setReceiveRefuse()
{
    m_impl->setReceiveRefuse();
}

bool QelUdpTransferServer::GetInfo(std::string& ip, int& port)
{
    return m_impl->GetInfo(ip, port);
}

} // namespace QELUDP_TRANSFER
