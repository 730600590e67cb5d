// Build-time generator of the virtual reader's GenICam description.
//
//   vykreadersim-xmlgen <features.csv> <out-dir>
//
// Reads the feature table, lays every feature out in device memory and writes
//   <out-dir>/VykReader.xml      the GenICam description (schema 1.1)
//   <out-dir>/VykReader.zip      the same, zipped, as the device serves it through its first URL
//   <out-dir>/FeatureTable.cpp   the layout, defaults, ranges and rules for the device, plus both descriptions
// Any inconsistency in the table stops the build with a message naming the row.

#include "Condition.h"
#include "XmlText.h"
#include "MemoryMap.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vykreadersim;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what);
}

// RFC 4180 records: quoted fields may hold commas, doubled quotes and line breaks.
std::vector<std::vector<std::string>> parseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"' && field.empty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            fieldStarted = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            if (fieldStarted || !field.empty() || !row.empty()) {
                row.push_back(field);
                rows.push_back(row);
            }
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        fail("unterminated quoted field at the end of the table");
    if (fieldStarted || !field.empty() || !row.empty()) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    if (text.back() == sep)
        parts.emplace_back();
    return parts;
}

bool parseInt(const std::string& text, int64_t& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long long v =
        hex ? static_cast<long long>(std::strtoull(text.c_str(), &end, 16)) : std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    value = v;
    return true;
}

