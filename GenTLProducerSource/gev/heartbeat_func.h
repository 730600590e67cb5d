#pragma once

#include "gev/cancam_param.h"
#include "gev/gev_records.h"

#include <atomic>

// Set through SetCameraStatusCallback; the heartbeat calls it with online 1 on every answered read that finds
// the privilege intact, and once with 0 when the camera is lost.
extern std::atomic<GEVCameraStatusCallback> CameraStatusCallBack;

// The heartbeat period for a camera that holds `timeoutMs` as its heartbeat timeout: a third of it, the timeout
// taken as no shorter than the 500 ms GigE Vision allows and no longer than the 600000 ms a reader offers. A device
// that reads back 0, 1 or 2 would otherwise make the heartbeat spin, and one that reads back 0xFFFFFFFF would stop
// it noticing a lost camera for weeks.
uint32_t GEVHeartbeatPeriodOf(uint32_t timeoutMs);

// The heartbeat thread of one camera opened with a privilege.
void ThreadHeartbeatFunc(cancam_param* cam);

// Starts the thread (stop flag cleared, wake-up reset); false when no thread could be made.
bool GEVStartHeartbeat(cancam_param& cam);
// Sets the stop flag, wakes the thread and joins it. Called on the heartbeat thread itself (a status callback
// that closes its camera), the thread is joined by the next open of the number instead.
void GEVStopHeartbeat(cancam_param& cam);
// Cuts the heartbeat's current wait short (a new period takes effect at once).
void GEVWakeHeartbeat(cancam_param& cam);
// Joins a heartbeat thread that ended after closing its own camera.
void GEVReapHeartbeat(cancam_param& cam);
