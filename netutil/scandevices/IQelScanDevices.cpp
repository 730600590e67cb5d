/*
 * Finds readers by UDP broadcast and sends them new IP settings. Requests leave through one socket
 * per network adapter, kept in a table keyed by descriptor, while two sockets on the fixed answer
 * ports take in what comes back. A receive thread puts the answers into a queue that a scan
 * empties before it sends and collects after its time-out; the same thread sends well-formed
 * answers out again as broadcasts. Asynchronous scans wait in a second queue for a worker thread,
 * which runs them through the same blocking scan. Both threads start on first use and end with the
 * object.
 */
#include "internal/IQelScanDevices.h"

#include <qelplatform/Adapters.h>
#include <qelplatform/SocketUtil.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace QELBASE {

namespace {

// Answers beyond this many different texts are not queued until a scan empties the queue. It also
// sizes the kernel's receive buffer: 1024 * 2 * 1024 bytes, or 2 MiB, for each answer socket.
constexpr size_t kAnswerQueueLimit = 1024;
constexpr int kDatagramSize = 1024;

// A non-blocking socket bound to `ip` (network byte order) and `port` (host byte order), or -1
// with nothing left open. The caller owns the descriptor.
int udpSocket(uint32_t ip, uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    // Must be set before bind to have an effect on it. SO_BROADCAST is needed as well: without it
    // the kernel refuses to send to a broadcast address.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = ip;
    addr.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string macText(const std::array<uint8_t, 6>& mac)
{
    // Six pairs of hex digits, five dashes and the terminating zero: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%.2X-%.2X-%.2X-%.2X-%.2X-%.2X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

} // namespace

// Opens the sockets but starts no thread, so answers are read only once a scan has been asked for.
// A socket that cannot be opened is no error here: an answer port then stays at -1 and is passed
// over, an adapter is missing from the table.
IQelScanDevices::IQelScanDevices(uint16_t firstAdapterPort) : m_port(firstAdapterPort)
{
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    for (const auto& adapter : readAdapters())
        addSocket(adapter);
    m_listen[0] = udpSocket(INADDR_ANY, scan::kAnswerPort);
    m_listen[1] = udpSocket(INADDR_ANY, scan::kAnswerPort2);
    // The relay needs to know which adapter an answer came in on.
    const int one = 1;
    for (int fd : m_listen) {
        if (fd >= 0) {
            setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one);
            // Every reader answers a scan at once, faster than the receive thread takes the answers: room for a
            // full answer queue (the kernel charges each answer about twice its size), where a default buffer
            // dropped most of 200 readers' answers. Where the system grants less, the scan lists what it gets.
            qelplatform::setReceiveBuffer(fd, static_cast<int>(kAnswerQueueLimit) * 2 * kDatagramSize);
        }
    }
}

IQelScanDevices::~IQelScanDevices()
{
    // Both threads are woken and joined before anything they use goes away.
    {
        // Set under the lock that the waiting threads test m_stopping with. Otherwise a thread
        // could test it, miss the notification and go to sleep afterwards.
        std::lock_guard<std::mutex> lock(m_requestLock);
        m_stopping = true;
        m_running = false;
    }
    m_requestCv.notify_all();
    // Ends the receive thread's poll at once instead of after up to a second.
    if (m_wake >= 0) {
        const uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof one);
    }
    if (m_receiver.joinable())
        m_receiver.join();
    // A scan the worker is in the middle of does not hold this up for its whole time-out, because
    // its wait also ends on m_stopping.
    if (m_worker.joinable())
        m_worker.join();
    for (int& fd : m_listen) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    std::lock_guard<std::mutex> lock(m_tableLock);
    for (const auto& entry : m_table)
        ::close(entry.first);
    m_table.clear();
    if (m_wake >= 0)
        ::close(m_wake);
}