bool parseDouble(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

std::string cString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string hex(uint64_t v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

std::string num(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

struct Entry {
    std::string name;
    int64_t value = 0;
    std::string available; // condition under which the reader offers the entry (empty: always)
};

struct Feature {
    std::string name;
    std::string type;
    std::string access;
    std::string unit;
    std::string category;
    std::vector<Entry> entries;
    uint32_t address = 0;
    uint32_t length = 4;
    bool pinned = false;
    bool masked = false;
    int msb = 0, lsb = 31;
    int64_t intDefault = 0, intMin = 0, intMax = 0, intInc = 1;
    bool hasInc = false;
    double floatDefault = 0, floatMin = 0, floatMax = 0;
    std::string stringDefault;
    uint32_t pendingMs = 0;
    std::string representation; // Integer: Linear, HexNumber, IPV4Address, MACAddress
    bool isSigned = true;
    std::string available, locked, derived; // conditions of the rule engine (empty: none)
    std::string storage;                    // "", "project" or "group": kept in the reader's parameter sets
    std::string visibility;                 // Beginner (default), Expert, Guru, Invisible
    std::string sharedWith;                 // a feature whose register this one shares
    int line = 0;
};

// Names of the standard feature naming convention; everything else is the reader's own (NameSpace Custom).
const std::set<std::string> kStandardNames = {"Width",
                                              "Height",
                                              "OffsetX",
                                              "OffsetY",
                                              "SensorWidth",
                                              "SensorHeight",
                                              "WidthMax",
                                              "HeightMax",
                                              "PixelFormat",
                                              "PayloadSize",
                                              "AcquisitionMode",
                                              "AcquisitionStart",
                                              "AcquisitionStop",
                                              "AcquisitionFrameCount",
                                              "AcquisitionFrameRate",
                                              "ResultingFrameRate",
                                              "TriggerSelector",
                                              "LineSelector",
                                              "LineMode",
                                              "LineInverter",
                                              "LineStatus",
                                              "UserOutputSelector",
                                              "UserOutputValue",
                                              "TriggerMode",
                                              "TriggerSource",
                                              "TriggerSoftware",
                                              "ExposureTime",
                                              "Gain",
                                              "ChunkModeActive",
                                              "ChunkSelector",
                                              "ChunkEnable",
                                              "TLParamsLocked",
                                              "DeviceVendorName",
                                              "DeviceModelName",
                                              "DeviceVersion",
                                              "DeviceManufacturerInfo",
                                              "DeviceSerialNumber",
                                              "DeviceUserID",
                                              "DeviceFirmwareVersion",
                                              "UserSetSelector",
                                              "UserSetSave",
                                              "GevSCPSPacketSize",
                                              "GevSCPD",
                                              "GevHeartbeatTimeout",
                                              "GevCurrentIPAddress",
                                              "GevCurrentSubnetMask",
                                              "GevCurrentDefaultGateway",
                                              "GevMACAddress",
                                              "GevPersistentIPAddress",
                                              "GevPersistentSubnetMask",
                                              "GevPersistentDefaultGateway",
                                              "GevPrimaryApplicationIPAddress",
                                              "GevTimestampTickFrequency",
                                              "GevTimestampControlLatch",
                                              "GevTimestampValue",
                                              "GevStreamChannelCount",
                                              "GevMessageChannelCount"};

const std::vector<std::string> kCategoryOrder = {
    "DeviceControl",  "ImageFormatControl", "AcquisitionControl", "TriggerControl",     "DecodeControl",
    "OCRControl",     "CodeQualityControl", "AutotuneControl",    "DataProcessControl", "CommunicationControl",
    "ProjectControl", "ReaderControl",      "DigitalIOControl",   "ChunkDataControl",   "TransportLayerControl"};
const std::set<std::string> kStandardCategories = {"DeviceControl",    "ImageFormatControl", "AcquisitionControl",
                                                   "DigitalIOControl", "ChunkDataControl",   "TransportLayerControl"};

constexpr int kFamilySize = 8; // members of a "{N}" family: 1..8

class Generator {
public:
    void load(const std::string& csvPath);
    void layout();
    std::string xml() const;
    std::string table(const std::string& xml, const std::string& zip) const;

private:
    void addRow(const std::map<std::string, std::string>& row, const std::string& name, const std::string& member,
                int lineNo);
    void checkCondition(const Feature& f, const std::string& text, const char* column);
    int ruleIndex(const std::string& text) const;
    const Feature* feature(const std::string& name) const;
    void stateNodes(std::ostringstream& x, const Feature& f) const;

    std::vector<Feature> m_features;
    std::vector<std::string> m_rules; // distinct conditions in table order; rule k lives at kRuleBase + 4 k
};

void Generator::load(const std::string& csvPath)
{
    std::ifstream in(csvPath, std::ios::binary);
    if (!in)
        fail("cannot read " + csvPath);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const auto rows = parseCsv(buffer.str());
    if (rows.empty())
        fail(csvPath + " is empty");
    const std::vector<std::string>& header = rows.front();
    for (const char* column :
         {"name", "type", "access", "min", "max", "inc", "default", "unit", "entries", "category", "address", "length",
          "pending_ms", "xml", "available_when", "locked_when", "derived", "project", "visibility"}) {
        if (std::find(header.begin(), header.end(), column) == header.end())
            fail(std::string("column '") + column + "' missing in " + csvPath);
    }
    for (size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].size() != header.size())
            fail("row " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) + " fields, the header " +
                 std::to_string(header.size()));
        std::map<std::string, std::string> row;
        for (size_t c = 0; c < header.size(); ++c)
            row[header[c]] = rows[r][c];
        if (row["xml"] == "no")
            continue;
        if (row["xml"] != "yes")
            fail("row " + std::to_string(r + 1) + ": xml must be yes or no");
        const std::string& name = row["name"];
        const auto brace = name.find("{N}");
        if (brace == std::string::npos) {
            addRow(row, name, "", static_cast<int>(r + 1));
        } else {
            for (int n = 1; n <= kFamilySize; ++n)
                addRow(row, name.substr(0, brace) + std::to_string(n) + name.substr(brace + 3), std::to_string(n),
                       static_cast<int>(r + 1));
        }
    }
}

// A family member's text: "{N}" stands for the member's number.
std::string member(const std::string& text, const std::string& n)
{
    std::string out = text;
    for (auto p = out.find("{N}"); p != std::string::npos && !n.empty(); p = out.find("{N}", p + n.size()))
        out.replace(p, 3, n);
    return out;
}

