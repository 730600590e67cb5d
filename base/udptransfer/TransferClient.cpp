/*
 * Sends a file to a transfer server over UDP, and single raw blocks without any handshake.
 * sendFile announces the file with 'Q', waits for the server to answer with a packet size, sends
 * the numbered 'R' packets and then 'T', and waits for the final reply. Meanwhile OnRecvFrom
 * handles the server's replies: it records the answer, wakes sendFile, reports progress and
 * resends packets on request. Both sides share the buffer, the file and the reply state under
 * m_mutex, which sendFile releases between packets and while waiting.
 */
#include "Datagram.h"
#include "QelUdpTransferClient.h"

#include "QelLog.h"
#include "QelUdp.h"

#include <qelplatform/Adapters.h>
#include <qelplatform/TickClock.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <cstdio>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace QELUDP_TRANSFER {

namespace {

const char* const kPrefix = "[QelUDPTransferClient]";
constexpr int kAnswerTimeoutMs = 1000;
// Far below the 9580 data bytes a datagram can hold, so the header with the name can be built.
constexpr size_t kMaxNameBytes = 1024;

} // namespace

class QelUdpTransferClientImpl final : public QelBase::IQelUdpListener {
public:
    // Create runs in the constructor body, when all members are initialised, so a handler finds
    // the mutex and the flags ready.
    QelUdpTransferClientImpl() : m_udp(new QelBase::QelUdp(this, true)) { m_udp->Create(nullptr, 0, false); }

    ~QelUdpTransferClientImpl()
    {
        delete m_udp; // waits for a reply being handled; none follows
        std::lock_guard<std::mutex> lock(m_mutex);
        closeFile();
    }

    void registerNotify(IQelUdpTransferClinetNotify* notify)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_notify = notify;
    }

    int sendFile(const char* ip, int port, const char* filePath, int timeoutMs);
    int sendData(const char* ip, int port, const char* data, int len);

    void OnRecvFrom(QelBase::QelUdp* udp, const char* ip, int port, const char* data, int len) override;

private:
    // Under m_mutex.
    int send(uint8_t command, uint8_t kind, uint32_t field12, uint32_t field16, const char* data, size_t size)
    {
        // Sequence and block id are cut to their low 16 bits here; the server compares the block
        // id in 16 bits as well.
        const size_t length = buildDatagram(m_buffer, kToServer, static_cast<uint16_t>(m_sequence), command, kind,
                                            static_cast<uint16_t>(m_blockId), field12, field16, data, size);
        // The -1 falls under the `<= 0` test in sendFile, like a failed send.
        if (length == 0)
            return -1;
        return m_udp->SendTo(m_peerIp.c_str(), m_peerPort, m_buffer, static_cast<int>(length));
    }
    // Under m_mutex: reads packet `id` from the file into the buffer and sends it.
    void sendPacket(uint32_t id)
    {
        size_t got = 0;
        if (m_file) {
            // Reading the short last packet leaves the end mark set, and a resend may have to read
            // again after it.
            std::clearerr(m_file);
            // Packet 3 at a packet size of 1200 starts at offset 2400. The data lands behind the
            // space for the head, where buildDatagram leaves it in place.
            if (std::fseek(m_file, static_cast<long>(static_cast<uint64_t>(id - 1) * m_packetSize), SEEK_SET) == 0)
                got = std::fread(m_buffer + kHeaderSize, 1, m_packetSize, m_file);
        }
        ++m_sequence;
        send('R', kKindFile, id, static_cast<uint32_t>(got), m_buffer + kHeaderSize, got);
    }
    void closeFile()
    {
        if (m_file)
            std::fclose(m_file);
        // The null makes a further call harmless, as when the destructor runs after a finished
        // transfer.
        m_file = nullptr;
    }
    // The transfer's peer: replies from anywhere else are not ours.
    bool fromPeer(const char* ip, int port)
    {
        // Addresses are compared as parsed numbers, not as text; if either one does not parse, the
        // reply is dropped.
        uint32_t a = 0, b = 0;
        return port == m_peerPort && qelplatform::parseIpv4(ip, a) && qelplatform::parseIpv4(m_peerIp.c_str(), b) &&
               a == b;
    }

    // Deleted by hand: the deletion waits for a running handler, which still uses the pointer meanwhile.
    QelBase::QelUdp* m_udp;
    std::mutex m_mutex;
    std::condition_variable m_replied;
    IQelUdpTransferClinetNotify* m_notify = nullptr;
    char m_buffer[kDatagramBufferSize];
    std::FILE* m_file = nullptr;
    // Claims the whole of sendFile. m_mutex cannot do that, since it is released between packets.
    std::atomic<bool> m_running{false};
    std::string m_peerIp;
    int m_peerPort = 0;
    // True only while sendFile has a transfer under way; otherwise OnRecvFrom drops each reply.
    bool m_peerSet = false;
    uint32_t m_sequence = 0;
    uint32_t m_lastSentInOrder = 0;
    // Moves on only when the server confirms a file, so a failed attempt and the next one carry
    // the same id.
    uint32_t m_blockId = 1;
    uint16_t m_packetSize = 0;
    // 0 until the server's answer is accepted, which also keeps OnRecvFrom from dividing by it.
    uint32_t m_packetCount = 0;
    int m_lastPercent = 0;
    // Set from the accepted answer to the end of the final wait: only then are resend requests and
    // the completion reply taken.
    bool m_sending = false;
    // 0 while nothing has come, then the command of the latest reply that decides the outcome:
    // 'a', 'e', 'f' or 'g'.
    char m_lastReply = 0;
};

