#pragma once

#include "gev/cancam_param.h"
#include "gev/gev_records.h"
#include "gev/gev_status.h"

#include <cstddef>
#include <cstdint>

// Register and memory access over the GVCP control channel, camera open and close, and the channel parameters.
// Every function takes the camera number (1..50) and returns a status word; a number that is not open gives
// GEV_STATUS_CAMERA_NOT_INIT.

// Longest time one transaction keeps waiting on PENDING_ACKs before it gives up with GEV_STATUS_TIMEOUT. The
// control-channel lock is held throughout, so a camera that keeps announcing more time must not hold it forever.
constexpr uint32_t GEV_MAX_PENDING_WAIT_MS = 30000;
// Changes that limit for the process (tests shorten it).
void GEVSetMaxPendingWait(uint32_t milliseconds);
// Bounds every transaction the calling thread runs from now on: none waits past `deadline` (a GEVTickCount time;
// 0 lifts the bound), whatever the camera announces. A caller that must end a whole sequence of commands by a
// time (an open with its description) is then not held by a camera that answers slowly or keeps pending. The
// wait for the camera's control channel counts too. The close's give-back of the privilege (CCP = 0) takes a short
// time of its own when less is left.
void GEVSetThreadDeadline(int64_t deadline);
int64_t GEVThreadDeadline();
// Marks the calling thread's reads as the heartbeat's of `cam` (nullptr: none): they end between tries once that
// heartbeat is told to stop.
void GEVSetThreadHeartbeatOf(const cancam_param* cam);

// `count` consecutive 32-bit registers from `address` in one command (count 1..134); values in host order.
GEV_STATUS GEVReadRegister(uint8_t camera, uint32_t address, uint32_t count, uint32_t* values);
GEV_STATUS GEVWriteRegister(uint8_t camera, uint32_t address, uint32_t count, const uint32_t* values);
// Device memory in pieces of at most 536 bytes. The address is rounded down and the length up to multiples of
// 4; the buffer must hold the rounded length. Writes pad the last piece with zeros.
GEV_STATUS GEVReadMemory(uint8_t camera, uint32_t address, uint32_t length, void* buffer);
GEV_STATUS GEVWriteMemory(uint8_t camera, uint32_t address, uint32_t length, const void* data);

// Opens the camera: control socket, privilege (open mode 0 read-only, 1 exclusive, 2 control), heartbeat,
// message channel, stream capability. `textCallback` and `reserved` have no effect.
GEV_STATUS GEVInit(uint8_t camera, const GEVConnectParam* connect, GEVTextCallback textCallback, uint8_t reserved,
                   uint8_t openMode);
// Undoes GEVInit; the heartbeat thread is joined and the privilege released.
GEV_STATUS GEVClose(uint8_t camera);

GEV_STATUS GEVGetChannelParameter(uint8_t camera, GEVChannelParameter* params);
GEV_STATUS GEVSetChannelParameter(uint8_t camera, const GEVChannelParameter* params);
// The camera's heartbeat timeout register (ms).
GEV_STATUS GEVGetHeartbeatRate(uint8_t camera, uint32_t* timeout);
GEV_STATUS GEVSetHeartbeatRate(uint8_t camera, uint32_t timeout);
// ConnectStatus, and 0 when the open ran to its end (2 otherwise).
GEV_STATUS GEVGetConnectStatus(uint8_t camera, uint8_t* connectStatus, uint8_t* streamState);

void SetVersionAndBuildToLog(uint8_t camera);
// "Corvid_%u_%u_%u_%u_log" with the address's octets, first octet first.
void FormatCameraLoggerName(uint32_t address, char* buffer, size_t size);