void Generator::addRow(const std::map<std::string, std::string>& row, const std::string& name, const std::string& n,
                       int lineNo)
{
    auto at = [&](const char* key) -> const std::string& { return row.at(key); };
    auto bad = [&](const std::string& what) { fail("row " + std::to_string(lineNo) + " (" + name + "): " + what); };

    if (name.empty() || name.find_first_of(" \t<>&\"'") != std::string::npos)
        bad("feature names must be non-empty and free of blanks and markup characters");
    Feature f;
    f.name = name;
    f.type = at("type");
    f.access = at("access");
    f.unit = at("unit");
    f.category = at("category");
    if (std::find(kCategoryOrder.begin(), kCategoryOrder.end(), f.category) == kCategoryOrder.end())
        bad("unknown category '" + f.category + "'");
    if (f.access != "RO" && f.access != "WO" && f.access != "RW")
        bad("access must be RO, WO or RW");
    static const std::set<std::string> types = {"Integer", "Float",   "Boolean", "Enumeration",
                                                "String",  "Command", "Register"};
    if (!types.count(f.type))
        bad("unknown type '" + f.type + "'");
    f.line = lineNo;
    f.available = member(at("available_when"), n);
    f.locked = member(at("locked_when"), n);
    f.derived = member(at("derived"), n);
    f.storage = at("project");
    if (f.storage != "" && f.storage != "project" && f.storage != "group")
        bad("project must be empty, project or group");
    f.visibility = at("visibility");
    if (!f.visibility.empty() && f.visibility != "Beginner" && f.visibility != "Expert" && f.visibility != "Guru" &&
        f.visibility != "Invisible")
        bad("visibility must be Beginner, Expert, Guru or Invisible");
    if (!f.derived.empty() && (f.access != "RO" || (f.type != "Boolean" && f.type != "Integer")))
        bad("a derived value belongs to a read-only Boolean or Integer");
    if (f.type == "Command" && f.access != "WO")
        bad("commands are write-only registers");

    int64_t pending = 0;
    if (!at("pending_ms").empty() && (!parseInt(at("pending_ms"), pending) || pending < 0 || pending > 60000))
        bad("pending_ms must be 0..60000");
    f.pendingMs = static_cast<uint32_t>(pending);

    if (f.type == "String")
        f.length = 256;
    else if (f.type == "Register")
        f.length = 16;
    else if (f.type == "Float")
        f.length = 8;
    int64_t len = 0;
    if (!at("length").empty()) {
        if (!parseInt(at("length"), len) || len <= 0 || len > 4096)
            bad("bad length");
        const bool bytes = f.type == "String" || f.type == "Register";
        if (!bytes && len != 4 && len != 8)
            bad("registers of numbers are 4 or 8 bytes long");
        if (bytes && len % 4 != 0)
            bad("string and raw registers are a multiple of 4 bytes long");
        f.length = static_cast<uint32_t>(len);
    }

    const std::string& addr = at("address");
    if (!addr.empty() && addr[0] == '=') {
        f.sharedWith = addr.substr(1); // resolved by layout(), once every feature is known
    } else if (!addr.empty()) {
        std::string base = addr;
        const auto colon = addr.find(':');
        if (colon != std::string::npos) {
            base = addr.substr(0, colon);
            const auto bits = split(addr.substr(colon + 1), '-');
            int64_t msb = 0, lsb = 0;
            if (bits.size() != 2 || !parseInt(bits[0], msb) || !parseInt(bits[1], lsb) || msb < 0 || lsb > 31 ||
                msb > lsb)
                bad("masked address must read ADDRESS:MSB-LSB with big-endian bit numbers 0..31");
            if (f.type != "Integer")
                bad("only integers can live in part of a register");
            f.masked = true;
            f.msb = static_cast<int>(msb);
            f.lsb = static_cast<int>(lsb);
        }
        int64_t a = 0;
        if (!parseInt(base, a) || a < 0 || a > 0xFFFFFFFFLL || a % 4 != 0)
            bad("address must be a 4-aligned 32-bit number");
        f.address = static_cast<uint32_t>(a);
        f.pinned = true;
        if (f.address >= memmap::kBootstrapSize &&
            (f.address < memmap::kFeatureBase || f.address + f.length > memmap::kFeatureAutoBase))
            bad("pinned feature addresses lie in the bootstrap area or below the automatic feature window");
    }

    const bool bootstrap = f.pinned && f.address < memmap::kBootstrapSize;
    if (f.type == "Integer") {
        const bool wide = f.length == 8;
        f.representation = "Linear";
        if (name.find("IPAddress") != std::string::npos || name.find("SubnetMask") != std::string::npos ||
            name.find("DefaultGateway") != std::string::npos)
            f.representation = "IPV4Address";
        else if (name.find("MACAddress") != std::string::npos)
            f.representation = "MACAddress";
        f.isSigned = !bootstrap;
        if (f.isSigned) {
            f.intMin = wide ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int32_t>::min();
            f.intMax = wide ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int32_t>::max();
        } else {
            f.intMin = 0;
            f.intMax = wide ? std::numeric_limits<int64_t>::max()
                            : (f.masked ? (1LL << (f.lsb - f.msb + 1)) - 1 : 0xFFFFFFFFLL);
        }
        if (!at("min").empty() && !parseInt(at("min"), f.intMin))
            bad("min is not an integer");
        if (!at("max").empty() && !parseInt(at("max"), f.intMax))
            bad("max is not an integer");
        if (!at("inc").empty() && (!parseInt(at("inc"), f.intInc) || f.intInc <= 0))
            bad("inc is not a positive integer");
        f.hasInc = !at("inc").empty();
        if (f.intMin > f.intMax)
            bad("min above max");
        f.intDefault = std::max<int64_t>(f.intMin, std::min<int64_t>(0, f.intMax));
        if (!at("default").empty() && !parseInt(at("default"), f.intDefault))
            bad("default is not an integer");
        if (f.intDefault < f.intMin || f.intDefault > f.intMax)
            bad("default outside min..max");
    } else if (f.type == "Float") {
        f.floatMin = -1e9;
        f.floatMax = 1e9;
        if (!at("min").empty() && !parseDouble(at("min"), f.floatMin))
            bad("min is not a number");
        if (!at("max").empty() && !parseDouble(at("max"), f.floatMax))
            bad("max is not a number");
        if (f.floatMin > f.floatMax)
            bad("min above max");
        f.floatDefault = std::max(f.floatMin, std::min(0.0, f.floatMax));
        if (!at("default").empty() && !parseDouble(at("default"), f.floatDefault))
            bad("default is not a number");
        if (f.floatDefault < f.floatMin || f.floatDefault > f.floatMax)
            bad("default outside min..max");
    } else if (f.type == "Boolean") {
        const std::string& d = at("default");
        if (d == "1" || d == "true")
            f.intDefault = 1;
        else if (!d.empty() && d != "0" && d != "false")
            bad("boolean default must be 0 or 1");
    } else if (f.type == "Enumeration") {
        int64_t next = 0;
        std::set<std::string> seen;
        for (std::string item : split(at("entries"), ';')) {
            Entry e;
            const auto atSign = item.find('@');
            if (atSign != std::string::npos) {
                e.available = member(item.substr(atSign + 1), n);
                item = item.substr(0, atSign);
            }
            const auto eq = item.find('=');
            e.name = item.substr(0, eq);
            e.value = next;
            if (eq != std::string::npos && !parseInt(item.substr(eq + 1), e.value))
                bad("entry value of '" + e.name + "' is not an integer");
            if (e.name.empty() || e.name.find_first_of("<>&\"") != std::string::npos)
                bad("entry names must be non-empty and free of markup characters");
            if (!seen.insert(e.name).second)
                bad("entry '" + e.name + "' appears twice");
            next = e.value + 1;
            f.entries.push_back(e);
        }
        if (f.entries.empty())
            bad("an enumeration needs its entries");
        f.intDefault = f.entries.front().value;
        if (!at("default").empty()) {
            auto it = std::find_if(f.entries.begin(), f.entries.end(),
                                   [&](const Entry& e) { return e.name == at("default"); });
            if (it == f.entries.end())
                bad("default '" + at("default") + "' is no entry");
            f.intDefault = it->value;
        }
    } else if (f.type == "String") {
        f.stringDefault = at("default");
        if (f.stringDefault.size() >= f.length)
            bad("default does not fit the string register");
    } else if (f.type == "Command") {
        f.intDefault = name == "GevTimestampControlLatch" ? 2 : 1; // the value an execution writes
    }
    m_features.push_back(f);
}

