#pragma once

#include <cstdint>

// GigE Vision constants the virtual reader speaks, for the reader itself and for tests that talk to it.
namespace vykreadersim::gev {

constexpr uint16_t kGvcpPort = 3956;
constexpr uint8_t kGvcpKey = 0x42;
constexpr uint8_t kFlagAckRequired = 0x01;
constexpr uint8_t kFlagExtendedIds = 0x10;  // PACKETRESEND, EVENT and EVENTDATA with 64-bit block ids
constexpr uint8_t kFlagBroadcastAck = 0x10; // DISCOVERY: the answer may be broadcast
constexpr uint32_t kMaxGvcpPayload = 540;
constexpr uint32_t kMaxMemoryBlock = 536; // READMEM / WRITEMEM data bytes per command

enum Command : uint16_t {
    DiscoveryCmd = 0x0002,
    DiscoveryAck = 0x0003,
    ForceIpCmd = 0x0004,
    ForceIpAck = 0x0005,
    PacketResendCmd = 0x0040,
    ReadRegCmd = 0x0080,
    ReadRegAck = 0x0081,
    WriteRegCmd = 0x0082,
    WriteRegAck = 0x0083,
    ReadMemCmd = 0x0084,
    ReadMemAck = 0x0085,
    WriteMemCmd = 0x0086,
    WriteMemAck = 0x0087,
    PendingAck = 0x0089,
    EventCmd = 0x00C0,
    EventAck = 0x00C1,
    EventDataCmd = 0x00C2,
    EventDataAck = 0x00C3,
};

enum Status : uint16_t {
    Success = 0x0000,
    PacketResend = 0x0100, // standard-id GVSP packets: this packet is a retransmission
    NotImplemented = 0x8001,
    InvalidParameter = 0x8002,
    InvalidAddress = 0x8003,
    WriteProtect = 0x8004,
    BadAlignment = 0x8005,
    AccessDenied = 0x8006,
    Busy = 0x8007,
    PacketUnavailable = 0x800C,
    InvalidHeader = 0x800E,
    Error = 0x8FFF,
};

// Bootstrap registers (byte addresses; values big-endian on the wire).
namespace reg {
constexpr uint32_t Version = 0x0000;
constexpr uint32_t DeviceMode = 0x0004;
constexpr uint32_t MacHigh = 0x0008;
constexpr uint32_t MacLow = 0x000C;
constexpr uint32_t NetworkCapability = 0x0010;    // 0x1 persistent IP, 0x2 DHCP, 0x4 link-local
constexpr uint32_t NetworkConfiguration = 0x0014; // same bits: the procedures in use
constexpr uint32_t CurrentIp = 0x0024;
constexpr uint32_t CurrentSubnetMask = 0x0034;
constexpr uint32_t CurrentGateway = 0x0044;
constexpr uint32_t ManufacturerName = 0x0048; // 32 bytes
constexpr uint32_t ModelName = 0x0068;        // 32 bytes
constexpr uint32_t DeviceVersion = 0x0088;    // 32 bytes
constexpr uint32_t ManufacturerInfo = 0x00A8; // 48 bytes
constexpr uint32_t SerialNumber = 0x00D8;     // 16 bytes
constexpr uint32_t UserDefinedName = 0x00E8;  // 16 bytes
constexpr uint32_t FirstUrl = 0x0200;         // 512 bytes
constexpr uint32_t SecondUrl = 0x0400;        // 512 bytes
constexpr uint32_t NumberOfInterfaces = 0x0600;
constexpr uint32_t PersistentIp = 0x064C;
constexpr uint32_t PersistentSubnetMask = 0x065C;
constexpr uint32_t PersistentGateway = 0x066C;
constexpr uint32_t LinkSpeed = 0x0670;
constexpr uint32_t NumberOfMessageChannels = 0x0900;
constexpr uint32_t NumberOfStreamChannels = 0x0904;
constexpr uint32_t NumberOfActionSignals = 0x0908;
constexpr uint32_t NumberOfActiveLinks = 0x0910;
constexpr uint32_t GvspCapability = 0x092C;           // 0x80000000 SCSPx, 0x40000000 16-bit block ids possible
constexpr uint32_t MessageChannelCapability = 0x0930; // 0x80000000 MCSP
constexpr uint32_t GvcpCapability = 0x0934;
constexpr uint32_t HeartbeatTimeout = 0x0938;
constexpr uint32_t TimestampFrequencyHigh = 0x093C;
constexpr uint32_t TimestampFrequencyLow = 0x0940;
constexpr uint32_t TimestampControl = 0x0944; // 0x1 reset, 0x2 latch
constexpr uint32_t TimestampValueHigh = 0x0948;
constexpr uint32_t TimestampValueLow = 0x094C;
constexpr uint32_t DiscoveryAckDelay = 0x0950;
constexpr uint32_t GvcpConfiguration = 0x0954; // 0x1 heartbeat disabled
constexpr uint32_t PendingTimeout = 0x0958;
constexpr uint32_t GvspConfiguration = 0x0960; // 0x40000000 64-bit block ids on
constexpr uint32_t Ccp = 0x0A00;               // 0x1 exclusive, 0x2 control, 0x4 switchover allowed
constexpr uint32_t PrimaryApplicationPort = 0x0A04;
constexpr uint32_t PrimaryApplicationIp = 0x0A14;
constexpr uint32_t Mcp = 0x0B00;
constexpr uint32_t Mcda = 0x0B10;
constexpr uint32_t Mctt = 0x0B14;
constexpr uint32_t Mcrc = 0x0B18;
constexpr uint32_t Mcsp = 0x0B1C;
constexpr uint32_t Scp0 = 0x0D00;
constexpr uint32_t Scps0 = 0x0D04; // 0x80000000 fire test packet, 0x40000000 do not fragment
constexpr uint32_t Scpd0 = 0x0D08;
constexpr uint32_t Scda0 = 0x0D18;
constexpr uint32_t Scsp0 = 0x0D1C;
constexpr uint32_t Scc0 = 0x0D20;
constexpr uint32_t Sccfg0 = 0x0D24;
} // namespace reg

// GVCP capability bits (register 0x0934).
namespace cap {
constexpr uint32_t UserDefinedName = 0x80000000;
constexpr uint32_t SerialNumber = 0x40000000;
constexpr uint32_t HeartbeatDisable = 0x20000000;
constexpr uint32_t LinkSpeed = 0x10000000;
constexpr uint32_t CcpApplicationPortIp = 0x08000000;
constexpr uint32_t TestData = 0x02000000; // test packets carry LFSR data
constexpr uint32_t ExtendedStatusCodes = 0x00400000;
constexpr uint32_t PendingAck = 0x00000020;
constexpr uint32_t EventData = 0x00000010;
constexpr uint32_t Event = 0x00000008;
constexpr uint32_t PacketResend = 0x00000004;
constexpr uint32_t WriteMem = 0x00000002;
constexpr uint32_t Concatenation = 0x00000001;
} // namespace cap

// GVSP.
enum PacketFormat : uint8_t { Leader = 1, Trailer = 2, Payload = 3 };
constexpr uint16_t kPayloadImage = 0x0001;
constexpr uint16_t kPayloadImageExtendedChunk = 0x4001;
constexpr uint32_t kPixelMono8 = 0x01080001;
constexpr uint16_t kResendFlagExtended = 0x0001; // extended-id GVSP packets: this packet is a retransmission
constexpr uint32_t kIpUdpHeader = 28;
constexpr uint32_t kGvspHeaderStandard = 8;
constexpr uint32_t kGvspHeaderExtended = 20;

// Result chunks of a reader frame.
constexpr uint32_t kChunkImage = 0x00000001;
constexpr uint32_t kChunkGeneralInfo = 0x0A000001;
constexpr uint32_t kChunkDecodeInfo = 0x0A000002;
constexpr uint32_t kGeneralInfoSize = 256;
constexpr uint32_t kDecodeInfoSize = 560;

} // namespace vykreadersim::gev
