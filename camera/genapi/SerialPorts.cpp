/*
 * Lists the serial ports a caller may use and turns a port id back into a device path. ResolvePort
 * searches the list from ListPorts, which reads the port table in the install folder, puts the
 * system's ports first unless the table switches them off, and then adds the table entries whose
 * path exists. Nothing is kept between calls, so each lookup reads the table and the directories
 * again and sees devices that came or went.
 */
#include "internal/SerialPorts.h"

#include <genapi/GCBase.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace CLProtocol::detail {

namespace fs = std::filesystem;

namespace {

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string readFirstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return trim(line);
}

std::vector<std::string> sortedNames(const fs::path& dir)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload a directory that is missing or cannot be opened gives an empty
    // range instead of an exception.
    for (const auto& entry : fs::directory_iterator(dir, error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting keeps the port list stable between calls.
    std::sort(names.begin(), names.end());
    return names;
}

bool pathExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

} // namespace

// A line is "id = path", or a bare path that is its own id: "cam = /dev/ttyUSB0" gives the id cam,
// "/dev/ttyUSB0" alone gives that text twice. The id systemports, in any case, sets the flag
// instead of adding an entry, and the last such line wins.
PortTable ParsePortTable(const std::string& text)
{
    PortTable table;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        const size_t equals = line.find('=');
        std::string id = trim(line.substr(0, equals));
        const std::string path = equals == std::string::npos ? id : trim(line.substr(equals + 1));
        if (lower(id) == "systemports") {
            const std::string value = lower(path);
            table.systemPorts = !(value == "no" || value == "0" || value == "false" || value == "off");
            continue;
        }
        if (id.empty() || path.empty() || path[0] != '/')
            continue;
        table.entries.emplace_back(std::move(id), path);
    }
    return table;
}

std::vector<PortEntry> ListSystemPorts(const std::string& ttyClassDir, const std::string& byIdDir,
                                       const std::string& devDir)
{
    std::vector<PortEntry> ports;
    std::set<std::string> named; // devices that have a by-id name
    for (const std::string& name : sortedNames(byIdDir)) {
        const fs::path link = fs::path(byIdDir) / name;
        std::error_code error;
        // Resolving fails for a link whose device is gone, which drops the stale name.
        const fs::path target = fs::canonical(link, error);
        if (error)
            continue;
        named.insert(target.string());
        ports.push_back({link.string(), link.string()});
    }
    for (const std::string& name : sortedNames(ttyClassDir)) {
        const fs::path entry = fs::path(ttyClassDir) / name;
        // Virtual terminals and pseudo terminals have no device behind them.
        if (!pathExists(entry / "device"))
            continue;
        // The 8250 driver makes ttyS devices for every possible port; type 0 means no UART answered.
        if (name.rfind("ttyS", 0) == 0) {
            // A missing type file reads as an empty line and drops the port too.
            const std::string type = readFirstLine(entry / "type");
            if (type.empty() || type == "0")
                continue;
        }
        const fs::path device = fs::path(devDir) / name;
        if (!pathExists(device))
            continue;
        std::error_code error;
        const fs::path canonical = fs::canonical(device, error);
        // Both sides are resolved paths: a by-id link that leads to /dev/ttyUSB0 suppresses
        // ttyUSB0 here, so a device is not offered twice.
        if (named.count(error ? device.string() : canonical.string()))
            continue;
        ports.push_back({device.string(), device.string()});
    }
    return ports;
}

std::vector<PortEntry> ListPorts(const std::string& installFolder)
{
    std::ifstream in(fs::path(installFolder) / kPortTableName);
    std::stringstream text;
    // A missing table is no error: the empty text parses to a PortTable with no entries and its
    // default flag.
    if (in)
        text << in.rdbuf();
    const PortTable table = ParsePortTable(text.str());
    std::vector<PortEntry> ports;
    if (table.systemPorts)
        ports = ListSystemPorts();
    for (const auto& [id, path] : table.entries)
        if (pathExists(path))
            ports.push_back({id, path});
    return ports;
}

// The first match wins, so a system port hides a table entry with the same id. A path that is not
// listed is refused even if the device exists.
std::string ResolvePort(const std::string& installFolder, const std::string& portId)
{
    for (const PortEntry& port : ListPorts(installFolder))
        if (port.id == portId)
            return port.path;
    throw GenICam::InvalidArgumentException(("Serial port '" + portId + "' is not a listed port").c_str(),
                                            "SerialPorts", __LINE__);
}

} // namespace CLProtocol::detail