void Generator::layout()
{
    std::set<std::string> names;
    for (const Feature& f : m_features) {
        if (!names.insert(f.name).second)
            fail("feature '" + f.name + "' appears twice");
    }
    for (const Feature& f : m_features) {
        const bool ownNode = f.type != "String" && f.type != "Register" && f.sharedWith.empty();
        if (ownNode && !names.insert(f.name + "Reg").second)
            fail("register node name '" + f.name + "Reg' collides with a feature");
    }
    // Entries are not checked against these names: aravis looks an enumeration's entries up among its own
    // children and resolves a name to the top-level node, so entries of different enumerations may share a name
    // (the reader hands out "Format 1" in many of them) and ChunkSelector may offer "Gain" beside the feature.

    uint32_t next = memmap::kFeatureAutoBase;
    std::vector<std::pair<uint32_t, uint32_t>> used; // pinned feature-window ranges
    for (Feature& f : m_features) {
        if (!f.sharedWith.empty())
            continue;
        if (f.pinned) {
            if (f.address >= memmap::kFeatureBase) {
                for (const auto& [a, l] : used) {
                    if (f.address < a + l && a < f.address + f.length)
                        fail("pinned register of " + f.name + " overlaps another one");
                }
                used.emplace_back(f.address, f.length);
            }
            continue;
        }
        f.address = next;
        next += (f.length + 3) / 4 * 4;
        if (next > memmap::kFeatureBase + memmap::kFeatureSize)
            fail("the feature window is full");
    }

    // A shared register: two views of one value (an enumeration and its number, say). Both check a written value.
    for (Feature& f : m_features) {
        if (f.sharedWith.empty())
            continue;
        const Feature* owner = feature(f.sharedWith);
        if (!owner || !owner->sharedWith.empty() || owner->type == "String" || owner->type == "Register" ||
            owner->length != f.length || f.type == "String" || f.type == "Register")
            fail("row " + std::to_string(f.line) + " (" + f.name + "): '" + f.sharedWith +
                 "' is no number register of the same length to share");
        f.address = owner->address;
    }

    // Rules: every distinct condition gets one state register, read uncached by the host.
    for (const Feature& f : m_features) {
        checkCondition(f, f.available, "available_when");
        checkCondition(f, f.locked, "locked_when");
        checkCondition(f, f.derived, "derived");
        for (const Entry& e : f.entries)
            checkCondition(f, e.available, ("entry " + e.name).c_str());
    }
    if (m_rules.size() * 4 > memmap::kFeatureAutoBase - memmap::kRuleBase)
        fail("too many rules for the rule window");
    for (const Feature& f : m_features) {
        if (f.pinned && f.address >= memmap::kRuleBase && f.address < memmap::kFeatureAutoBase)
            fail("pinned register of " + f.name + " lies in the rule window");
    }
}

