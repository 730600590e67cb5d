/*
 * Finds cameras by broadcasting a GVCP discovery command through the adapters that are up and
 * collecting the answers in a list the caller owns. Run() gathers the adapters, sends, then
 * receives until the wait time is over or a filtered search has its camera. Without a filter, a
 * new camera is put into the list in sorted order and asked for its status at once; that answer
 * comes back through the same receive loop and is matched to its record by adapter and camera
 * address. Camera addresses stay in network byte order.
 */
#include "internal/GevDiscovery.h"
#include "internal/GvcpCmd.h"

#include <qelplatform/Adapters.h>
#include <qelplatform/SocketUtil.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>

using namespace gvcp;

namespace gevnet {

uint32_t parseIpv4Text(const char* text)
{
    if (!text)
        return 0;
    uint8_t bytes[4];
    const char* p = text;
    for (int group = 0; group < 4; ++group) {
        if (group > 0) {
            if (*p != '.')
                return 0;
            ++p;
        }
        if (*p < '0' || *p > '9')
            return 0;
        unsigned value = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + static_cast<unsigned>(*p - '0');
            // The digit limit also bounds leading zeros: "007" reads as 7, "0007" is refused.
            if (++digits > 3 || value > 255)
                return 0; // a group above 255 is no address
            ++p;
        }
        bytes[group] = static_cast<uint8_t>(value);
    }
    if (*p != '\0')
        return 0;
    uint32_t ip;
    std::memcpy(&ip, bytes, 4);
    return ip;
}

uint32_t sortKey(uint32_t ip)
{
    uint8_t b[4];
    std::memcpy(b, &ip, 4);
    return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

std::vector<GevAdapterAddress> adapterAddresses()
{
    std::vector<GevAdapterAddress> list;
    for (const auto& adapter : qelplatform::listAdapters()) {
        if (!adapter.up || adapter.ip == 0)
            continue;
        GevAdapterAddress entry;
        entry.ip = adapter.ip;
        entry.mask = adapter.mask;
        entry.ifIndex = adapter.index;
        // A long name is cut to the field, and the duplicate check below compares the cut names.
        std::snprintf(entry.name, sizeof entry.name, "%s", adapter.name.c_str());
        bool listed = false;
        for (const auto& other : list)
            listed |= other.ip == entry.ip && other.mask == entry.mask && std::strcmp(other.name, entry.name) == 0;
        if (!listed)
            list.push_back(entry);
    }
    return list;
}

// Leaves out untouched when it returns false; otherwise every field is set anew.
bool parseDiscoveryAck(const uint8_t* data, long length, const GevAdapterAddress& adapter, GevCameraRecord& out)
{
    // Exactly one DISCOVERY_ACK: 8-byte header with a 248-byte payload, answer to our request id 1.
    if (length != 256 || get16(data + 2) != kDiscoveryAck || get16(data + 6) != 1 || get16(data) != 0)
        return false;
    const uint8_t* payload = data + 8;
    std::memset(&out, 0, sizeof out);
    std::memcpy(out.manufacturer, payload + 72, 32);
    std::memcpy(out.model, payload + 104, 32);
    std::memcpy(out.deviceVersion, payload + 136, 32);
    std::memcpy(out.serial, payload + 216, 16);
    std::memcpy(out.userName, payload + 232, 16);
    std::memcpy(out.mac, payload + 10, 2);
    std::memcpy(out.mac + 2, payload + 12, 4);
    std::memcpy(&out.ip, payload + 36, 4);
    std::memcpy(&out.mask, payload + 52, 4);
    std::memcpy(&out.gateway, payload + 68, 4);
    // Copies the whole field, so adapter.name must be at least as large as out.adapterName; the
    // zero after it ends a name that fills the field.
    std::memcpy(out.adapterName, adapter.name, sizeof out.adapterName);
    out.adapterName[sizeof out.adapterName - 1] = '\0';
    out.adapterIp = adapter.ip;
    out.adapterMask = adapter.mask;
    out.status = kStatusNoAnswer;
    return true;
}

// Returns -1 for a datagram that says nothing about the status, so the caller leaves the record as
// it is.
int parseStatusAnswer(const uint8_t* data, long length)
{
    if ((length != 12 && length != 8) || get16(data + 6) != 1 || get16(data + 2) != kReadRegAck)
        return -1;
    const uint16_t status = get16(data);
    if (length == 12 && status == 0 && get16(data + 4) >= 4) {
        const uint32_t ccp = get32(data + 8);
        // Bit 1 is tested first: a value of 3 or 2 gives control, 1 exclusive, 0 free.
        return (ccp & 2) ? kStatusControl : (ccp & 1) ? kStatusExclusive : kStatusFree;
    }
    // A refused read carries no register value, only the 8-byte header; the refusal itself shows
    // that another application holds the camera exclusively.
    if (length == 8 && status == kStatusAccessDenied)
        return kStatusExclusive;
    return -1;
}

} // namespace gevnet

