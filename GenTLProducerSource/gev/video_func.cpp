#include "gev/video_func.h"

#include "gev/gev_socket.h"

void GEVStreamResetForOpen(uint8_t camera, cancam_param& cam)
{
    cam.KillGrab = 1;
    cam.DeviceStreamSourcePort = 0;
    cam.StreamSourceLastTick = 0;
    if (grab_parameter* grab = GEVGrabRecord(camera)) {
        grab->PacketResendCountMax = 255;
        grab->RingSlotCount = 8;
        grab->ResendEnabled = 0;
    }
}

void GEVStreamShutdownForClose(uint8_t camera, cancam_param& cam)
{
    // Acquisition and the filter-driver path join here once the stream side exists.
    (void)camera;
    cam.KillGrab = 1;
    cam.FilterEnabled = 0;
}

void GEVStreamReleaseForClose(uint8_t camera, cancam_param& cam)
{
    (void)camera;
    std::lock_guard<std::mutex> lock(cam.StreamSocketLock);
    if (cam.StreamSocket >= 0) {
        GEVCloseSocket(cam.StreamSocket);
        cam.StreamSocket = -1;
    }
    cam.DeviceStreamSourcePort = 0;
}
