// The message channel: event datagrams, their retries until acknowledged.
#include "VirtualReaderImpl.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;

// Retires at most one pending event per acknowledgement, matched by the request id in bytes 6 and
// 7. An id that is not in m_events, such as a repeated acknowledgement, changes nothing and is not
// counted.
void VirtualReader::Impl::handleMessageAck(const Datagram& d)
{
    // The length test comes before the reads at offsets 2 and 6.
    if (silent() || d.length < 8)
        return;
    const uint16_t code = get16(d.data + 2);
    const uint16_t id = get16(d.data + 6);
    if (code != EventAck && code != EventDataAck)
        return; // keep-alives and anything else
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_events.begin(); it != m_events.end(); ++it) {
        if (it->requestId == id) {
            m_events.erase(it);
            ++m_stats.eventAcks;
            return;
        }
    }
}

// Builds an 8-byte header, an event head of 16 or 24 bytes, then the data. It advances
// m_eventRequestId without taking a lock itself.
std::vector<uint8_t> VirtualReader::Impl::eventDatagram(uint16_t command, uint16_t eventId,
                                                        const std::vector<uint8_t>& data, const EventOptions& o)
{
    const std::size_t head = o.extendedIds ? 24 : 16;
    std::vector<uint8_t> b(8 + head + data.size(), 0);
    b[0] = kGvcpKey;
    b[1] = static_cast<uint8_t>((o.ackRequired ? kFlagAckRequired : 0) | (o.extendedIds ? kFlagExtendedIds : 0));
    put16(b.data() + 2, command);
    // The length field leaves out the 8-byte header: 5 data bytes with short ids give 21 in a
    // datagram of 29 bytes.
    put16(b.data() + 4, static_cast<uint16_t>(head + data.size()));
    // Request ids wrap from 65535 to 1, so 0 is skipped.
    m_eventRequestId = static_cast<uint16_t>(m_eventRequestId == 0xFFFF ? 1 : m_eventRequestId + 1);
    put16(b.data() + 6, m_eventRequestId);
    uint8_t* p = b.data() + 8;
    put16(p + 2, eventId);
    put16(p + 4, o.streamChannel);
    const uint64_t ts = timestampTicks();
    if (o.extendedIds) {
        put64(p + 8, o.blockId);
        put64(p + 16, ts);
    } else {
        put16(p + 6, static_cast<uint16_t>(o.blockId));
        put64(p + 8, ts);
    }
    if (!data.empty())
        std::memcpy(p + head, data.data(), data.size());
    return b;
}

// Returns true once the datagram is handed to sendTo(); delivery shows later, in
// handleMessageAck().
bool VirtualReader::Impl::sendMessage(std::vector<uint8_t> bytes, bool ackRequired)
{
    Endpoint to;
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        to = {m_memory.reg(reg::Mcda), static_cast<uint16_t>(m_memory.reg(reg::Mcp) & 0xFFFF)};
        // An address or port of 0 means no host has opened the message channel.
        if (to.ip == 0 || to.port == 0 || silent())
            return false;
        fd = m_msgFd;
        ++m_stats.eventsSent;
        if (ackRequired && bytes.size() >= 8) {
            // Queued before the datagram goes out, so a quick acknowledgement finds its entry. The
            // wait is at least 10 ms, even when Mctt holds 0.
            m_events.push_back({Clock::now() + milliseconds(std::max<uint32_t>(10, m_memory.reg(reg::Mctt))), to, bytes,
                                get16(bytes.data() + 6), m_memory.reg(reg::Mcrc)});
        }
    }
    wake();
    sendTo(fd, bytes, to);
    return true;
}

} // namespace vykreadersim