const Feature* Generator::feature(const std::string& name) const
{
    for (const Feature& f : m_features) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

int Generator::ruleIndex(const std::string& text) const
{
    if (text.empty())
        return -1;
    return static_cast<int>(std::find(m_rules.begin(), m_rules.end(), text) - m_rules.begin());
}

void Generator::checkCondition(const Feature& f, const std::string& text, const char* column)
{
    if (text.empty())
        return;
    auto bad = [&](const std::string& what) {
        fail("row " + std::to_string(f.line) + " (" + f.name + "), " + column + ": " + what);
    };
    ParsedCondition parsed;
    std::string error;
    if (!parseCondition(text, parsed, error))
        bad(error);
    BoundCondition bound;
    const auto byName = [&](const std::string& name) -> const void* {
        const Feature* c = feature(name);
        return c && (c->type == "Boolean" || c->type == "Integer" || c->type == "Enumeration") ? c : nullptr;
    };
    const auto value = [&](const void* p, const std::string& text, int64_t& out) {
        const Feature& c = *static_cast<const Feature*>(p);
        if (c.type == "Enumeration") {
            for (const Entry& e : c.entries) {
                if (e.name == text) {
                    out = e.value;
                    return true;
                }
            }
            return false;
        }
        if (c.type == "Boolean" && (text == "true" || text == "false")) {
            out = text == "true";
            return true;
        }
        return parseInt(text, out);
    };
    if (!bound.bind(parsed, byName, value, error))
        bad(error);
    if (std::find(m_rules.begin(), m_rules.end(), text) == m_rules.end())
        m_rules.push_back(text);
}

std::string Generator::xml() const
{
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      << "<RegisterDescription ModelName=\"LxReader\" VendorName=\"VYK\" ToolTip=\"Virtual code reader\""
      << " StandardNameSpace=\"GEV\" SchemaMajorVersion=\"1\" SchemaMinorVersion=\"1\" SchemaSubMinorVersion=\"0\""
      << " MajorVersion=\"1\" MinorVersion=\"0\" SubMinorVersion=\"0\""
      << " ProductGuid=\"5B2C6A10-7E3D-4C1B-9A5E-0D3F6B8A1C20\" VersionGuid=\"5B2C6A10-7E3D-4C1B-9A5E-0D3F6B8A1C21\""
      << " xmlns=\"http://www.genicam.org/GenApi/Version_1_1\""
      << " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      << " xsi:schemaLocation=\"http://www.genicam.org/GenApi/Version_1_1"
      << " http://www.genicam.org/GenApi/GenApiSchema_Version_1_1.xsd\">\n";

    std::map<std::string, std::vector<const Feature*>> byCategory;
    for (const Feature& f : m_features)
        byCategory[f.category].push_back(&f);

    x << "  <Category Name=\"Root\" NameSpace=\"Standard\">\n";
    for (const std::string& c : kCategoryOrder) {
        if (byCategory.count(c))
            x << "    <pFeature>" << c << "</pFeature>\n";
    }
    x << "  </Category>\n";
    for (const std::string& c : kCategoryOrder) {
        if (!byCategory.count(c))
            continue;
        x << "  <Category Name=\"" << c << "\" NameSpace=\"" << (kStandardCategories.count(c) ? "Standard" : "Custom")
          << "\">\n";
        for (const Feature* f : byCategory[c])
            x << "    <pFeature>" << f->name << "</pFeature>\n";
        x << "  </Category>\n";
    }

    for (const Feature& f : m_features) {
        const std::string ns = kStandardNames.count(f.name) ? "Standard" : "Custom";
        const std::string reg = f.name + "Reg";
        auto registerBody = [&](std::ostringstream& out) {
            out << "    <Address>" << hex(f.address) << "</Address>\n"
                << "    <Length>" << f.length << "</Length>\n"
                << "    <AccessMode>" << f.access << "</AccessMode>\n"
                << "    <pPort>Device</pPort>\n"
                << "    <Cachable>NoCache</Cachable>\n";
        };
        if (f.type == "String" || f.type == "Register") {
            const char* node = f.type == "String" ? "StringReg" : "Register";
            x << "  <" << node << " Name=\"" << f.name << "\" NameSpace=\"" << ns << "\">\n";
            stateNodes(x, f);
            registerBody(x);
            x << "  </" << node << ">\n";
            continue;
        }
        const std::string value = f.sharedWith.empty() ? reg : f.sharedWith + "Reg";
        if (f.type == "Integer") {
            x << "  <Integer Name=\"" << f.name << "\" NameSpace=\"" << ns << "\">\n";
            stateNodes(x, f);
            x << "    <pValue>" << value << "</pValue>\n"
              << "    <Min>" << f.intMin << "</Min>\n"
              << "    <Max>" << f.intMax << "</Max>\n";
            if (f.hasInc || f.intInc != 1)
                x << "    <Inc>" << f.intInc << "</Inc>\n";
            if (!f.unit.empty())
                x << "    <Unit>" << xmlEscape(f.unit) << "</Unit>\n";
            x << "    <Representation>" << f.representation << "</Representation>\n"
              << "  </Integer>\n";
        } else if (f.type == "Float") {
            x << "  <Float Name=\"" << f.name << "\" NameSpace=\"" << ns << "\">\n";
            stateNodes(x, f);
            x << "    <pValue>" << value << "</pValue>\n"
              << "    <Min>" << num(f.floatMin) << "</Min>\n"
              << "    <Max>" << num(f.floatMax) << "</Max>\n";
            if (!f.unit.empty())
                x << "    <Unit>" << xmlEscape(f.unit) << "</Unit>\n";
            x << "    <Representation>PureNumber</Representation>\n"
              << "  </Float>\n";
        } else if (f.type == "Boolean") {
            x << "  <Boolean Name=\"" << f.name << "\" NameSpace=\"" << ns << "\">\n";
            stateNodes(x, f);
            x << "    <pValue>" << value << "</pValue>\n"
              << "    <OnValue>1</OnValue>\n"
              << "    <OffValue>0</OffValue>\n"
              << "  </Boolean>\n";
        } else if (f.type == "Enumeration") {
            x << "  <Enumeration Name=\"" << f.name << "\" NameSpace=\"" << ns << "\">\n";
            stateNodes(x, f);
            for (const Entry& e : f.entries) {
                x << "    <EnumEntry Name=\"" << xmlEscape(e.name) << "\" NameSpace=\"" << ns << "\">\n";
                if (!e.available.empty())
                    x << "      <pIsAvailable>RuleState" << ruleIndex(e.available) << "</pIsAvailable>\n";
                x << "      <Value>" << e.value << "</Value>\n"
                  << "    </EnumEntry>\n";
            }
            x << "    <pValue>" << value << "</pValue>\n"
              << "  </Enumeration>\n";
        } else if (f.type == "Command") {
            x << "  <Command Name=\"" << f.name << "\" NameSpace=\"" << ns << "\">\n";
            stateNodes(x, f);
            x << "    <pValue>" << value << "</pValue>\n"
              << "    <CommandValue>" << f.intDefault << "</CommandValue>\n"
              << "  </Command>\n";
        }

        if (!f.sharedWith.empty())
            continue;
        if (f.type == "Float") {
            x << "  <FloatReg Name=\"" << reg << "\" NameSpace=\"Custom\">\n"
              << "    <Visibility>Invisible</Visibility>\n";
            registerBody(x);
            x << "    <Endianess>BigEndian</Endianess>\n"
              << "  </FloatReg>\n";
        } else if (f.masked) {
            x << "  <MaskedIntReg Name=\"" << reg << "\" NameSpace=\"Custom\">\n"
              << "    <Visibility>Invisible</Visibility>\n";
            registerBody(x);
            x << "    <LSB>" << f.lsb << "</LSB>\n"
              << "    <MSB>" << f.msb << "</MSB>\n"
              << "    <Sign>Unsigned</Sign>\n"
              << "    <Endianess>BigEndian</Endianess>\n"
              << "  </MaskedIntReg>\n";
        } else {
            x << "  <IntReg Name=\"" << reg << "\" NameSpace=\"Custom\">\n"
              << "    <Visibility>Invisible</Visibility>\n";
            registerBody(x);
            x << "    <Sign>" << (f.type == "Integer" && f.isSigned ? "Signed" : "Unsigned") << "</Sign>\n"
              << "    <Endianess>BigEndian</Endianess>\n"
              << "  </IntReg>\n";
        }
    }
    // The rule engine's state registers: never cached, so a host sees an access mode change at its next look.
    for (size_t k = 0; k < m_rules.size(); ++k) {
        x << "  <IntReg Name=\"RuleState" << k << "\" NameSpace=\"Custom\">\n"
          << "    <ToolTip>" << xmlEscape(m_rules[k]) << "</ToolTip>\n"
          << "    <Visibility>Invisible</Visibility>\n"
          << "    <Address>" << hex(memmap::kRuleBase + 4 * k) << "</Address>\n"
          << "    <Length>4</Length>\n"
          << "    <AccessMode>RO</AccessMode>\n"
          << "    <pPort>Device</pPort>\n"
          << "    <Cachable>NoCache</Cachable>\n"
          << "    <Sign>Unsigned</Sign>\n"
          << "    <Endianess>BigEndian</Endianess>\n"
          << "  </IntReg>\n";
    }
    x << "  <Port Name=\"Device\" NameSpace=\"Standard\"/>\n"
      << "</RegisterDescription>\n";
    return x.str();
}

// Visibility and the rule references of a feature node, in the order the schema gives them.
void Generator::stateNodes(std::ostringstream& x, const Feature& f) const
{
    if (!f.visibility.empty())
        x << "    <Visibility>" << f.visibility << "</Visibility>\n";
    if (!f.available.empty())
        x << "    <pIsAvailable>RuleState" << ruleIndex(f.available) << "</pIsAvailable>\n";
    if (!f.locked.empty())
        x << "    <pIsLocked>RuleState" << ruleIndex(f.locked) << "</pIsLocked>\n";
}

void appendBytes(std::ostringstream& out, const std::string& name, const std::string& bytes)
{
    out << "const unsigned char " << name << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0)
            out << "\n";
        out << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ",";
    }
    out << "0};\n";
}

