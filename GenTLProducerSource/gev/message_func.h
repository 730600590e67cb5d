#pragma once

#include "gev/cancam_param.h"
#include "gev/gev_records.h"
#include "gev/gev_status.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The message channel: one socket and one thread for the process, serving the EVENT and EVENTDATA messages of
// every open camera.

// Sets the channel up for a camera being opened with a privilege. `gvcpCapability` is the camera's GVCP
// capability register; `messagePort` the local port asked for the process's message socket. A failure to read
// the number of message channels or to write MCP ends the open with that status.
GEV_STATUS GEVSetupMessageChannel(cancam_param& cam, uint32_t gvcpCapability, uint16_t messagePort);
// No callback of the camera runs after this returns; its events are dropped from now on.
void GEVDisableMessageDispatch(cancam_param& cam);
// Ends the message thread and closes the message socket when no camera number is open any more.
void GEVReleaseMessageChannelIfUnused();

GEV_STATUS GEVSetMessageCallback(uint8_t camera, GEVMessageCallback callback);

// The thread body: reads `socket` until `*stop` is set.
void GEVMessageThread(int socket, std::shared_ptr<std::atomic<bool>> stop);

// The local port of the process's message socket (0 while there is none).
uint16_t GEVMessagePort();
// True while the process's message thread runs.
bool GEVMessageThreadRunning();
