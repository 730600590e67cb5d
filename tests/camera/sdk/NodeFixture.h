/*
 * Builds a GenApi node map from XML text and fills the memory behind it with known values. intReg
 * writes one register node, fixtureNodes joins the features with the registers they name, and
 * FixtureMap loads the result and then pokes the start values. Tests reach the same data from two
 * sides: through nodes, and by address through the port. The addresses in the XML, in the
 * constructor and in the tests therefore have to agree. A poke goes past the nodes, so a map that
 * has already been read may need InvalidateNodes before it shows the new value.
 */
#pragma once

// A node map of reader-like features over a memory port, shared by the node-access, device and parameter-file
// tests: every value kind, a selector, legacy names, nodes that change availability, network-identity
// representations and a user set.

#include "MemoryPort.h"

#include <string>

namespace sdktest {

// Makes a four-byte unsigned little-endian register, the layout that pokeU32LE and peekU32LE work
// on. Pass RO for a register that nodes must not write; the port's poke can still fill it.
inline std::string intReg(const char* name, unsigned address, const char* access = "RW")
{
    char text[512];
    // snprintf stops at 512 bytes and would cut a longer element into broken XML. The fixed part
    // takes under 200 characters, which leaves ample room for a name.
    std::snprintf(text, sizeof text,
                  "<IntReg Name=\"%s\"><Address>0x%x</Address><Length>4</Length><AccessMode>%s</AccessMode>"
                  "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n",
                  name, address, access);
    return text;
}

// The features come first and refer by name to registers appended after them, so a reference may
// point forward but the name has to match exactly. A new feature on a register of its own needs
// that register here and, for a start value other than 0, a poke in FixtureMap.
inline std::string fixtureNodes()
{
    // Several nodes depend on others. WidthMax is the sensor width minus the offset: 1280 - 200 =
    // 1080. GainAddress turns the selector into an address: entry 2 gives 0x300 + 2 * 8 = 0x310.
    // GuardAvailable and ColourAllowed are bits 0 and 1 of the one word at 0x134, so poking 1
    // there opens Guarded but leaves RGB8 unavailable. Width stands in two categories, so a walk
    // over the tree meets it twice.
    std::string x = R"(
<Category Name="Root" NameSpace="Standard">
  <pFeature>ImageFormatControl</pFeature><pFeature>AcquisitionControl</pFeature><pFeature>DeviceControl</pFeature>
  <pFeature>TransportLayerControl</pFeature><pFeature>UserSetControl</pFeature></Category>
<Category Name="ImageFormatControl" NameSpace="Standard">
  <pFeature>SensorWidth</pFeature><pFeature>Width</pFeature><pFeature>Height</pFeature><pFeature>OffsetX</pFeature>
  <pFeature>OffsetY</pFeature><pFeature>PixelFormat</pFeature><pFeature>GainSelector</pFeature>
  <pFeature>Gain</pFeature><pFeature>Hidden</pFeature></Category>
<Category Name="AcquisitionControl" NameSpace="Standard">
  <pFeature>ExposureTimeAbs</pFeature><pFeature>TriggerDelayRaw</pFeature><pFeature>AcquisitionStart</pFeature>
  <pFeature>ReverseX</pFeature><pFeature>Guarded</pFeature><pFeature>Width</pFeature></Category>
<Category Name="DeviceControl" NameSpace="Standard">
  <pFeature>DeviceUserID</pFeature><pFeature>DeviceSerialNumber</pFeature><pFeature>FtpPassword</pFeature>
  <pFeature>Mode</pFeature><pFeature>NoEntry</pFeature></Category>
<Category Name="TransportLayerControl" NameSpace="Standard">
  <pFeature>GevCurrentIPAddress</pFeature><pFeature>GevMACAddress</pFeature><pFeature>GevSCPSPacketSize</pFeature>
  <pFeature>GevPersistentIPAddress</pFeature><pFeature>TestHex</pFeature><pFeature>DataRegister</pFeature>
</Category>
<Category Name="UserSetControl" NameSpace="Standard">
  <pFeature>UserSetSelector</pFeature><pFeature>UserSetSave</pFeature></Category>

<Integer Name="SensorWidth" NameSpace="Standard"><pValue>SensorWidthReg</pValue></Integer>
<Integer Name="Width" NameSpace="Standard"><Description>Width of the image in pixels.</Description>
  <pValue>WidthReg</pValue><Min>16</Min><pMax>WidthMax</pMax><Inc>4</Inc></Integer>
<IntSwissKnife Name="WidthMax"><pVariable Name="S">SensorWidthReg</pVariable><pVariable Name="O">OffsetXReg</pVariable>
  <Formula>S-O</Formula></IntSwissKnife>
<Integer Name="Height" NameSpace="Standard"><pValue>HeightReg</pValue><Min>1</Min><Max>1024</Max></Integer>
<Integer Name="OffsetX" NameSpace="Standard"><pValue>OffsetXReg</pValue><Min>0</Min><Max>1024</Max></Integer>
<Integer Name="OffsetY" NameSpace="Standard"><pValue>OffsetYReg</pValue><Min>0</Min><Max>1024</Max></Integer>
<Enumeration Name="PixelFormat" NameSpace="Standard">
  <EnumEntry Name="Mono8"><Value>17301505</Value></EnumEntry>
  <EnumEntry Name="BayerRG8"><Value>17301513</Value></EnumEntry>
  <EnumEntry Name="RGB8"><pIsAvailable>ColourAllowed</pIsAvailable><Value>35127316</Value></EnumEntry>
  <pValue>PixelFormatReg</pValue></Enumeration>
<Enumeration Name="GainSelector" NameSpace="Standard">
  <EnumEntry Name="All"><Value>0</Value></EnumEntry>
  <EnumEntry Name="Red"><Value>1</Value></EnumEntry>
  <EnumEntry Name="Blue"><Value>2</Value></EnumEntry>
  <pValue>GainSelectorReg</pValue><pSelected>Gain</pSelected></Enumeration>
<IntSwissKnife Name="GainAddress"><pVariable Name="S">GainSelectorReg</pVariable><Formula>0x300 + S*8</Formula>
</IntSwissKnife>
<FloatReg Name="Gain" NameSpace="Standard"><pAddress>GainAddress</pAddress><Length>8</Length>
  <AccessMode>RW</AccessMode><pPort>Device</pPort><Endianess>LittleEndian</Endianess></FloatReg>
<Integer Name="Hidden"><Visibility>Invisible</Visibility><pValue>HiddenReg</pValue></Integer>

<Float Name="ExposureTimeAbs"><pValue>ExposureReg</pValue><Min>10</Min><Max>100000</Max><Inc>0.5</Inc></Float>
<FloatReg Name="ExposureReg"><Address>0x120</Address><Length>8</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Endianess>LittleEndian</Endianess></FloatReg>
<Integer Name="TriggerDelayRaw"><pValue>TriggerDelayReg</pValue></Integer>
<Command Name="AcquisitionStart" NameSpace="Standard"><pValue>StartReg</pValue><CommandValue>1</CommandValue>
</Command>
<Boolean Name="ReverseX" NameSpace="Standard"><pValue>ReverseReg</pValue><OnValue>1</OnValue><OffValue>0</OffValue>
</Boolean>
<Integer Name="Guarded"><pIsAvailable>GuardAvailable</pIsAvailable><pValue>GuardedReg</pValue></Integer>
<MaskedIntReg Name="GuardAvailable"><Address>0x134</Address><Length>4</Length><AccessMode>RO</AccessMode>
  <pPort>Device</pPort><Bit>0</Bit><Endianess>LittleEndian</Endianess></MaskedIntReg>
<MaskedIntReg Name="ColourAllowed"><Address>0x134</Address><Length>4</Length><AccessMode>RO</AccessMode>
  <pPort>Device</pPort><Bit>1</Bit><Endianess>LittleEndian</Endianess></MaskedIntReg>

<StringReg Name="DeviceUserID" NameSpace="Standard"><Address>0x200</Address><Length>16</Length>
  <AccessMode>RW</AccessMode><pPort>Device</pPort></StringReg>
<StringReg Name="DeviceSerialNumber" NameSpace="Standard"><Address>0x210</Address><Length>16</Length>
  <AccessMode>RO</AccessMode><pPort>Device</pPort></StringReg>
<StringReg Name="FtpPassword"><Address>0x220</Address><Length>16</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort></StringReg>
<StringReg Name="LongText"><Address>0x1000</Address><Length>2048</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort></StringReg>
<Enumeration Name="Mode"><EnumEntry Name="Slow"><Value>0</Value></EnumEntry>
  <EnumEntry Name="Fast"><Value>1</Value></EnumEntry><pValue>ModeReg</pValue></Enumeration>
<Enumeration Name="NoEntry"><EnumEntry Name="Zero"><Value>0</Value></EnumEntry>
  <EnumEntry Name="One"><Value>1</Value></EnumEntry><pValue>NoEntryReg</pValue></Enumeration>

<IntReg Name="GevCurrentIPAddress"><Address>0x160</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  <Representation>IPV4Address</Representation></IntReg>
<IntReg Name="GevMACAddress"><Address>0x168</Address><Length>8</Length><AccessMode>RO</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  <Representation>MACAddress</Representation></IntReg>
<Integer Name="GevSCPSPacketSize"><pValue>PacketSizeReg</pValue><Min>576</Min><Max>9000</Max>
  <Representation>Linear</Representation></Integer>
<IntReg Name="GevPersistentIPAddress"><Address>0x174</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  <Representation>IPV4Address</Representation></IntReg>
<IntReg Name="TestHex"><Address>0x178</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>
  <Representation>HexNumber</Representation></IntReg>
<Register Name="DataRegister"><Address>0x400</Address><Length>8</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort></Register>

<Enumeration Name="UserSetSelector" NameSpace="Standard">
  <EnumEntry Name="Default"><Value>0</Value></EnumEntry>
  <EnumEntry Name="UserSet1"><Value>1</Value></EnumEntry>
  <pValue>UserSetSelectorReg</pValue></Enumeration>
<Command Name="UserSetSave" NameSpace="Standard"><pValue>UserSetSaveReg</pValue><CommandValue>1</CommandValue>
</Command>
)";
    // Read-only for nodes, so the sensor width changes by a poke alone. WidthMax reads this
    // register directly.
    x += intReg("SensorWidthReg", 0x100, "RO");
    x += intReg("WidthReg", 0x104);
    x += intReg("HeightReg", 0x108);
    // WidthMax reads this register as well, so a write to OffsetX changes the range of Width.
    x += intReg("OffsetXReg", 0x10C);
    x += intReg("OffsetYReg", 0x110);
    x += intReg("PixelFormatReg", 0x114);
    // Shared by GainSelector and GainAddress: writing it moves Gain to another address without
    // touching the stored gains.
    x += intReg("GainSelectorReg", 0x118);
    x += intReg("HiddenReg", 0x11C);
    x += intReg("TriggerDelayReg", 0x128);
    // Running the command leaves its CommandValue, 1, in this register, where a test can see it.
    x += intReg("StartReg", 0x12C);
    x += intReg("ReverseReg", 0x130);
    x += intReg("GuardedReg", 0x138);
    x += intReg("ModeReg", 0x13C);
    x += intReg("NoEntryReg", 0x140);
    x += intReg("PacketSizeReg", 0x170);
    x += intReg("UserSetSelectorReg", 0x17C);
    // Holds 1 once UserSetSave has run, which is how a test tells a saved user set from an unsaved
    // one.
    x += intReg("UserSetSaveReg", 0x180);
    x += intReg("SpareReg", 0x190); // read by nothing, in no category
    return x;
}

