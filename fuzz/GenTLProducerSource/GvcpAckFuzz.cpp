// Any datagram on the control socket: the first byte picks the command the engine waits for, the rest is the
// datagram. An accepted acknowledge must carry every byte the command reads.
#include "gev/gvcp_packet.h"

#include <cstdlib>
#include <cstring>

// Builds one acknowledge check from the input and aborts when the verdict contradicts the
// datagram's length or sender. The same bytes then go through the memory-read matcher and, if long
// enough, the discovery record builder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const uint16_t codes[] = {GVCP_READREG_ACK, GVCP_WRITEREG_ACK, GVCP_READMEM_ACK, GVCP_WRITEMEM_ACK};
    const uint16_t expected = codes[data[0] & 3];
    // Data bytes the command waits for, always a multiple of 4. A first byte of 0x0E picks READMEM
    // (0x0E & 3 = 2) and gives 4 + 3 * 4 = 16.
    const size_t needed = expected == GVCP_READMEM_ACK ? 4u + (data[0] >> 2) * 4u : 4u * (1 + (data[0] >> 6));
    const uint8_t* datagram = data + 1;
    const size_t len = size - 1;
    const uint32_t camera = 0x0100007F;

    GvcpAckHeader header;
    const bool hasHeader = ParseGvcpAckHeader(datagram, len, header);
    // Expecting the datagram's own id lets inputs get past the id comparison without guessing it.
    const uint16_t id = hasHeader ? header.ackId : 1;
    const GvcpAckResult r = ClassifyGvcpAck(datagram, len, camera, GVCP_PORT, camera, expected, id, needed);
    if (r.verdict == GvcpAckVerdict::Accepted && len < GVCP_HEADER_SIZE + needed)
        std::abort();
    if (r.verdict == GvcpAckVerdict::Pending && len < GVCP_HEADER_SIZE + 4)
        std::abort();
    if (r.verdict != GvcpAckVerdict::Ignored && !hasHeader)
        std::abort();
    // The same bytes from a neighbouring address must be ignored, however well formed they are.
    if (ClassifyGvcpAck(datagram, len, camera + 1, GVCP_PORT, camera, expected, id, needed).verdict !=
        GvcpAckVerdict::Ignored)
        std::abort();
    if (ReadMemAckMatches(datagram, len, hasHeader && len >= 12 ? GvcpGet32(datagram + 8) : 0, needed - 4)) {
        // The volatile read really touches the last byte a match vouches for, so a sanitizer sees
        // an overrun.
        volatile uint8_t last = datagram[GVCP_HEADER_SIZE + 4 + needed - 5];
        (void)last;
    }

    // The builder is given no length, so the size has to be checked before the call.
    if (len >= GVCP_DISCOVERY_ACK_SIZE) {
        GEVDiscoveryParam record;
        BuildDiscoveryRecord(datagram, 1, 2, "lo", record);
        if (strnlen(record.AdapterName, sizeof record.AdapterName) != 2)
            std::abort();
    }
    return 0;
}