std::string Generator::table(const std::string& xml, const std::string& zip) const
{
    static const std::map<std::string, std::string> types = {
        {"Integer", "Integer"}, {"Float", "Float"},     {"Boolean", "Boolean"},  {"Enumeration", "Enumeration"},
        {"String", "String"},   {"Command", "Command"}, {"Register", "Register"}};
    std::ostringstream out;
    out << "// Generated by vykreadersim-xmlgen from features/reader-features.csv; do not edit.\n"
        << "#include \"FeatureDefs.h\"\n\nnamespace vykreadersim {\nnamespace {\n";
    for (size_t i = 0; i < m_features.size(); ++i) {
        const Feature& f = m_features[i];
        if (f.entries.empty())
            continue;
        out << "const EnumEntryDef entries" << i << "[] = {";
        for (const Entry& e : f.entries)
            out << "{" << cString(e.name) << ", " << e.value << "LL, " << ruleIndex(e.available) << "}, ";
        out << "};\n";
    }
    appendBytes(out, "xmlBytes", xml);
    appendBytes(out, "zipBytes", zip);
    out << "} // namespace\n\nconst FeatureDef kFeatures[] = {\n";
    for (size_t i = 0; i < m_features.size(); ++i) {
        const Feature& f = m_features[i];
        out << "    {" << cString(f.name) << ", FeatureType::" << types.at(f.type) << ", FeatureAccess::" << f.access
            << ", " << hex(f.address) << "u, " << f.length << "u, " << f.msb << ", " << f.lsb << ", "
            << (f.masked ? "true" : "false") << ", " << f.intDefault << "LL, " << num(f.floatDefault) << ", "
            << cString(f.stringDefault) << ", ";
        if (f.intMin == std::numeric_limits<int64_t>::min())
            out << "INT64_MIN, ";
        else
            out << f.intMin << "LL, ";
        out << f.intMax << "LL, " << f.intInc << "LL, " << num(f.floatMin) << ", " << num(f.floatMax) << ", "
            << (f.entries.empty() ? std::string("nullptr") : "entries" + std::to_string(i)) << ", " << f.entries.size()
            << "u, " << f.pendingMs << "u, " << ruleIndex(f.available) << ", " << ruleIndex(f.locked) << ", "
            << ruleIndex(f.derived) << ", ParameterStorage::"
            << (f.storage == "project" ? "Project"
                : f.storage == "group" ? "Group"
                                       : "None")
            << "},\n";
    }
    out << "};\nconst std::size_t kFeatureCount = " << m_features.size() << ";\n\nconst char* const kRules[] = {\n";
    for (const std::string& r : m_rules)
        out << "    " << cString(r) << ",\n";
    out << "    nullptr};\nconst std::size_t kRuleCount = " << m_rules.size() << ";\n\n"
        << "std::string_view readerXml()\n{\n    return {reinterpret_cast<const char*>(xmlBytes), " << xml.size()
        << "};\n}\n\n"
        << "std::string_view readerZip()\n{\n    return {reinterpret_cast<const char*>(zipBytes), " << zip.size()
        << "};\n}\n\n} // namespace vykreadersim\n";
    return out.str();
}

