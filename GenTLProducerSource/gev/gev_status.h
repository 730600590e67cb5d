#pragma once

#include <cstdint>

// Result of every engine function: 0 success, 0x8000 and above passed on from the camera's GVCP acknowledge
// (GigE Vision status codes), 0xC001 and above the engine's own codes.
using GEV_STATUS = uint16_t;

enum : GEV_STATUS {
    GEV_STATUS_SUCCESS = 0x0000,

    // Codes a camera sends (also produced by the engine where noted).
    GEV_STATUS_INVALID_PARAMETER = 0x8002, // also: an engine call with arguments out of range
    GEV_STATUS_INVALID_ADDRESS = 0x8003,
    GEV_STATUS_ACCESS_DENIED = 0x8006, // also: register access after the heartbeat lost the camera
    GEV_STATUS_BUSY = 0x8007,
    GEV_STATUS_ERROR = 0x8FFF, // also: discovery failed

    GEV_STATUS_CAMERA_NOT_INIT = 0xC001,
    GEV_STATUS_CAMERA_ALREADY_INIT = 0xC002,
    GEV_STATUS_SOCKET_CREATE_ERROR = 0xC003,
    GEV_STATUS_SEND_ERROR = 0xC004,
    GEV_STATUS_RECEIVE_ERROR = 0xC005,
    GEV_STATUS_CANNOT_ALLOC_MEMORY = 0xC007,
    GEV_STATUS_TIMEOUT = 0xC008,
    GEV_STATUS_SOCKET_ERROR = 0xC009,
    GEV_STATUS_INVALID_ACK = 0xC00A,
    GEV_STATUS_CANNOT_START_THREAD = 0xC00B,
    GEV_STATUS_SOCKET_JOIN_ERROR = 0xC00C,
    GEV_STATUS_DRIVER_OPEN_ERROR = 0xC00D,
    GEV_STATUS_IMAGE_INCOMPLETE = 0xC010,
    GEV_STATUS_DRIVER_READ_ERROR = 0xC011,
    GEV_STATUS_DRIVER_HANDLE_ERROR = 0xC019,
    GEV_STATUS_NOT_SUPPORTED = 0xC020,
    GEV_STATUS_ALREADY_OPEN = 0xC02B,
    GEV_STATUS_TEST_PACKET_ERROR = 0xC02C,
    GEV_STATUS_SUBNET_MISMATCH = 0xC031,
    GEV_STATUS_RING_NOT_READY = 0xC034,
};

// ConnectStatus of a camera record, kept by the heartbeat.
enum : uint8_t {
    CONNECTION_STATUS_OK = 0,
    CONNECTION_STATUS_READ_FAILED = 1,
    CONNECTION_STATUS_ACCESS_DENIED = 2,
};