using namespace gevnet;

// Both pointers are kept and written through during Run(), so what they point to must outlive it.
// A filter without a target has no effect.
CDiscovery::CDiscovery(std::list<GevCameraRecord>* results, int waitUs, int filter, GevCameraRecord* target)
    : m_results(results), m_waitUs(waitUs), m_filter(filter), m_target(target)
{
}

CDiscovery::~CDiscovery() = default;

// Negative results mean no list, no adapter or no working socket, in that order. Otherwise the
// result is the size of the whole list, including records it held before the run.
int CDiscovery::Run()
{
    if (!m_results)
        return -1;
    m_adapters = adapterAddresses();
    if (m_adapters.empty())
        return -2;
    Send();
    if (m_sockets.empty())
        return -3;
    Receive();
    m_sockets.clear();
    return static_cast<int>(m_results->size());
}

void CDiscovery::Send()
{
    // Every camera on the adapter answers the one broadcast at once, and the answers wait in the socket until
    // the loop reads them: a default buffer holds some 160, and the kernel drops the rest whenever the loop falls
    // behind. Room for a full list (the kernel charges each answer a few KiB); where the system grants less, the
    // run lists what it gets.
    constexpr int kAnswerRoom = 256 * 4096;
    uint8_t packet[8] = {kKey, 0xF1, 0, 0, 0, 0, 0, 1};
    put16(packet + 2, kDiscoveryCmd);
    for (const auto& adapter : m_adapters) {
        // The first socket gets a free port from the system, and the second takes the same port on
        // the adapter's own address, so answers to either address reach the pair. Both carry a
        // pointer into m_adapters, which must not change while they are in use.
        auto any = std::make_unique<CUdp>(true, kAnswerRoom, &adapter);
        auto bound = std::make_unique<CUdp>(true, kAnswerRoom, &adapter);
        bool ok = any->Open(INADDR_ANY, 0, INADDR_BROADCAST, htons(kPort));
        const uint16_t port = ok ? any->GetLocalPort() : 0;
        ok = ok && port != 0 && bound->Open(adapter.ip, port, INADDR_BROADCAST, htons(kPort));
        if (ok) {
            bound->SetEgress(adapter.ifIndex, adapter.ip);
            ok = bound->Send(packet, sizeof packet) == static_cast<long>(sizeof packet);
        }
        // Only a pair whose command went out whole is kept; a failing adapter is passed over and
        // the others still search.
        if (ok) {
            m_sockets.push_back(std::move(bound));
            m_sockets.push_back(std::move(any));
        }
    }
}

void CDiscovery::Receive()
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<pollfd> fds(m_sockets.size());
    uint8_t buffer[1024];
    while (std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() <
           m_waitUs) {
        // Entry i always belongs to socket i, which holds because no socket is added or removed
        // during the loop.
        for (size_t i = 0; i < m_sockets.size(); ++i)
            fds[i] = pollfd{m_sockets[i]->Handle(), POLLIN, 0};
        // The short timeout brings the loop back to the time check even when nothing arrives, so a
        // quiet run ends at most about 10 ms late.
        if (poll(fds.data(), fds.size(), 10) <= 0)
            continue;
        for (size_t i = 0; i < m_sockets.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            uint32_t fromIp = 0;
            uint16_t fromPort = 0;
            const long n = m_sockets[i]->Receive(buffer, sizeof buffer, &fromIp, &fromPort);
            if (n > 0 && HandleDatagram(*m_sockets[i], buffer, n, fromIp, fromPort))
                return;
        }
    }
}

