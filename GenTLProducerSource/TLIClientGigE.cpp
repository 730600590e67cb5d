// The producer's GigE extension: per-camera values for the engine's stream set-up, and the camera status
// callback, plain forwarders to the engine without library state, handle or last error; and the calling
// thread's bound on its waits for a camera.
#include "TLIClient.h"

#include "ProducerDebug.h"

#include "gev/device_func.h"
#include "gev/general_func.h"
#include "gev/gev_socket.h"

#include <type_traits>

namespace GenTL {

namespace {

// The entry line to the debug output and the producer log, then the engine's setter with the value unchanged.
// Floats are logged as doubles, whole numbers as int, as the line formats expect.
template <class Value>
void ForwardCameraValue(const char* function, const char* line, uint32_t cameraIp, Value value,
                        void (*setter)(uint32_t, Value))
{
    tli::NoteCallingThread();
    DebugOutput("Enter %s", function);
    using Logged = std::conditional_t<std::is_floating_point_v<Value>, double, int>;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    tli::ExportLog(0, function, __FILE__, __LINE__, line, cameraIp, static_cast<Logged>(value));
#pragma GCC diagnostic pop
    setter(cameraIp, value);
}

} // namespace

int32_t SetGigECameraStatusCallback(CameraStatusCallBack callback)
{
    tli::NoteCallingThread();
    if (!callback)
        return GC_ERR_NOT_IMPLEMENTED;
    SetCameraStatusCallback(callback);
    return GC_ERR_SUCCESS;
}

void SetGigECameraFrameRate(uint32_t cameraIp, float rate)
{
    ForwardCameraValue(__func__, "IP_CANCam:0x%x,rate:%f", cameraIp, rate, &SetCameraFrameRate);
}

void SetGigECameraSCPD(uint32_t cameraIp, uint32_t packetDelay)
{
    ForwardCameraValue(__func__, "IP_CANCam:%d,SCPD:%d", cameraIp, packetDelay, &SetCameraSCPD);
}

void SetGigECameraExposureTime(uint32_t cameraIp, float exposureTime)
{
    ForwardCameraValue(__func__, "IP_CANCam:%d,ExposureTime:%f", cameraIp, exposureTime, &SetCameraExposureTime);
}

void SetGigECameraScanType(uint32_t cameraIp, uint32_t scanType)
{
    ForwardCameraValue(__func__, "IP_CANCam:0x%x,scanType:%d", cameraIp, scanType, &SetCameraScanType);
}

void SetGigECameraTriggerSelector(uint32_t cameraIp, uint32_t triggerSelector)
{
    ForwardCameraValue(__func__, "IP_CANCam:0x%x,TriggerSelector:%d", cameraIp, triggerSelector,
                       &SetCameraTriggerSelector);
}

void SetGigECallDeadline(uint64_t milliseconds)
{
    tli::NoteCallingThread();
    GEVSetThreadDeadline(milliseconds == 0 ? 0 : GEVTickCount() + static_cast<int64_t>(milliseconds));
}

} // namespace GenTL