int QelUdpTransferClientImpl::sendFile(const char* ip, int port, const char* filePath, int timeoutMs)
{
    auto* log = QelLog::GetInstance();
    if (m_running.exchange(true))
        return QEL_UDP_TRANSFER_CLIENT_BUSY;
    // Clears the flag on every return path. It is declared before the lock, so the mutex is
    // released first and the flag falls last.
    struct RunningMark {
        std::atomic<bool>& flag;
        ~RunningMark() { flag = false; }
    } runningMark{m_running};

    std::FILE* file = filePath ? std::fopen(filePath, "rb") : nullptr;
    struct stat st {};
    // The lengths are 32-bit on the wire: a larger file cannot be announced.
    if (!file || ::fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 0xFFFFFFFFLL) {
        if (file)
            std::fclose(file);
        return QEL_UDP_TRANSFER_FILE_OPEN_FAILED;
    }
    std::string path = filePath;
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > kMaxNameBytes)
        name.resize(kMaxNameBytes);
    const uint32_t length = static_cast<uint32_t>(st.st_size);
    log->info("%sSend file length:%u,fileName:%s", kPrefix, length, name.c_str());

    // Held until the header is out, so that no reply is handled against half-set state; wait_for
    // releases it while waiting.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_file = file;
    m_peerIp = ip ? ip : "";
    m_peerPort = port;
    m_peerSet = true;
    m_lastSentInOrder = 0;
    m_sequence = 1;
    m_packetSize = 0;
    m_packetCount = 0;
    m_lastReply = 0;
    m_lastPercent = 0;
    // The name travels without a terminating NUL; its length follows from the datagram size.
    if (send('Q', kKindFile, 0, length, name.data(), name.size()) <= 0) {
        closeFile();
        m_peerSet = false;
        return QEL_UDP_TRANSFER_NO_ANSWER;
    }
    // Any recorded reply ends the wait, a refusal as well as an acceptance. After a timeout
    // m_lastReply is still 0.
    m_replied.wait_for(lock, std::chrono::milliseconds(kAnswerTimeoutMs), [this] { return m_lastReply != 0; });
    int result = QEL_UDP_TRANSFER_OK;
    if (m_lastReply == 0) {
        log->warn("%sSend file server not response", kPrefix);
        result = QEL_UDP_TRANSFER_NO_ANSWER;
    } else if (m_lastReply == 'e') {
        log->warn("%sSend file server is receiving", kPrefix);
        result = QEL_UDP_TRANSFER_SERVER_BUSY;
    } else if (m_lastReply == 'f') {
        log->warn("%sSend file server refuse", kPrefix);
        result = QEL_UDP_TRANSFER_REFUSED;
    } else if (m_packetSize < 1 || m_packetSize > kMaxDataPerDatagram) {
        log->warn("%sSend file server packet size is invalid", kPrefix);
        result = QEL_UDP_TRANSFER_INVALID_PACKET_SIZE;
    }
    if (result != QEL_UDP_TRANSFER_OK) {
        closeFile();
        m_peerSet = false;
        return result;
    }

    m_sending = true;
    // Rounded up: 3000 bytes at 1200 per packet make 2 full packets and one of 600, so 3. An empty
    // file makes 0 and skips the loop.
    m_packetCount = length / m_packetSize + (length % m_packetSize ? 1 : 0);
    log->info("%sClient start to send data,packetSize:%d,maxPacketSize:%u", kPrefix, m_packetSize, m_packetCount);
    std::clearerr(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    lock.unlock();

    for (uint32_t id = 1; id <= m_packetCount; ++id) {
        // Taken anew for each packet, so that OnRecvFrom can get in between to resend. Both use
        // m_buffer and the file position and must not overlap.
        lock.lock();
        if (m_lastReply == 'f') {
            lock.unlock();
            break; // refused while sending: nothing more is wanted
        }
        const uint64_t start = qelplatform::tickCount64();
        // Resends move the file position: every packet reads from its own place.
        sendPacket(id);
        m_lastSentInOrder = id;
        log->debug("%sSend file data packetID:%u,useTime:%d", kPrefix, id,
                   static_cast<int>(qelplatform::tickCount64() - start));
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::microseconds(1));
    }

    lock.lock();
    if (m_lastReply != 'f') {
        // Sent even if packets were lost on the way. The file stays open and m_sending stays set
        // during the wait, so missing packets can still be requested and resent.
        send('T', kKindFile, m_packetCount + 1, 0, nullptr, 0);
        log->info("%sClient send all data,send END ack", kPrefix);
        // A timeout of zero or less only checks whether a final reply has already come.
        m_replied.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                           [this] { return m_lastReply == 'g' || m_lastReply == 'f'; });
    }
    m_sending = false;
    closeFile();
    m_peerSet = false;
    if (m_lastReply == 'g')
        return QEL_UDP_TRANSFER_OK;
    return m_lastReply == 'f' ? QEL_UDP_TRANSFER_REFUSED : QEL_UDP_TRANSFER_NOT_CONFIRMED;
}

