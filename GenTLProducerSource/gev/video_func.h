#pragma once

#include "gev/cancam_param.h"
#include "gev/gev_status.h"

#include <cstdint>

// The stream channel of an open camera: opening and closing it, starting and stopping reception (on the
// engine's socket or through the packet filter driver), the test packet, and what camera open and close need of
// the stream side. Every function takes the camera number and returns a status word.

// Opens the stream socket and programs SCDA0 and SCP0. hostIp (network order) 0 keeps the adapter address;
// port 0 lets the system choose; destination is a multicast group in host order, 0 for unicast. A camera opened
// read-only adopts the port and group another application configured.
GEV_STATUS GEVOpenStreamChannel(uint8_t camera, uint32_t hostIp, uint16_t port, uint32_t destination);
// Writes 0 to SCP0 and closes the stream socket; returns the status of the register write.
GEV_STATUS GEVCloseStreamChannel(uint8_t camera);

// Starts reception of frames of `payloadSize` bytes. framesToAcquire 0 is unlimited; width, height and pixel
// format 0 mean no expected geometry.
GEV_STATUS AcquisitionStart(uint8_t camera, uint32_t framesToAcquire, int32_t payloadSize, uint32_t width,
                            uint32_t height, uint32_t pixelFormat);
// Stops the threads (joined, never killed), frees the ring and logs the stream statistics.
GEV_STATUS GEVAcquisitionStop(uint8_t camera);
// Statistics of the current (or last) acquisition.
GEV_STATUS GEVGetStreamStatistics(uint8_t camera, uint32_t* framesCounted, uint32_t* lostFrames, uint32_t* lostPackets);

// Waits one ack timeout for a GVSP test packet on the stream socket (or a socket opened for it) and checks its
// generator data; `receivedLength` is the packet's size on the wire, 0 when none came.
GEV_STATUS GEVTestPacket(uint8_t camera, uint32_t* receivedLength, uint32_t testPacketSize);

// The parts of the test packet, for a search that fires many: the socket a test packet comes to (the open stream
// socket: `socket` -1; otherwise one opened for it and programmed in SCP0, and SCDA0 when that is empty), one
// test packet received and checked on it, and the end (SCP0 back to the stream port, the socket closed).
GEV_STATUS GEVOpenTestPacketSocket(uint8_t camera, int* socket);
GEV_STATUS GEVReceiveTestPacket(uint8_t camera, int socket, uint32_t testPacketSize, uint32_t* receivedLength);
GEV_STATUS GEVCloseTestPacketSocket(uint8_t camera, int socket);

// Open: stream threads stopped (KillGrab 1) and the stream record back to its defaults.
void GEVStreamResetForOpen(uint8_t camera, cancam_param& cam);
// Close, before the heartbeat stops: ends a running acquisition and the filter-driver path.
void GEVStreamShutdownForClose(uint8_t camera, cancam_param& cam);
// Close, under the control-channel lock: closes the stream socket and frees the stream buffers.
void GEVStreamReleaseForClose(uint8_t camera, cancam_param& cam);