std::string zipped(const std::string& xml)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target)
        fail("cannot create the zip buffer");
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive)
        fail("cannot open the zip archive");
    zip_source_t* file = zip_source_buffer(archive, xml.data(), xml.size(), 0);
    if (!file || zip_file_add(archive, memmap::kXmlFileName, file, ZIP_FL_ENC_UTF_8) < 0)
        fail("cannot add the description to the zip archive");
    // A fixed time stamp keeps the archive identical from build to build.
    zip_file_set_mtime(archive, 0, 1704067200, 0);
    if (zip_close(archive) < 0)
        fail("cannot write the zip archive");
    std::string bytes;
    if (zip_source_open(target) < 0)
        fail("cannot read back the zip archive");
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_source_read(target, buf, sizeof buf)) > 0)
        bytes.append(buf, static_cast<size_t>(n));
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: vykreadersim-xmlgen <features.csv> <out-dir>\n";
        return 2;
    }
    try {
        Generator g;
        g.load(argv[1]);
        g.layout();
        const std::string out = argv[2];
        const std::string xml = g.xml();
        const std::string zip = zipped(xml);
        writeFile(out + "/" + memmap::kXmlFileName, xml);
        writeFile(out + "/" + memmap::kZipFileName, zip);
        writeFile(out + "/FeatureTable.cpp", g.table(xml, zip));
    } catch (const std::exception& e) {
        std::cerr << "vykreadersim-xmlgen: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
