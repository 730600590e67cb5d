// GenCP packets as both ends read them. The input is cut into pieces that are fed, in that order, to the frame
// scanner (noise, partial frames) and to the simulated camera (commands of any form); then its bytes script a
// device's answers, checksums made right so that the host's checks of command ids, request ids, statuses,
// lengths and PENDING_ACKs are reached, while the host reads or writes a register range.
#include "internal/GenCPHost.h"

#include <gencpsim/DeviceModel.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace {

using namespace gencp;

// A line whose device answers each command with the next scripted answers.
struct ScriptedLine {
    ScriptedLine(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    std::deque<uint8_t> pending;
    FrameScanner commands{kMaxChunk + 64};

    uint8_t next() { return at < size ? data[at++] : 0; }

    void answer(const Packet& command)
    {
        const int count = 1 + next() % 3;
        for (int i = 0; i < count && at < size; ++i) {
            Packet p;
            const uint8_t kind = next();
            const uint16_t ids[] = {ReadMemAck, WriteMemAck, PendingAck, EventCmd};
            p.commandId = ids[kind % 4];
            p.flagsOrStatus = (kind & 0x10) ? static_cast<uint16_t>(0x8000 | next()) : 0;
            p.requestId = static_cast<uint16_t>(command.requestId + ((kind & 0x20) ? next() % 3 - 1 : 0));
            p.channel = (kind & 0x40) ? 1 : 0;
            size_t length = next();
            if (kind & 0x80)
                length |= static_cast<size_t>(next()) << 8;
            length = std::min(length, size - at);
            p.scd.assign(data + at, data + at + length);
            at += length;
            if (p.commandId == PendingAck && p.scd.size() >= 4)
                p.scd[3] = 0; // at most 255 ms more
            std::vector<uint8_t> bytes = Encode(p);
            if ((kind & 0x08) && !bytes.empty())
                bytes[next() % bytes.size()] ^= 0x40;
            pending.insert(pending.end(), bytes.begin(), bytes.end());
        }
    }

    VykClpSerial serial()
    {
        VykClpSerial s{};
        s.context = this;
        s.baudRate = 921600;
        s.write = [](void* context, const void* bytes, uint32_t n, uint32_t) -> int32_t {
            auto* line = static_cast<ScriptedLine*>(context);
            line->commands.Feed(static_cast<const uint8_t*>(bytes), n);
            Packet command;
            while (line->commands.Next(command))
                line->answer(command);
            return VYK_CLP_OK;
        };
        s.read = [](void* context, void* out, uint32_t n, uint32_t) -> int32_t {
            auto* line = static_cast<ScriptedLine*>(context);
            if (line->pending.empty())
                return VYK_CLP_ERR_IO; // the script is over: no waiting for time-outs
            const uint32_t count = std::min<uint32_t>(n, static_cast<uint32_t>(line->pending.size()));
            std::copy_n(line->pending.begin(), count, static_cast<uint8_t*>(out));
            line->pending.erase(line->pending.begin(), line->pending.begin() + count);
            return static_cast<int32_t>(count);
        };
        s.flush = [](void*) {};
        return s;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // Raw bytes: scanned in pieces; every packet found goes to the simulated camera.
    FrameScanner scanner(kMaxChunk + 64);
    std::unique_ptr<gencpsim::DeviceModel> camera; // made for the first packet found: it is large
    for (size_t at = 0; at < size;) {
        const size_t piece = std::min<size_t>(1 + data[at] % 64, size - at);
        scanner.Feed(data + at, piece);
        at += piece;
        Packet packet;
        while (scanner.Next(packet)) {
            if (!camera)
                camera = std::make_unique<gencpsim::DeviceModel>();
            Packet answer;
            camera->Handle(packet, answer);
            Encode(answer);
        }
    }

    // Scripted answers to a host reading or writing.
    ScriptedLine line(data + 4, size - 4);
    const VykClpSerial serial = line.serial();
    Host host(&serial);
    host.SetResponseTimeout(0);
    host.SetAttempts(1 + data[0] % 3);
    const uint32_t length = 1 + (data[1] | data[2] << 8) % 1500;
    std::vector<uint8_t> buffer(length, 0x5a);
    if (data[3] & 1)
        host.Write(0x10000, buffer.data(), length);
    else
        host.Read(0x10000, buffer.data(), length);
    return 0;
}
