// The virtual reader's parsers of network input: GVCP commands (every command kind, with the reader's memory and
// privilege rules behind them) and reader discovery requests. The input is cut into datagrams from two hosts.

#include "GvcpDevice.h"
#include "ReaderDiscovery.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class NoHooks : public vykreadersim::DeviceHooks {
public:
    void featureWritten(const vykreadersim::FeatureDef&) override {}
    void controlLost() override {}
    uint64_t timestampTicks() override { return 42; }
    void resetTimestamp() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vykreadersim;
    // Each input meets a reader as it powers up, so that an input's outcome does not hang on the inputs before it
    // and nothing (the write log above all) grows over a run. The memory is copied back over one block rather
    // than made anew: a megabyte allocated and cleared per input would cost more than the input itself.
    static const DeviceMemory* const pristine = new DeviceMemory;
    static DeviceMemory* const memory = new DeviceMemory;
    *memory = *pristine;
    NoHooks hooks;
    GvcpDevice device(*memory, hooks, {2, 0, 9000});

    // Datagrams: a length byte (its top bit picks the sending host), then that many bytes.
    auto now = Clock::now();
    size_t pos = 0;
    while (pos < size) {
        const uint8_t head = data[pos++];
        const size_t length = std::min<size_t>(head & 0x7F ? (head & 0x7F) * 5u : size - pos, size - pos);
        const Endpoint source{0x7F000001, static_cast<uint16_t>(head & 0x80 ? 5000 : 6000)};
        GvcpActions actions;
        device.handle(data + pos, length, source, now, actions);
        now += std::chrono::milliseconds(head);
        device.checkHeartbeat(now);
        pos += length;
    }
    parseDiscoveryRequest(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
