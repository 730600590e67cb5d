// Datagrams as they arrive on the discovery and command sockets: DISCOVERY_ACK, status answers, register acks
// (with PENDING_ACK), and the settings file's lines.
#include "internal/GevDiscovery.h"
#include "internal/GevSettings.h"
#include "internal/GvcpCmd.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace {

class FuzzRead : public CReadRegister {
public:
    using CReadRegister::CReadRegister;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const long length = static_cast<long>(size);
    GevAdapterAddress adapter;
    adapter.ip = 0x0100007f;
    adapter.mask = 0x000000ff;
    GevCameraRecord record;
    gevnet::parseDiscoveryAck(data, length, adapter, record);
    gevnet::parseStatusAnswer(data, length);

    // Through a discovery run's handler, as if the datagram had come from a camera's control port.
    std::list<GevCameraRecord> results;
    CDiscovery discovery(&results, 0, 0, nullptr);
    CUdp socket(false, 0, &adapter);
    discovery.HandleDatagram(socket, data, length, 0x0500007f, 0x740f);

    // A register command's answer check: the socket is not open, its remote pair is 0.0.0.0:0.
    CUdp udp(false, 0, nullptr);
    FuzzRead reader(&udp, 1, 1);
    reader.CheckAck(data, length, 0, 0);

    GevNetSettings settings;
    parseGevNetSettings(std::string(reinterpret_cast<const char*>(data), size), settings);
    return 0;
}
