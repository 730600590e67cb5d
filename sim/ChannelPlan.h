#pragma once

#include "CaptureControl.h"
#include "CommandMatcher.h"
#include "DeviceMemory.h"
#include "GvcpDevice.h"
#include "OutputFormat.h"
#include "Records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vykreadersim {

// What a command received on a channel makes the reader do.
struct CommandAction {
    enum class Kind { Start, StoreImage, Stop, Reply } kind = Kind::Start;
    std::string reply; // Reply: the bytes sent back on the same channel
    bool operator==(const CommandAction& o) const { return kind == o.kind && reply == o.reply; }
};

struct Heartbeat {
    std::string bytes;
    uint32_t intervalMs = 1000;
    bool operator==(const Heartbeat& o) const { return bytes == o.bytes && intervalMs == o.intervalMs; }
};

// Everything one socket, connection or line does: the commands it listens for (a pattern's id indexes `actions`),
// the output format of the results it carries (0: none), its heartbeats and whether it carries the CSV push.
struct ChannelRoles {
    std::vector<CommandPattern> patterns;
    std::vector<CommandAction> actions;
    int outputFormat = 0;
    std::vector<Heartbeat> heartbeats;
    bool csv = false;

    void listen(const std::vector<uint8_t>& command, bool fuzzy, CommandAction action);
    bool sameCommands(const ChannelRoles& o) const;
};

// The receive path of a channel: the actions one arrival asks for, in order (commands that name no action are
// ignored).
std::vector<CommandAction> actionsIn(const ChannelRoles& roles, CommandStream& rx, const uint8_t* data,
                                     std::size_t length);

struct SerialSettings {
    uint32_t baud = 115200;
    uint32_t dataBits = 8;
    char parity = 'N'; // N, O, E
    uint32_t stopBits = 1;
    enum class Flow { None, Hardware, Software } flow = Flow::None;
    bool operator==(const SerialSettings& o) const
    {
        return baud == o.baud && dataBits == o.dataBits && parity == o.parity && stopBits == o.stopBits &&
               flow == o.flow;
    }
};

struct CsvInfo {
    std::string savePath, fileName, sendCondition;
    bool dated = false;
    std::vector<std::string> keys; // of the enabled fields, in the reader's field order
    GradingSwitches grading;       // the quality grade is sent only for a code a standard graded
};

// The reader's channels as its features configure them: which sockets, connections and lines it keeps and what each
// does. Trigger inputs and result outputs that name the same port or server share one socket or connection.
struct ChannelPlan {
    std::map<uint16_t, ChannelRoles> tcpServers;      // listening on the reader's address
    std::map<Endpoint, ChannelRoles> tcpClients;      // connections the reader makes
    std::map<uint16_t, ChannelRoles> udpPorts;        // datagrams the reader listens for
    std::vector<std::pair<Endpoint, int>> udpTargets; // output format per target
    std::optional<ChannelRoles> serial;
    SerialSettings serialSettings;
    std::optional<CsvInfo> csvInfo; // the CSV push runs (its connection is in tcpClients with `csv`)
    uint32_t autoTriggerMs = 0;     // 0: no auto trigger
    std::string triggerSource;      // InputTriggerSource while the input trigger mode is not "None", else empty
    CaptureControl::Settings capture;
};

// Reads the plan from the reader's features. `csvPort` is where the CSV push connects (1355 on a real host).
ChannelPlan planChannels(const DeviceMemory& memory, uint16_t csvPort);

// Result processing and the output formats, read when a cycle goes out.
ResultProcessing readProcessing(const DeviceMemory& memory);
OutputFormatSettings readOutputFormat(const DeviceMemory& memory, int format);

// Typed feature values by name (the table and the code belong together: an unknown name is a build fault).
int64_t featureInt(const DeviceMemory& memory, const char* name);
bool featureBool(const DeviceMemory& memory, const char* name);
std::string featureText(const DeviceMemory& memory, const char* name);
std::string featureEntry(const DeviceMemory& memory, const char* name);

} // namespace vykreadersim
