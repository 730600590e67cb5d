#pragma once

#include <string>
#include <utility>
#include <vector>

namespace CLProtocol::detail {

// The port table beside the consumer: extra ports and grabber aliases.
constexpr const char* kPortTableName = "CLSerialPorts.cfg";

struct PortTable {
    bool systemPorts = true;
    std::vector<std::pair<std::string, std::string>> entries; // port id, absolute tty path; in file order
};

// Lines "<id> = <path>" or "<path>"; '#' and ';' lines are comments; "SystemPorts = no|0|false|off" hides the
// system's ports. Entries whose path is not absolute are left out.
PortTable ParsePortTable(const std::string& text);

struct PortEntry {
    std::string id;
    std::string path; // the device to open
};

// Serial ports with hardware behind them: the /dev/serial/by-id links (by name), then the devices of the tty class
// with a device link and no by-id name (by name); a ttyS device only when its UART type is not 0.
std::vector<PortEntry> ListSystemPorts(const std::string& ttyClassDir = "/sys/class/tty",
                                       const std::string& byIdDir = "/dev/serial/by-id",
                                       const std::string& devDir = "/dev");

// The system's ports (unless the table hides them), then the table's ports whose device exists.
std::vector<PortEntry> ListPorts(const std::string& installFolder);

// The device of a listed port; InvalidArgumentException for a port that is not listed.
std::string ResolvePort(const std::string& installFolder, const std::string& portId);

} // namespace CLProtocol::detail