// The adapters that are up, loopback left out. The system list may name an adapter once per
// address; entries with the same index are merged into one. The first entry supplies the main
// address, mask, gateway and MAC, and `addresses` collects them all: two entries for index 3 give
// one adapter with two addresses.
std::vector<IQelScanDevices::Adapter> IQelScanDevices::readAdapters()
{
    std::vector<Adapter> adapters;
    for (const auto& entry : qelplatform::listAdapters()) {
        if (entry.loopback || !entry.up)
            continue;
        Adapter* adapter = nullptr;
        for (auto& a : adapters) {
            if (a.ifIndex == entry.index)
                adapter = &a;
        }
        if (!adapter) {
            adapters.emplace_back();
            adapter = &adapters.back();
            adapter->ifIndex = entry.index;
            adapter->info.ip = qelplatform::ipToString(entry.ip);
            adapter->info.netmask = qelplatform::ipToString(entry.mask);
            adapter->info.gateway = qelplatform::ipToString(entry.gateway);
            adapter->info.mac = macText(entry.mac);
        }
        adapter->info.addresses.push_back({qelplatform::ipToString(entry.ip), qelplatform::ipToString(entry.mask)});
    }
    std::vector<Adapter> usable;
    for (auto& adapter : adapters) {
        // Judged by the main address, the one a socket will be bound to.
        if (adapter.info.ip != "0.0.0.0" && adapter.info.netmask != "0.0.0.0")
            usable.push_back(std::move(adapter));
    }
    return usable;
}

void IQelScanDevices::addSocket(const Adapter& adapter)
{
    // The number is used up even when the bind fails, so each attempt gets a port of its own,
    // including an adapter that is added again after its address changed.
    const uint16_t port = m_port++;
    const int fd = udpSocket(scan::ipValue(adapter.info.ip), port);
    if (fd < 0)
        return;
    std::lock_guard<std::mutex> lock(m_tableLock);
    m_table[fd] = adapter;
}

// Brings the table in line with the adapters as they are now, matching them by MAC. An adapter
// with the same address and mask keeps its socket; one whose address or mask changed gets a new
// socket, since the old one is bound to the old address; one that is gone loses its socket.
void IQelScanDevices::refreshAdapters()
{
    const std::vector<Adapter> current = readAdapters();
    for (const auto& adapter : current) {
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(m_tableLock);
            for (auto it = m_table.begin(); it != m_table.end(); ++it) {
                if (it->second.info.mac != adapter.info.mac)
                    continue;
                if (it->second.info.ip != adapter.info.ip || it->second.info.netmask != adapter.info.netmask) {
                    ::close(it->first);
                    // This invalidates `it`, so the loop must be left right after it, as the break
                    // below does.
                    m_table.erase(it);
                } else {
                    it->second.info.addresses = adapter.info.addresses;
                    it->second.ifIndex = adapter.ifIndex;
                    known = true;
                }
                break;
            }
        }
        // Called with the table lock released, because addSocket takes it itself and a std::mutex
        // cannot be locked twice by one thread.
        if (!known)
            addSocket(adapter);
    }
    std::lock_guard<std::mutex> lock(m_tableLock);
    for (auto it = m_table.begin(); it != m_table.end();) {
        bool present = false;
        for (const auto& adapter : current)
            present |= adapter.info.mac == it->second.info.mac;
        if (present) {
            ++it;
        } else {
            ::close(it->first);
            it = m_table.erase(it);
        }
    }
}

// A snapshot, so that callers can send without holding the table lock. The descriptors in it still
// belong to the table and must not be closed by the caller.
std::map<int, IQelScanDevices::Adapter> IQelScanDevices::tableCopy()
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    return m_table;
}

std::vector<scan::AdapterInfo_t> IQelScanDevices::adapters()
{
    std::vector<scan::AdapterInfo_t> list;
    for (const auto& entry : tableCopy())
        list.push_back(entry.second.info);
    return list;
}

void IQelScanDevices::sendThrough(int fd, const Adapter& adapter, const std::string& datagram, uint16_t port)
{
    // The broadcast leaves through the adapter the socket belongs to, from its address.
    qelplatform::sendToVia(fd, datagram.data(), datagram.size(), INADDR_BROADCAST, port, adapter.ifIndex,
                           scan::ipValue(adapter.info.ip));
}

// The lock keeps two callers from starting the same thread twice; assigning to a std::thread that
// is still joinable would terminate the process. The worker is started only when an asynchronous
// scan needs it.
void IQelScanDevices::startThreads(bool worker)
{
    std::lock_guard<std::mutex> lock(m_startLock);
    if (m_stopping)
        return;
    if (!m_running) {
        // Set before the thread exists, since receiveLoop ends as soon as it reads false.
        m_running = true;
        m_receiver = std::thread([this] { receiveLoop(); });
    }
    if (worker && !m_worker.joinable())
        m_worker = std::thread([this] { workerLoop(); });
}

