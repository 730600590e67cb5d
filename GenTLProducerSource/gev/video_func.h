#pragma once

#include "gev/cancam_param.h"

#include <cstdint>

// What camera open and close need of the stream side.

// Open: stream threads stopped (KillGrab 1) and the stream record back to its defaults.
void GEVStreamResetForOpen(uint8_t camera, cancam_param& cam);
// Close, before the heartbeat stops: ends a running acquisition and the filter-driver path.
void GEVStreamShutdownForClose(uint8_t camera, cancam_param& cam);
// Close, under the control-channel lock: closes the stream socket and frees the stream buffers.
void GEVStreamReleaseForClose(uint8_t camera, cancam_param& cam);
