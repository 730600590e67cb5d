#pragma once

#include "gev/filter_driver.h"
#include "gev/gvsp_resend_sink.h"
#include "gev/stream_records.h"

#include <cstdint>
#include <functional>
#include <memory>

// The packet filter driver of this platform: the driver's requests served in the process over a packet socket
// ring (packet_ring_receiver.h). Per camera it keeps a stream record of its own: START_GRAB opens the ring on the
// bound adapter and starts a receive thread that feeds the frame assembly with the packets in place, so the
// payload is copied once, into the slot's buffer (the announced buffer); CHECKDATATHREAD runs the periodic resend
// check; the pulls hand out slots or copies as the driver does. Resend requests leave on the camera's control
// channel.
//
// Opening it fails as for a driver that is not installed when the setting DriverPacketRing of VykDriverSet.ini
// is 0, and as for a driver the process may not use when it may not open packet sockets (root or CAP_NET_RAW).

constexpr uint8_t PACKET_RING_DRIVER_MAJOR = 1;
constexpr uint8_t PACKET_RING_DRIVER_MINOR = 0x00;
constexpr const char* PACKET_RING_SETTING = "DriverPacketRing";

// Where a camera's resend requests go; the default sends them on the camera's control socket.
using PacketRingResendSinkMaker = std::function<std::unique_ptr<GvspResendSink>(uint8_t camera, grab_parameter&)>;

std::shared_ptr<FilterDriverBackend> GEVMakePacketRingDriver(PacketRingResendSinkMaker resend = nullptr);