// One round of request and answers. The caller holds m_scanLock, because the answer queue is
// shared and a second round would empty it under the first.
std::vector<std::string> IQelScanDevices::collectAnswers(int timeoutMs)
{
    refreshAdapters();
    startThreads(false);
    {
        std::lock_guard<std::mutex> lock(m_answerLock);
        // Both go together: a text left in m_answerTexts would make a reader that gives the same
        // answer as in the last scan look like a duplicate, and it would be missing from this one.
        m_answers.clear();
        m_answerTexts.clear();
    }
    const std::string request = scan::discoveryRequest();
    // The answers to this request are relayed out of the scan's own share, whatever else the second brought.
    m_relayBudget.scanSent(std::chrono::steady_clock::now(), std::chrono::milliseconds(std::max(timeoutMs, 0)));
    // Each adapter sends the request to both ports, so two adapters make four datagrams.
    for (const auto& [fd, adapter] : tableCopy()) {
        sendThrough(fd, adapter, request, scan::kRequestPort);
        sendThrough(fd, adapter, request, scan::kRequestPort2);
    }
    if (timeoutMs > 0) {
        std::unique_lock<std::mutex> lock(m_requestLock);
        // Answers do not end the wait: a scan lasts its full time-out unless the object is being
        // destroyed. Notifications for new asynchronous requests only make it test m_stopping
        // again.
        m_requestCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_stopping.load(); });
    }
    std::lock_guard<std::mutex> lock(m_answerLock);
    std::vector<std::string> answers(m_answers.begin(), m_answers.end());
    m_answers.clear();
    m_answerTexts.clear();
    return answers;
}

namespace {

// Appends the readers parsed from the answers, one per ipv4 and MAC (entries already in the list count too).
template <class Device, class Parse>
void mergeAnswers(const std::vector<std::string>& answers, const std::vector<scan::AdapterInfo_t>& table,
                  std::list<Device>& devices, Parse parse)
{
    for (const auto& text : answers) {
        Device device;
        if (!parse(text, table, device))
            continue;
        bool listed = false;
        // Address and MAC must both match. Two different texts from one reader are listed once,
        // but the same MAC with another address is a second entry.
        for (const auto& d : devices)
            listed |= d.ipv4 == device.ipv4 && d.macaddress == device.macaddress;
        if (!listed)
            devices.push_back(device);
    }
}

} // namespace

// The lock is held for the whole scan, so simultaneous scans run one after another and a caller
// may wait longer than its own timeoutMs. The adapter table is read after the answers are in, when
// collectAnswers has already refreshed it.
void IQelScanDevices::scan(std::list<QelScanDevices::DeviceInfo_t>& devices, int timeoutMs)
{
    std::lock_guard<std::mutex> scanLock(m_scanLock);
    const auto answers = collectAnswers(timeoutMs);
    mergeAnswers(answers, adapters(), devices, scan::parseDeviceInfo);
}

void IQelScanDevices::scan2(std::list<QelScanDevices::DeviceInfo2_t>& devices, int timeoutMs)
{
    std::lock_guard<std::mutex> scanLock(m_scanLock);
    const auto answers = collectAnswers(timeoutMs);
    mergeAnswers(answers, adapters(), devices, scan::parseDeviceInfo2);
}

// Returns without waiting; the callback runs later on the worker thread. If both callbacks are set
// only the first is served, and with neither the request is taken from the queue without a scan.
void IQelScanDevices::scanAsync(QelScanDevices::ScanCallback callback, QelScanDevices::ScanCallback2 callback2,
                                int timeoutMs)
{
    startThreads(true);
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        m_requests.push_back({std::move(callback), std::move(callback2), timeoutMs});
    }
    m_requestCv.notify_all();
}

