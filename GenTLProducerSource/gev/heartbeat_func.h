#pragma once

#include "gev/cancam_param.h"
#include "gev/gev_records.h"

#include <atomic>

// Set through SetCameraStatusCallback; the heartbeat calls it with online 1 on every answered read that finds
// the privilege intact, and once with 0 when the camera is lost.
extern std::atomic<GEVCameraStatusCallback> CameraStatusCallBack;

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