// The fixture's map with its registers at their start values.
struct FixtureMap : genapitest::LoadedMap {
    // The base class loads the nodes first, and the pokes then go straight to memory, past ranges
    // and access modes. That is how the read-only registers get their values. The tests count on
    // registers not set here, such as the offsets, the selectors and the word at 0x134, reading 0.
    FixtureMap() : genapitest::LoadedMap(fixtureNodes())
    {
        port.pokeU32LE(0x100, 1280); // SensorWidth
        port.pokeU32LE(0x104, 640);  // Width
        port.pokeU32LE(0x108, 480);  // Height
        // 0x01080001 is 17301505, the value of the Mono8 entry.
        port.pokeU32LE(0x114, 0x01080001);
        port.pokeU32LE(0x128, 25);         // TriggerDelayRaw
        port.pokeU32LE(0x13C, 1);          // Mode Fast
        port.pokeU32LE(0x140, 7);          // NoEntry: no entry has 7
        port.pokeU32LE(0x160, 0xC0A8010A); // 192.168.1.10
        // Lowest byte first: the eight bytes make 0x001122AABBCC.
        port.poke(0x168, {0xCC, 0xBB, 0xAA, 0x22, 0x11, 0x00, 0, 0});
        port.pokeU32LE(0x170, 1500);
        port.pokeU32LE(0x174, 0x0A000001);
        port.pokeU32LE(0x178, 0xBEEF);
        port.poke(0x210, {'S', 'N', '4', '2'});
        setDouble(0x120, 5000.0);
        // One gain per selector entry, eight bytes apart: All, Red, Blue. The values differ, so a
        // read through the wrong entry shows.
        setDouble(0x300, 1.5);
        setDouble(0x308, 2.5);
        setDouble(0x310, 3.5);
    }
    // Copies the host's own bytes, which match the LittleEndian of the float registers on a
    // little-endian host.
    void setDouble(unsigned address, double value)
    {
        std::vector<uint8_t> bytes(8);
        std::memcpy(bytes.data(), &value, 8);
        port.poke(address, bytes);
    }
    double getDouble(unsigned address)
    {
        double value;
        // peek returns a byte vector, and memcpy turns it into a double without an aliasing or
        // alignment problem.
        auto bytes = port.peek(address, 8);
        std::memcpy(&value, bytes.data(), 8);
        return value;
    }
};

} // namespace sdktest
