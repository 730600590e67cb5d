/*
 * Gives GenApi tests a device that lives in memory and a node map bound to it. A test passes node
 * XML to LoadedMap, which wraps it with describe, loads it and connects the map's "Device" port to
 * its MemoryPort. Node accesses then arrive at Read and Write, while the test sets up and inspects
 * the same bytes through poke and peek, which touch neither the counters nor the failure switches.
 * One mutex guards the bytes on both paths.
 */
#pragma once

// A port over a block of memory, as a device's register space; counts accesses and can be told to fail.

#include <genapi/GenApi.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace genapitest {

class MemoryPort : public GenApi::CPortImpl {
public:
    explicit MemoryPort(size_t size = 0x10000) : m_memory(size, 0) {}

    void Read(void* buffer, int64_t address, int64_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted before the failure switch and the range check, so attempts that throw are
        // included.
        ++reads;
        if (failReads)
            fail("Read", address);
        check(address, length);
        std::memcpy(buffer, m_memory.data() + address, static_cast<size_t>(length));
    }

    void Write(const void* buffer, int64_t address, int64_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++writes;
        if (failWrites)
            fail("Write", address);
        // The check must come before the copy: a rejected write leaves the memory untouched.
        check(address, length);
        std::memcpy(m_memory.data() + address, buffer, static_cast<size_t>(length));
    }

    void poke(size_t address, const std::vector<uint8_t>& bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::memcpy(m_memory.data() + address, bytes.data(), bytes.size());
    }
    std::vector<uint8_t> peek(size_t address, size_t length)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Braces with two iterators select the vector's range constructor, so the caller gets its
        // own copy, made while the lock is held.
        return {m_memory.begin() + address, m_memory.begin() + address + length};
    }
    void pokeU32BE(size_t address, uint32_t v)
    {
        // The narrowing casts keep the low eight bits of each shift: 0x01020304 is stored as 1, 2,
        // 3, 4.
        poke(address, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
    void pokeU32LE(size_t address, uint32_t v)
    {
        poke(address, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    }
    uint32_t peekU32BE(size_t address)
    {
        auto b = peek(address, 4);
        // Each byte is widened to uint32_t before its shift; left as a promoted int, a top byte of
        // 0x80 or more would be shifted into the sign bit.
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }
    uint32_t peekU32LE(size_t address)
    {
        auto b = peek(address, 4);
        return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
    }

    std::atomic<int> reads{0};
    std::atomic<int> writes{0};
    // Atomic, so a test can flip it without taking the port's lock; the next Read sees it.
    std::atomic<bool> failReads{false};
    std::atomic<bool> failWrites{false};

private:
    // The message a transport port raises (see the module port of the consumer).
    [[noreturn]] static void fail(const char* what, int64_t address)
    {
        char text[256];
        // The address is printed in hex, so a failed read at 0x100 gives "Read address 0x100
        // failure".
        std::snprintf(text, sizeof text, "%s address %#x failure", what, static_cast<unsigned>(address));
        throw GenICam::GenericException(text, "CtiPort", 51);
    }
    void check(int64_t address, int64_t length) const
    {
        // The end is exclusive: with the default 0x10000 bytes, four bytes at 0xfffc end exactly
        // at the size and pass, while five throw.
        if (address < 0 || length < 0 || static_cast<size_t>(address + length) > m_memory.size())
            throw GenICam::OutOfRangeException("address outside the memory", "MemoryPort", __LINE__);
    }

    std::mutex m_mutex;
    std::vector<uint8_t> m_memory;
};

// A register description with the given nodes and a port node "Device".
inline std::string describe(const std::string& nodes, int schemaMinor = 1)
{
    // The literal opens directly with the XML declaration, because nothing may precede it in a
    // document. The nodes go in unescaped, so they must be well-formed XML.
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="Fixture" VendorName="Qel" ToolTip="fixture" StandardNameSpace="None"
    SchemaMajorVersion="1" SchemaMinorVersion=")") +
           std::to_string(schemaMinor) +
           R"(" SchemaSubMinorVersion="0" MajorVersion="1" MinorVersion="0" SubMinorVersion="0"
    ProductGuid="11111111-2222-3333-4444-555555555555" VersionGuid="11111111-2222-3333-4444-666666666666"
    xmlns="http://www.genicam.org/GenApi/Version_1_1">
)" + nodes +
           R"(
<Port Name="Device" NameSpace="Standard"/>
</RegisterDescription>
)";
}

// A loaded node map with its memory port connected.
struct LoadedMap {
    explicit LoadedMap(const std::string& nodes, int schemaMinor = 1)
    {
        // The description has to be loaded before connecting, since the port node named "Device"
        // exists only once the XML is parsed.
        ref._LoadXMLFromString(describe(nodes, schemaMinor));
        if (!ref._Connect(&port, "Device"))
            throw std::runtime_error("no port node");
    }
    GenApi::INodeMap& map() { return *ref._GetNodeMap(); }
    GenApi::INode* node(const char* name) { return ref._GetNode(name); }

    // Declared before ref so that it is destroyed after it: the node map is connected to this
    // object's address.
    MemoryPort port;
    GenApi::CNodeMapRef ref;
};

} // namespace genapitest

namespace genapitest {

// Image-format nodes that several tests share: a read-only sensor width, an offset, and a width whose
// maximum is a formula over both (so writing the offset changes the width's range).
inline const std::string kImageFormatNodes = R"(
<IntReg Name="SensorWidth"><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<IntReg Name="OffsetXReg"><Address>0x4</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<IntReg Name="WidthReg"><Address>0x8</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<Integer Name="OffsetX"><pValue>OffsetXReg</pValue><Min>0</Min><Max>1000</Max><Inc>4</Inc></Integer>
<IntSwissKnife Name="WidthMax"><pVariable Name="S">SensorWidth</pVariable><pVariable Name="O">OffsetXReg</pVariable>
  <Formula>S-O</Formula></IntSwissKnife>
<Integer Name="Width"><pValue>WidthReg</pValue><Min>2</Min><pMax>WidthMax</pMax><Inc>4</Inc></Integer>
)";

} // namespace genapitest
