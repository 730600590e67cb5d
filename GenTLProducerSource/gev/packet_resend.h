#pragma once

#include "gev/cancam_param.h"
#include "gev/gev_status.h"
#include "gev/gvsp_resend_sink.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Packet resend on the socket path: when a missing packet is asked for again (PACKETRESEND), which packets, how
// often and how many, and the counters kept. All functions that take a stream record run under the camera's
// assembly lock; requests leave through the stream record's resend sink.

constexpr size_t PACKETRESEND_STANDARD_SIZE = 20;
constexpr size_t PACKETRESEND_EXTENDED_SIZE = 28;
constexpr int64_t GVSP_RESEND_GIVE_UP_MS = 5000;         // a gap older than this is not asked for again
constexpr int64_t GVSP_TAIL_WAIT_MS = 20;                // silence before the tail of a frame is asked for
constexpr uint16_t GVSP_DEFAULT_RESEND_INTERVAL_MS = 20; // until the settings are read

// The PACKETRESEND command (no acknowledge requested); returns its length, 0 when it does not fit.
size_t BuildPacketResendCmd(uint8_t* out, size_t capacity, uint16_t requestId, uint64_t blockId, uint32_t first,
                            uint32_t last, bool extendedIds);
// The next request id of a camera's counter: 1, 2, ..., 65535, 1, ...
uint16_t NextResendRequestId(uint16_t& counter);

// Sends one request on the camera's control socket to its GVCP port. 0 when it went out, else the socket error. The
// caller holds the camera's assembly lock (it owns the stream's request id counter).
int resend_packet(cancam_param* cam, grab_parameter& grab, uint64_t blockId, uint32_t first, uint32_t last,
                  uint8_t idMode);
// The sink of an acquisition: requests leave on `controlSocket`, which stays open while acquisition runs (close
// stops acquisition before it closes the control channel), so a request never waits for a GVCP transaction.
std::unique_ptr<GvspResendSink> GEVMakeCameraResendSink(cancam_param& cam, grab_parameter& grab, int controlSocket);

// Resend switch of a camera; GEV_STATUS_NOT_SUPPORTED (nothing changed) for a camera without PACKETRESEND.
GEV_STATUS GEVSetPacketResend(uint8_t camera, uint8_t enable);

// The check of one open frame, and of the previous, current and next frames in that order. A periodic check
// asks again only for what is due by the stream's resend interval.
void GEVCheckResend(grab_parameter& grab, image_buffer* frame, bool periodic, int64_t now);
void GEVCheckResendAll(grab_parameter& grab, bool periodic, int64_t now);

// Hooks of the assembly.
// A data packet whose state was "missing" arrived (resend on).
void GvspResendInFlightGap(grab_parameter& grab, image_buffer& frame, uint32_t packetId, int64_t now);
// The trailer arrived while packets are missing (resend on).
void GvspResendTrailerGaps(grab_parameter& grab, image_buffer& frame, int64_t now);
// Data of a newer block arrived before its leader: the rest of the current frame, and the new frame's leader and
// first packets are asked for.
void GvspResendLeaderless(grab_parameter& grab, image_buffer* current, image_buffer& next, uint32_t packetId,
                          int64_t now);

// The resend-check thread of an acquisition on the socket path.
void CheckDataThreadApp(cancam_param* cam);
