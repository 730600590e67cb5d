// The free functions of the object face: the SDK's start and end, discovery and camera events, all served by the
// library's camera manager. Nothing the manager throws leaves the library.

#include "CameraManager.h"

#include <QelCamDefines.h>
#include <QelSDK.h>

namespace QELSDK {

using qelsdk::CameraManager;

namespace {

template <class Operation> long ManagerCall(Operation operation)
{
    try {
        return operation(CameraManager::Instance());
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

template <class Operation> QelStringArray ManagerList(Operation operation)
{
    try {
        return operation(CameraManager::Instance());
    } catch (...) {
        return QelStringArray();
    }
}

} // namespace

long QelSDKInit()
{
    return ManagerCall([](CameraManager& m) { return m.Init(); });
}

long QelSDKUnInit()
{
    return ManagerCall([](CameraManager& m) { return m.UnInit(); });
}

QelString QelGetSDKVersion()
{
    return QelString(" ");
}

long DiscoveryCameras(QelCameraArray* cameras)
{
    return ManagerCall([&](CameraManager& m) { return m.DiscoveryCameras(cameras); });
}

long Discovery3DCameras(Qel3DCameraArray* cameras)
{
    return ManagerCall([&](CameraManager& m) { return m.Discovery3DCameras(cameras); });
}

long DiscoveryCamerasByProtocolType(unsigned long tlMask, QelCameraArray* cameras)
{
    // The transport bits lie in the low word; a mask with none of them finds nothing.
    return ManagerCall(
        [&](CameraManager& m) { return m.DiscoveryCamerasByProtocolType(static_cast<uint32_t>(tlMask), cameras); });
}

long DiscoveryCamera(const char* serial, QelCamera* camera)
{
    return ManagerCall([&](CameraManager& m) { return m.DiscoveryCamera(serial, camera); });
}

long Discovery3DCamera(const char* serial, Qel3DCamera* camera)
{
    return ManagerCall([&](CameraManager& m) { return m.Discovery3DCamera(serial, camera); });
}

long DiscoveryAllCameras(std::vector<QelCamera>* cameras2D, std::vector<Qel3DCamera>* cameras3D)
{
    return ManagerCall([&](CameraManager& m) { return m.DiscoveryAllCameras(cameras2D, cameras3D); });
}

QelStringArray GetCLCameraProtocols()
{
    return ManagerList([](CameraManager& m) { return m.GetCLCameraProtocols(); });
}

QelStringArray GetCLCameraSerials()
{
    return ManagerList([](CameraManager& m) { return m.GetCLCameraSerials(); });
}

long RegisterCameraEventHandler(ICameraEventHandler* handler)
{
    return ManagerCall([&](CameraManager& m) { return m.RegisterCameraEventHandler(handler); });
}

long Register3DCameraEventHandler(I3DCameraEventHandler* handler)
{
    return ManagerCall([&](CameraManager& m) { return m.Register3DCameraEventHandler(handler); });
}

} // namespace QELSDK
