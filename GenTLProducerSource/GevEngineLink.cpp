/*
 * Routes the modules' calls to the protocol engine through one replaceable object. GevEngine()
 * picks the target at each call: the engine set with SetGevEngine if there is one, else a
 * DirectEngine, whose methods pass their arguments unchanged to the global functions of the same
 * name and return their status. The optional operations of the base class answer
 * GEV_STATUS_NOT_SUPPORTED, so a replacement overrides only what it offers. A new optional
 * operation needs a default here and a forwarder in DirectEngine: without the forwarder the code
 * still compiles, but the real engine would answer "not supported".
 */
#include "GevEngineLink.h"

#include "gev/device_func.h"
#include "gev/filter_func.h"
#include "gev/general_func.h"
#include "gev/image_ring.h"
#include "gev/message_func.h"
#include "gev/packet_resend.h"
#include "gev/packet_size_func.h"
#include "gev/video_func.h"

#include <qelplatform/ProcessLifetime.h>

#include <atomic>

namespace GenTL {

// ---- defaults of the optional operations --------------------------------------------------------------------------

GEV_STATUS IGevEngine::GEVWriteRegister(uint8_t, uint32_t, uint32_t, const uint32_t*)
{
    // The defaults ignore their arguments and touch no state, so a caller sees from the status
    // alone that nothing was written to the camera.
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVReadMemory(uint8_t, uint32_t, uint32_t, void*)
{
    // The buffer stays as the caller left it; its contents mean something only after a successful
    // status.
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVWriteMemory(uint8_t, uint32_t, uint32_t, const void*)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVGetChannelParameter(uint8_t, GEVChannelParameter*)
{
    // The parameter record is not filled in, so a caller that reads, changes and writes it back
    // must stop at this status.
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVSetChannelParameter(uint8_t, const GEVChannelParameter*)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVGetHeartbeatRate(uint8_t, uint32_t*)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVSetHeartbeatRate(uint8_t, uint32_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVGetConnectStatus(uint8_t, uint8_t*, uint8_t*)
{
    // Neither output is set: a caller that skips the status would take its own initial values for
    // the connection state.
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVSetMessageCallback(uint8_t, GEVMessageCallback)
{
    // The callback is dropped, not stored, so it will not be called.
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVOpenStreamChannel(uint8_t, uint32_t, uint16_t, uint32_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVCloseStreamChannel(uint8_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::AcquisitionStart(uint8_t, uint32_t, int32_t, uint32_t, uint32_t, uint32_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVAcquisitionStop(uint8_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVSetPacketResend(uint8_t, uint8_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVTestFindMaxPacketSize(uint8_t, uint16_t*, uint16_t, uint16_t, uint16_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVSetBufferCount(uint8_t, uint16_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVGetBufferCount(uint8_t, uint16_t*)
{
    // The count is left unset, which is different from a successful answer of 0 buffers.
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVSetRingBuffer(uint8_t, uint16_t, uint64_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVReleaseRingBuffer(uint8_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVQueueRingBuffer(uint8_t, uint16_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVGetImageRingBuffer(uint8_t, image_info*, uint16_t*)
{
    // Neither the frame information nor the slot is written, so the caller has no slot to queue
    // again after this status.
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVGetImageBuffer(uint8_t, image_info*, void*)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVInitFilterDriver(uint8_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVCloseFilterDriver(uint8_t)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

GEV_STATUS IGevEngine::GEVGetFilterDriverVersion(uint8_t, uint8_t*, uint8_t*)
{
    return GEV_STATUS_NOT_SUPPORTED;
}

namespace {

// Not owned: whoever installs an engine keeps it alive until it is replaced and the calls already
// running in it have returned. It is atomic because modules read it from several threads.
std::atomic<IGevEngine*> g_installed{nullptr};

// Holds no state of its own, so one object serves all cameras and threads; any locking is left to
// the engine's functions.
class DirectEngine : public IGevEngine {
public:
    GEV_STATUS GEVDiscovery(GEVDiscoveryList* list, uint32_t reserved, uint32_t timeout, uint32_t ignoreSubnet,
                            uint16_t checkPort) override
    {
        // The leading :: matters in each of these methods. Without it the name would find the
        // method itself, and the call would recurse until the stack ran out.
        return ::GEVDiscovery(list, reserved, timeout, ignoreSubnet, checkPort);
    }
    GEV_STATUS GEVInit(uint8_t camera, const GEVConnectParam* param, GEVTextCallback textCallback, uint8_t reserved,
                       uint8_t openMode) override
    {
        return ::GEVInit(camera, param, textCallback, reserved, openMode);
    }
    GEV_STATUS GEVClose(uint8_t camera) override { return ::GEVClose(camera); }
    GEV_STATUS GEVReadRegister(uint8_t camera, uint32_t address, uint32_t count, uint32_t* values) override
    {
        return ::GEVReadRegister(camera, address, count, values);
    }
    GEV_STATUS GEVInitWinsock(uint32_t ip, uint32_t mask, uint32_t gateway, const uint8_t* mac,
                              uint32_t adapterIp) override
    {
        // The addresses pass through as they come, in network byte order; CInterface::ForceIP
        // converts its register values with htonl before it calls this.
        return ::GEVInitWinsock(ip, mask, gateway, mac, adapterIp);
    }

    GEV_STATUS GEVWriteRegister(uint8_t camera, uint32_t address, uint32_t count, const uint32_t* values) override
    {
        return ::GEVWriteRegister(camera, address, count, values);
    }
    GEV_STATUS GEVReadMemory(uint8_t camera, uint32_t address, uint32_t length, void* buffer) override
    {
        return ::GEVReadMemory(camera, address, length, buffer);
    }
    GEV_STATUS GEVWriteMemory(uint8_t camera, uint32_t address, uint32_t length, const void* data) override
    {
        return ::GEVWriteMemory(camera, address, length, data);
    }
    GEV_STATUS GEVGetChannelParameter(uint8_t camera, GEVChannelParameter* params) override
    {
        return ::GEVGetChannelParameter(camera, params);
    }
    GEV_STATUS GEVSetChannelParameter(uint8_t camera, const GEVChannelParameter* params) override
    {
        return ::GEVSetChannelParameter(camera, params);
    }
    GEV_STATUS GEVGetHeartbeatRate(uint8_t camera, uint32_t* timeout) override
    {
        return ::GEVGetHeartbeatRate(camera, timeout);
    }
    GEV_STATUS GEVSetHeartbeatRate(uint8_t camera, uint32_t timeout) override
    {
        return ::GEVSetHeartbeatRate(camera, timeout);
    }
    GEV_STATUS GEVGetConnectStatus(uint8_t camera, uint8_t* connectStatus, uint8_t* streamState) override
    {
        return ::GEVGetConnectStatus(camera, connectStatus, streamState);
    }
    GEV_STATUS GEVSetMessageCallback(uint8_t camera, GEVMessageCallback callback) override
    {
        return ::GEVSetMessageCallback(camera, callback);
    }

    GEV_STATUS GEVOpenStreamChannel(uint8_t camera, uint32_t hostIp, uint16_t port, uint32_t destination) override
    {
        return ::GEVOpenStreamChannel(camera, hostIp, port, destination);
    }
    GEV_STATUS GEVCloseStreamChannel(uint8_t camera) override { return ::GEVCloseStreamChannel(camera); }
    GEV_STATUS AcquisitionStart(uint8_t camera, uint32_t frames, int32_t payloadSize, uint32_t width, uint32_t height,
                                uint32_t pixelFormat) override
    {
        return ::AcquisitionStart(camera, frames, payloadSize, width, height, pixelFormat);
    }
    GEV_STATUS GEVAcquisitionStop(uint8_t camera) override { return ::GEVAcquisitionStop(camera); }
    GEV_STATUS GEVSetPacketResend(uint8_t camera, uint8_t enable) override
    {
        return ::GEVSetPacketResend(camera, enable);
    }
    GEV_STATUS GEVTestFindMaxPacketSize(uint8_t camera, uint16_t* packetSize, uint16_t minimum, uint16_t maximum,
                                        uint16_t increment) override
    {
        return ::GEVTestFindMaxPacketSize(camera, packetSize, minimum, maximum, increment);
    }

    GEV_STATUS GEVSetBufferCount(uint8_t camera, uint16_t count) override { return ::GEVSetBufferCount(camera, count); }
    GEV_STATUS GEVGetBufferCount(uint8_t camera, uint16_t* count) override
    {
        return ::GEVGetBufferCount(camera, count);
    }
    GEV_STATUS GEVSetRingBuffer(uint8_t camera, uint16_t index, uint64_t address) override
    {
        return ::GEVSetRingBuffer(camera, index, address);
    }
    GEV_STATUS GEVReleaseRingBuffer(uint8_t camera) override { return ::GEVReleaseRingBuffer(camera); }
    GEV_STATUS GEVQueueRingBuffer(uint8_t camera, uint16_t slot) override { return ::GEVQueueRingBuffer(camera, slot); }
    GEV_STATUS GEVGetImageRingBuffer(uint8_t camera, image_info* info, uint16_t* slot) override
    {
        return ::GEVGetImageRingBuffer(camera, info, slot);
    }
    GEV_STATUS GEVGetImageBuffer(uint8_t camera, image_info* info, void* buffer) override
    {
        return ::GEVGetImageBuffer(camera, info, buffer);
    }

    GEV_STATUS GEVInitFilterDriver(uint8_t camera) override { return ::GEVInitFilterDriver(camera); }
    GEV_STATUS GEVCloseFilterDriver(uint8_t camera) override { return ::GEVCloseFilterDriver(camera); }
    GEV_STATUS GEVGetFilterDriverVersion(uint8_t camera, uint8_t* major, uint8_t* minor) override
    {
        return ::GEVGetFilterDriverVersion(camera, major, minor);
    }
};

} // namespace

IGevEngine& GevEngine()
{
    // The pointer is loaded once and then both tested and used, so a SetGevEngine(nullptr) in
    // between cannot turn it into a null reference.
    if (IGevEngine* engine = g_installed.load())
        return *engine;
    // Streams still running while the process ends call it.
    static qelplatform::ProcessLifetime<DirectEngine> direct;
    // Created at the first call that finds no installed engine; the language makes this
    // initialization of a local static run once even when several threads arrive together.
    return *direct;
}

void SetGevEngine(IGevEngine* engine)
{
    // Takes effect from the next GevEngine() call. It does not wait for calls in progress, and a
    // reference obtained earlier still leads to the previous engine.
    g_installed = engine;
}

} // namespace GenTL