int QelUdpTransferClientImpl::sendData(const char* ip, int port, const char* data, int len)
{
    // A raw block must fit into one datagram; it is not split.
    if (!data || len <= 0 || static_cast<size_t>(len) > kMaxDataPerDatagram)
        return -1;
    // The buffer and the sequence are shared with a running sendFile, so a raw block slips in
    // between two of its packets.
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t length =
        buildDatagram(m_buffer, kToServer, static_cast<uint16_t>(++m_sequence), 'U', kKindRaw,
                      static_cast<uint16_t>(m_blockId), 0, static_cast<uint32_t>(len), data, static_cast<size_t>(len));
    const int sent = m_udp->SendTo(ip, port, m_buffer, static_cast<int>(length));
    // On success the caller gets its own length back, without the 20 bytes of the head.
    return sent > 0 ? len : sent;
}

void QelUdpTransferClientImpl::OnRecvFrom(QelBase::QelUdp*, const char* ip, int port, const char* data, int len)
{
    Datagram d;
    if (!parseDatagram(data, static_cast<size_t>(len), kToClient, d))
        return;
    auto* log = QelLog::GetInstance();
    IQelUdpTransferClinetNotify* notify = nullptr;
    int percent = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_peerSet || !fromPeer(ip, port))
            return;
        switch (d.command) {
        case 'a':
            // A repeated 'a' could otherwise change the packet size in mid-transfer and shift
            // every later offset.
            if (m_lastReply != 0)
                return; // only the answer to the header
            m_packetSize = d.field10;
            m_lastReply = 'a';
            log->info("%sReceived server ack header,packetsize:%d", kPrefix, m_packetSize);
            break;
        case 'b':
            if (m_packetCount == 0)
                return;
            // With 5 of 12 packets counted this gives 41; the fraction is cut off.
            percent = static_cast<int>(static_cast<double>(d.field12) / m_packetCount * 100);
            // Many packets can share one percentage; the listener hears only of changes.
            if (percent == m_lastPercent)
                return;
            m_lastPercent = percent;
            notify = m_notify;
            break;
        case 'e':
            m_lastReply = 'e';
            log->warn("%sServer is receiving.", kPrefix);
            break;
        case 'f':
            m_lastReply = 'f';
            log->warn("%sServer is refuse.", kPrefix);
            break;
        case 'g':
            if (!m_sending)
                return;
            m_lastReply = 'g';
            ++m_blockId;
            log->info("%sServer received all data", kPrefix);
            break;
        case 'c': {
            // Only packets of this transfer: an id from elsewhere would make the client seek anywhere.
            const uint32_t id = d.field16;
            if (!m_sending || id < 1 || id > m_packetCount)
                return;
            log->debug("%sReceived server resend request packetID:%u", kPrefix, id);
            sendPacket(id);
            return;
        }
        default:
            return;
        }
    }
    m_replied.notify_all();
    // Called after m_mutex is released, so the listener may call sendData, which takes the same
    // mutex.
    if (notify)
        notify->onSendProgress(percent, ip, port);
}

QelUdpTransferClient::QelUdpTransferClient() : m_impl(new QelUdpTransferClientImpl)
{
}

QelUdpTransferClient::~QelUdpTransferClient()
{
    // Ends the endpoint first and then closes a file still open.
    delete m_impl;
}

void QelUdpTransferClient::registerNotify(IQelUdpTransferClinetNotify* notify)
{
    m_impl->registerNotify(notify);
}

int QelUdpTransferClient::sendFile(const char* ip, int port, const char* filePath, int timeoutMs)
{
    return m_impl->sendFile(ip, port, filePath, timeoutMs);
}

int QelUdpTransferClient::sendData(const char* ip, int port, const char* data, int len, int)
{
    return m_impl->sendData(ip, port, data, len);
}

} // namespace QELUDP_TRANSFER