// Runs the queued scans one at a time in the order they came. Requests still queued when the
// object is destroyed are dropped without a callback.
void IQelScanDevices::workerLoop()
{
    for (;;) {
        ScanRequest_t request;
        {
            std::unique_lock<std::mutex> lock(m_requestLock);
            m_requestCv.wait(lock, [this] { return !m_requests.empty() || m_stopping; });
            if (m_stopping)
                return;
            // Moved out so that the lock is free during the scan: collectAnswers locks
            // m_requestLock for its own wait and would deadlock here otherwise.
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        if (request.callback) {
            std::list<QelScanDevices::DeviceInfo_t> devices;
            scan(devices, request.timeoutMs);
            // The scan may have been cut short by the destructor; its partial list is not
            // delivered.
            if (!m_stopping)
                request.callback(devices);
        } else if (request.callback2) {
            std::list<QelScanDevices::DeviceInfo2_t> devices;
            scan2(devices, request.timeoutMs);
            if (!m_stopping)
                request.callback2(devices);
        }
    }
}

void IQelScanDevices::receiveLoop()
{
    char buffer[kDatagramSize];
    while (m_running) {
        // poll ignores entries with a negative descriptor, so a socket that failed to open does no
        // harm. The time-out of one second lets the loop notice m_running even without the wake-up
        // event.
        pollfd fds[3] = {{m_listen[0], POLLIN, 0}, {m_listen[1], POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (poll(fds, 3, 1000) <= 0)
            continue;
        if (!m_running)
            break;
        // Both sockets are tried whichever one woke the poll; they are non-blocking, so an empty
        // one costs nothing. One datagram is taken from each per round, and what remains makes the
        // next poll return at once.
        for (int fd : m_listen) {
            if (fd < 0)
                continue;
            const qelplatform::ReceivedVia datagram = qelplatform::receiveVia(fd, buffer, sizeof buffer, 0);
            if (datagram.length < 1)
                continue;
            const std::string text = scan::answerText(buffer, static_cast<size_t>(datagram.length));
            {
                std::lock_guard<std::mutex> lock(m_answerLock);
                // The same answer again (a reader answers each copy of the request, on both ports) adds nothing,
                // and must not crowd out the other readers' answers.
                if (m_answers.size() < kAnswerQueueLimit && m_answerTexts.insert(text).second)
                    m_answers.push_back(text);
            }
            std::string destination;
            const std::string relay =
                scan::relayDatagram(text, qelplatform::ipToString(datagram.sourceIp), &destination);
            if (relay.empty())
                continue; // only well-formed answers travel on
            // Only an answer that came in on the adapter it names goes back out there: one from another network
            // (or sent across from a host that is not on the reader network) is not broadcast onto it.
            for (const auto& [socket, adapter] : tableCopy()) {
                if (adapter.info.ip != destination)
                    continue;
                // The adapter is compared first, so an answer that came in elsewhere takes nothing
                // from the relay budget.
                if (adapter.ifIndex == datagram.ifIndex &&
                    m_relayBudget.take(datagram.sourceIp, std::chrono::steady_clock::now()))
                    sendThrough(socket, adapter, relay, scan::kRequestPort);
                break;
            }
        }
    }
}

// Broadcasts new address settings for the reader named by `macaddress`. All three addresses must
// be readable and the new one usable as a host address, for a dynamic setting too; otherwise
// nothing is sent.
void IQelScanDevices::setIp(bool dynamic, const std::string& destinationIPv4, const std::string& ipv4,
                            const std::string& netmask, const std::string& gateway, const std::string& macaddress)
{
    const std::string request = scan::ipConfigRequest(dynamic, destinationIPv4, ipv4, netmask, gateway, macaddress);
    uint32_t ip = 0, mask = 0, gw = 0;
    if (!scan::readIpv4(ipv4, ip) || !scan::readIpv4(netmask, mask) || !scan::readIpv4(gateway, gw))
        return;
    // Like unreadable text: a broadcast, multicast or zero address would leave the reader unreachable.
    if (!qelplatform::isUsableHostAddress(ip, mask))
        return;
    const uint32_t target = ip & mask;
    const auto table = tableCopy();
    const uint32_t fixedMask = scan::ipValue("255.255.255.0");
    for (int pass = 1; pass <= 3; ++pass) {
        bool sent = false;
        for (const auto& [fd, adapter] : table) {
            const uint32_t adapterIp = scan::ipValue(adapter.info.ip);
            const bool chosen = pass == 1   ? (adapterIp & scan::ipValue(adapter.info.netmask)) == target
                                : pass == 2 ? (adapterIp & fixedMask) == target
                                            : true;
            if (!chosen)
                continue;
            sendThrough(fd, adapter, request, scan::kRequestPort);
            sendThrough(fd, adapter, request, scan::kRequestPort2);
            sent = true;
        }
        if (sent)
            break;
    }
}

// Goes out through every adapter, and only to the second request port, unlike setIp, which uses
// both. The address is not checked here.
void IQelScanDevices::setDhcp(bool dhcp, const std::string& ip, const std::string& mac)
{
    const std::string datagram = scan::dhcpSwitch(dhcp, ip, mac);
    for (const auto& [fd, adapter] : tableCopy())
        sendThrough(fd, adapter, datagram, scan::kRequestPort2);
}

} // namespace QELBASE
