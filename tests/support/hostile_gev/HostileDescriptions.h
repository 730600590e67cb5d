#pragma once

// GenICam descriptions that cost a careless loader minutes and gigabytes, written to a file for the hostile test
// device to serve (--xml), or their nodes for a description of another device. Each is well formed: only its size
// or shape is hostile.

#include <cstdio>
#include <string>

namespace hostilegev {

inline std::string describe(const std::string& nodes)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="HG-1" VendorName="HostileGev" ToolTip="hostile device" StandardNameSpace="None"
    SchemaMajorVersion="1" SchemaMinorVersion="1" SchemaSubMinorVersion="0" MajorVersion="1" MinorVersion="0"
    SubMinorVersion="0" ProductGuid="11111111-2222-3333-4444-555555555555"
    VersionGuid="11111111-2222-3333-4444-777777777777" xmlns="http://www.genicam.org/GenApi/Version_1_1">
)" + nodes +
           R"(
<Port Name="Device" NameSpace="Standard"/>
</RegisterDescription>
)";
}

inline std::string intReg(const std::string& name, const std::string& length)
{
    return "<IntReg Name=\"" + name + "\"><Address>0x0</Address>" + length +
           "<AccessMode>RO</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess>"
           "</IntReg>\n";
}

// The nodes of one enumeration with this many entries (and of the register it reads).
inline std::string enumerationNodes(int entries)
{
    std::string nodes = "<Enumeration Name=\"Mode\"><pValue>R0</pValue>\n";
    for (int i = 0; i < entries; ++i)
        nodes +=
            "<EnumEntry Name=\"E" + std::to_string(i) + "\"><Value>" + std::to_string(i) + "</Value></EnumEntry>\n";
    return nodes + "</Enumeration>\n" + intReg("R0", "<Length>4</Length>");
}

inline std::string enumeration(int entries)
{
    return describe(enumerationNodes(entries));
}

// Integer registers R0 .. R(count-1), each taking its length from the one before.
inline std::string lengthChainNodes(int count)
{
    std::string nodes = intReg("R0", "<Length>4</Length>");
    for (int i = 1; i < count; ++i)
        nodes += intReg("R" + std::to_string(i), "<pLength>R" + std::to_string(i - 1) + "</pLength>");
    return nodes;
}

inline std::string lengthChain(int count)
{
    return describe(lengthChainNodes(count));
}

// This many plain integer nodes.
inline std::string integerNodes(int count)
{
    std::string nodes;
    nodes.reserve(static_cast<size_t>(count) * 48);
    for (int i = 0; i < count; ++i)
        nodes += "<Integer Name=\"I" + std::to_string(i) + "\"><Value>" + std::to_string(i) + "</Value></Integer>\n";
    return nodes;
}

inline std::string integers(int count)
{
    return describe(integerNodes(count));
}

// A harmless description of about this many bytes, the size of a real reader's: registers with long tool tips.
inline std::string ofSize(size_t bytes)
{
    const std::string tip(400, 't');
    std::string nodes;
    for (int i = 0; nodes.size() < bytes; ++i)
        nodes += "<IntReg Name=\"R" + std::to_string(i) + "\"><ToolTip>" + tip +
                 "</ToolTip><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>"
                 "<Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n";
    return describe(nodes);
}

// A lattice just inside every bound: eleven formula nodes G0 .. G10, each adding the one before to itself, and
// `features` features F0 .. each adding G10 to itself, listed 8,000 to a category under "Root". Walked without
// reuse, each feature's evaluation runs 4,095 node evaluations, just under the most one may run, 2,048 of them of
// G0. G0 is the constant 1, or with a register address an uncached 4-byte register there.
inline std::string doublingNodes(int features, long leafRegister = -1)
{
    constexpr int kPerCategory = 8000;
    std::string nodes = "<Category Name=\"Root\">";
    for (int c = 0; c * kPerCategory < features; ++c)
        nodes += "<pFeature>C" + std::to_string(c) + "</pFeature>";
    nodes += "</Category>\n";
    for (int c = 0; c * kPerCategory < features; ++c) {
        nodes += "<Category Name=\"C" + std::to_string(c) + "\">";
        for (int f = c * kPerCategory; f < features && f < (c + 1) * kPerCategory; ++f)
            nodes += "<pFeature>F" + std::to_string(f) + "</pFeature>";
        nodes += "</Category>\n";
    }
    if (leafRegister < 0) {
        nodes += "<SwissKnife Name=\"G0\"><Formula>1</Formula></SwissKnife>\n";
    } else {
        char address[32];
        std::snprintf(address, sizeof address, "0x%lX", static_cast<unsigned long>(leafRegister));
        nodes += std::string("<IntReg Name=\"G0\"><Address>") + address +
                 "</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>"
                 "<Cachable>NoCache</Cachable><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n";
    }
    const auto sum = [](const std::string& name, const std::string& of) {
        return "<SwissKnife Name=\"" + name + "\"><pVariable Name=\"A\">" + of + "</pVariable><pVariable Name=\"B\">" +
               of + "</pVariable><Formula>A+B</Formula></SwissKnife>\n";
    };
    for (int i = 1; i <= 10; ++i)
        nodes += sum("G" + std::to_string(i), "G" + std::to_string(i - 1));
    for (int f = 0; f < features; ++f)
        nodes += sum("F" + std::to_string(f), "G10");
    return nodes;
}

inline std::string doubling(int features, long leafRegister = -1)
{
    return describe(doublingNodes(features, leafRegister));
}

inline bool writeFile(const std::string& path, const std::string& content)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    return std::fclose(file) == 0 && written;
}

} // namespace hostilegev
