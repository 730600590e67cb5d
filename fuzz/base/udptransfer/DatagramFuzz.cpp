// The transfer datagram parser and the checks the server applies to a data packet before it stores anything.
// The first input byte picks the receiver's side and, for data packets, the receive state to check against.
#include "Datagram.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace QELUDP_TRANSFER;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    const uint16_t direction = (selector & 1) ? kToClient : kToServer;
    // A copy of exactly the datagram's bytes, so that any read past its end is caught.
    std::vector<uint8_t> datagram(data + 1, data + size);
    Datagram d;
    if (!parseDatagram(datagram.data(), datagram.size(), direction, d))
        return 0;
    if (d.data + d.dataSize != reinterpret_cast<const char*>(datagram.data()) + datagram.size())
        __builtin_trap();

    const uint32_t packetSize = kMinPacketSize + (selector >> 1) * 100;
    const uint64_t announced = static_cast<uint64_t>(d.field16) * ((selector >> 4) + 1);
    const uint32_t needed = static_cast<uint32_t>(announced / packetSize + (announced % packetSize ? 1 : 0));
    const bool memoryMode = selector & 0x80;
    if (dataPacketFits(d.field12, d.field16, d.dataSize, packetSize, needed, announced, memoryMode)) {
        // What the server would store: within the datagram, the announced length and (memory) the block.
        const uint64_t end = static_cast<uint64_t>(d.field12 - 1) * packetSize + d.field16;
        if (d.field16 > d.dataSize || end > announced || (memoryMode && end > kMemoryBlockSize))
            __builtin_trap();
        volatile char sink = 0;
        for (uint32_t i = 0; i < d.field16; ++i)
            sink = sink + d.data[i];
    }
    const std::string name = receivedFileName(std::string(d.data, d.dataSize));
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
        name == ".." || name.find('\0') != std::string::npos)
        __builtin_trap();

    // Building the same fields again gives the same bytes.
    char rebuilt[kDatagramBufferSize];
    if (d.dataSize <= kMaxDataPerDatagram) {
        const size_t len = buildDatagram(rebuilt, direction, d.sequence, d.command, d.kind, d.field10, d.field12,
                                         d.field16, d.data, d.dataSize);
        if (len != datagram.size() || std::memcmp(rebuilt + 2, datagram.data() + 2, len - 2) != 0)
            __builtin_trap();
    }
    return 0;
}
