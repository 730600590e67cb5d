#pragma once

#include "gev/cancam_param.h"
#include "gev/gvsp_receiver.h"

#include <cstddef>
#include <cstdint>

// GVSP reception and frame assembly on the socket path. The assembly is a function of the stream record and the
// packet sequence alone (time comes in as an argument, resend requests leave through the record's sink), so a
// packet sequence can be replayed without sockets.

// Sets up the stream record for an acquisition: payload size, packet payload, expected geometry (all 0 = none),
// packets per frame (one more with the 16-byte payload header), the block id form the host set on the camera
// (64-bit ids when `extendedIds`), resend on with a budget of N + 2, statistics cleared. The packet payload is the
// one of that form's header. Without `idFormSaid` (a camera that does not say its form) the stream takes the form of
// its first packet, and the packet payload follows that form's header when the frame's packet tables hold the packets
// it then takes (a payload counted with the 64-bit form's header, the larger one, always does).
void GvspInitStreamRecord(grab_parameter& grab, uint32_t payloadSize, uint16_t packetPayload, uint32_t width,
                          uint32_t height, uint32_t pixelFormat, bool payloadHeader16, bool extendedIds,
                          bool idFormSaid = true);
// The packet offset table (entry i = i x packet payload); false when memory runs out.
bool gev_init_extra_buffers(grab_parameter& grab);
void gev_free_extra_buffers(grab_parameter& grab);
// Forgets the open frames (without pushing them), as at the start of a receive loop; the id mode stays.
void GvspResetAssembly(grab_parameter& grab);

// Handles one datagram at time `now` (ms). Returns 1 for a packet with an error status, 0 otherwise; a datagram with
// the other block id form than the stream's is dropped and counted (the first datagram of a stream whose form is
// undecided decides it). The caller holds the camera's assembly lock (tests own the record outright).
int GvspAssemblePacket(grab_parameter& grab, const uint8_t* packet, size_t length, int64_t now);
int GEVAssemblePacket(int cameraIndex, cancam_param* cam, const uint8_t* packet, size_t length);
// Handles a batch of received datagrams; those not from `cameraIp` (network byte order) or shorter than a GVSP
// header are dropped. The caller holds the assembly lock.
void GvspAssembleDatagrams(grab_parameter& grab, const GvspDatagram* batch, int count, uint32_t cameraIp, int64_t now);
// Closes a frame (status, counters, block-id accounting) and appends it to the deliver list. A block that never had
// a leader, or whose leader announced an image without pixels, goes back to the free list instead, counted as lost.
void GEVPushImage(grab_parameter& grab, image_buffer* entry);

// Pushes the waiting and current frames that lack nothing but perhaps their trailer (a quiet stream), in block
// order. Assembly lock held.
void GvspPushQuietFrames(grab_parameter& grab);
// Pushes the waiting and the current frames, complete or not (the end of a receive loop). Assembly lock held.
void GvspPushRemainingFrames(grab_parameter& grab);
// The periodic check of the open frames: frames nothing arrived for since the resend give-up time are given up,
// and what is due is asked for again. Assembly lock held.
void GvspPeriodicCheck(grab_parameter& grab, int64_t now);

// A receive loop's times: when a packet last came and when the periodic check last ran (ms).
struct GvspReceiveTimes {
    int64_t lastPacket = 0;
    int64_t lastCheck = 0;
};
// What a receive loop does after each wait, with the assembly lock held: the batch (`count` datagrams, none after
// a time-out) is assembled; the periodic check runs, at most once per millisecond, when `checks`; frames that lack
// nothing but perhaps their trailer leave once nothing came for `quietMs`. Returns how long the next wait may
// last: GVSP_QUIET_CHECK_MS while frames are open and checked (so the check keeps running in a quiet stream; its
// requests are due 20 ms apart, a few milliseconds more or less change nothing), else `quietMs`.
constexpr int GVSP_QUIET_CHECK_MS = 5;
int GvspReceiveStep(grab_parameter& grab, const GvspDatagram* batch, int count, uint32_t cameraIp, bool checks,
                    int quietMs, GvspReceiveTimes& times, int64_t now);

// The receive thread of an acquisition on the socket path.
void ThreadGrab(cancam_param* cam);
