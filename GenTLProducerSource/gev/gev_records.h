#pragma once

#include <cstddef>
#include <cstdint>

// Records the engine exchanges with the producer's module objects. Addresses are IPv4 addresses as 32-bit words
// in network byte order (first octet in the lowest-addressed byte) unless a field says otherwise.

constexpr int GEV_MAX_CAMERAS = 50;            // camera numbers 1..50
constexpr int GEV_MAX_DISCOVERY_RECORDS = 255; // records one discovery list holds
constexpr uint16_t GVCP_PORT = 3956;

#pragma pack(push, 1)

// One camera found by discovery (420 bytes, layout shared with the interface module).
struct GEVDiscoveryParam {
    uint32_t IP;
    char Manufacturer[32];
    char Model[32];
    char DeviceVersion[32];
    uint32_t AdapterIP;
    uint32_t AdapterMask;
    uint8_t MAC[6]; // high part (2 bytes) then low part (4 bytes), as on the wire
    uint8_t reserved1[2];
    uint32_t Subnet;
    uint32_t Gateway;
    char AdapterName[260];
    char SN[16];
    char UserDefinedName[16];
    uint8_t status; // written by GEVDiscovery: 0 free, 1 exclusive/denied, 2 other subnet, 3 control, 4 check failed
    uint8_t reserved2[3];
};

// The caller's discovery buffer: a count byte and up to 255 records.
struct GEVDiscoveryList {
    uint8_t count;
    uint8_t reserved[3];
    GEVDiscoveryParam records[GEV_MAX_DISCOVERY_RECORDS];
};

#pragma pack(pop)

static_assert(sizeof(GEVDiscoveryParam) == 420, "discovery record layout");
static_assert(offsetof(GEVDiscoveryParam, MAC) == 108 && offsetof(GEVDiscoveryParam, AdapterName) == 124 &&
                  offsetof(GEVDiscoveryParam, status) == 416,
              "discovery record offsets");
static_assert(sizeof(GEVDiscoveryList) == 107104, "discovery list layout");

// What the interface module tells GEVInit about the camera to open.
struct GEVConnectParam {
    uint32_t IP_CANCam;
    uint16_t StreamPort;  // 0: system's choice
    uint16_t ControlPort; // 0: system's choice
    uint32_t AdapterIP;
    uint32_t AdapterMask;
    char AdapterName[260];
    uint16_t MessagePort; // local port of the process's message socket, 0: system's choice
};

// The six channel parameters, in this order.
struct GEVChannelParameter {
    uint32_t HeartbeatPeriod;      // ms
    uint32_t AckTimeout;           // ms
    uint32_t RegRetryCount;        // only the low byte is kept
    uint32_t ReceivePollInterval;  // ms, wait of the stream receive thread
    uint32_t PacketResendCountMax; // resend budget per frame
    uint32_t ImageTimeout;         // ms
};

// One event from the message channel, handed to the message callback (valid only during the call).
struct GEVEventRecord {
    uint16_t EventId;
    uint16_t StreamChannel;
    uint32_t reserved;
    uint64_t BlockId;
    uint64_t Timestamp;
    const uint8_t* Data; // EVENTDATA: event data inside the received message; EVENT: null
    uint16_t DataLength; // EVENTDATA: payload length minus 16 (standard) or 24 (extended ids); EVENT: 0
};
static_assert(sizeof(GEVEventRecord) == 40, "event record layout");

// Open modes written to the CCP register.
enum : uint8_t {
    GEV_OPEN_READONLY = 0,
    GEV_OPEN_EXCLUSIVE = 1,
    GEV_OPEN_CONTROL = 2,
};

using GEVMessageCallback = int (*)(uint8_t camera, GEVEventRecord* event);
using GEVTextCallback = void (*)(uint8_t camera, const char* text);
// Called by the heartbeat with the camera's address (as stored in IP_CANCam) and 1 online / 0 offline.
using GEVCameraStatusCallback = void (*)(uint32_t cameraIp, int online);

// Frame information handed to the consumer with each frame (64 bytes, host byte order).
struct image_info {
    uint64_t BlockId;
    uint64_t Timestamp;
    uint32_t PixelFormat;
    uint32_t SizeX; // 0xFFFFFFFF for payloads that are not images
    uint32_t SizeY; // for payloads that are not images: the data size
    uint32_t OffsetX;
    uint32_t OffsetY;
    uint16_t PaddingX;
    uint16_t PaddingY;
    uint32_t MissingPackets;
    uint16_t PayloadType;
    uint16_t reserved;
    uint32_t ChunkDataPayloadLength;
    uint32_t ChunkLayoutId;
    uint32_t ResendRequested;
    uint32_t ResentReceived;
};
static_assert(sizeof(image_info) == 64, "image information layout");