// Returns true only when a filtered search has found its camera, which ends Receive(). The length
// tells a discovery answer from a status answer, as both carry request id 1.
bool CDiscovery::HandleDatagram(CUdp& socket, const uint8_t* data, long length, uint32_t fromIp, uint16_t fromPort)
{
    // Cameras answer from their control port; anything else is not a camera's answer.
    if (fromPort != htons(kPort))
        return false;
    const auto* adapter = static_cast<const GevAdapterAddress*>(socket.GetUserData());
    if (length == 256) {
        GevCameraRecord record;
        return parseDiscoveryAck(data, length, *adapter, record) && HandleAnswer(socket, record);
    }
    if (length == 12 || length == 8) {
        const int status = parseStatusAnswer(data, length);
        if (status < 0)
            return false;
        for (auto& record : *m_results) {
            if (record.adapterIp == adapter->ip && record.ip == fromIp) {
                record.status = static_cast<uint8_t>(status);
                break;
            }
        }
    }
    return false;
}

bool CDiscovery::HandleAnswer(CUdp& socket, const GevCameraRecord& record)
{
    if (m_filter != 0 && m_target) {
        // With both filter bits set, MAC and serial must both match. A match overwrites the target
        // with the fresh record and sends no status query.
        if ((m_filter & kFilterMac) && std::memcmp(record.mac, m_target->mac, 6) != 0)
            return false;
        if ((m_filter & kFilterSerial) && std::strncmp(record.serial, m_target->serial, 16) != 0)
            return false;
        m_results->push_back(record);
        *m_target = record;
        return true;
    }
    const uint32_t key = sortKey(record.ip);
    for (auto it = m_results->begin(); it != m_results->end(); ++it) {
        // Needs a list already in sortKey order. Equal keys do not stop the scan, so a duplicate
        // is met before the insertion point, and a different camera with the same address goes in
        // after its equals.
        if (key < sortKey(it->ip)) {
            auto inserted = m_results->insert(it, record);
            QueryDeviceStatus(socket, *inserted);
            return false;
        }
        if (record.ip == it->ip && record.mask == it->mask && record.gateway == it->gateway &&
            std::memcmp(record.mac, it->mac, 6) == 0) {
            // The same camera through another adapter: keep the adapter whose subnet holds the camera.
            const uint32_t cameraNet = record.ip & record.mask;
            if (it->adapterIp != record.adapterIp && cameraNet != (it->adapterIp & it->adapterMask) &&
                cameraNet == (record.adapterIp & record.adapterMask))
                *it = record;
            return false;
        }
    }
    m_results->push_back(record);
    QueryDeviceStatus(socket, m_results->back());
    return false;
}

// Only sends the request; the answer is picked up later by HandleDatagram(). Until then, or if
// sending fails, the record keeps kStatusNoAnswer.
void CDiscovery::QueryDeviceStatus(CUdp& socket, GevCameraRecord& record)
{
    if (socket.GetLocalIp() == 0) {
        record.status = kStatusNotAsked;
        std::printf("--> QueryDeviceStatus, lip zero:%u\n", socket.GetLocalIp());
        return;
    }
    uint8_t packet[12] = {kKey, kFlagAckRequired};
    put16(packet + 2, kReadRegCmd);
    // The payload is one 4-byte register address, and the request id 1 is the one
    // parseStatusAnswer() expects.
    put16(packet + 4, 4);
    put16(packet + 6, 1);
    put32(packet + 8, 0x0A00);
    const long sent = socket.Send(packet, sizeof packet, record.ip, htons(kPort));
    if (sent < static_cast<long>(sizeof packet))
        std::printf("--> QueryDeviceStatus, Send Error:%ld\n", sent);
}
