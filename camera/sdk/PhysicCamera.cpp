// PhysicCamera: the counted connection, acquisition and the services beside the node access.

#include "PhysicCamera.h"

#include <GevNetLib.h>
#include <QelCamDefines.h>
#include <genicam/VykGeniCam.h>

#include <algorithm>
#include <cstring>

using namespace VYKGENICAM;

namespace qelsdk {

// Changing an address and making a camera go through two callable members, set here to the SDK's
// functions. The maker prefers the camera info and uses the serial number only when info is null.
PhysicCamera::PhysicCamera()
    : m_ipChange([](const char* serial, const char* ip, const char* mask, const char* gateway, int flag) {
          return ::SetCameraIP(serial, ip, mask, gateway, flag);
      }),
      m_maker([](ICameraInfo* info, const std::string& serial) {
          return info ? CreateCamera(info) : CreateCameraBySN(serial.c_str());
      })
{
}

// Hands out a counted reference, so the lock is held only for the copy and a slow camera call does
// not block other callers. The connection object outlives a Disconnect until the last borrower
// lets go, though the camera may be closed by then.
PhysicCamera::Borrowed PhysicCamera::Borrow()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_connection;
}

int32_t PhysicCamera::Open(ICameraInfo* info)
{
    return Open([&] { return info ? m_maker(info, std::string()) : nullptr; });
}

// Replaces a dead connection but refuses while a healthy one exists. The lock is free between
// Disconnect and ConnectMade, so another thread may connect first; ConnectMade checks again and
// then returns QelCam_ErrAlreadyOpen.
int32_t PhysicCamera::Open(const std::function<ICamera*()>& make)
{
    if (Borrowed connection = Borrow()) {
        const bool healthy = connection->camera->IsOpen() && connection->camera->IsConnected();
        // Dropped before Disconnect, so this borrow does not keep the old connection alive while
        // the new camera is made.
        connection.reset();
        if (healthy)
            return QelCam_ErrAlreadyOpen;
    }
    // A camera that closed or was lost is let go before a new one is made.
    Disconnect();
    return ConnectMade(make);
}

// Unlike Open, this never replaces an existing connection, not even a lost one. With neither info
// nor serial the maker is skipped, and the null camera becomes QelCam_ErrCreateCamera.
int32_t PhysicCamera::Connect(ICameraInfo* info, const std::string& serial)
{
    return ConnectMade([&] { return info || !serial.empty() ? m_maker(info, serial) : nullptr; });
}

// Holds the lock through making and opening, so two callers cannot both connect, and Borrow waits
// until the outcome is known. The make function must not call back into methods that take this
// lock.
int32_t PhysicCamera::ConnectMade(const std::function<ICamera*()>& make)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_connection)
        return QelCam_ErrAlreadyOpen;
    ICamera* camera = make();
    if (!camera)
        return QelCam_ErrCreateCamera;
    if (camera->Open(1) != 0) {
        // No Connection has taken the camera yet, so it is released here by hand.
        camera->Release();
        return QelCam_ErrOpenCamera;
    }
    m_connection = std::make_shared<Connection>(camera);
    return 0;
}

bool PhysicCamera::Disconnect()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_connection)
        return false;
    // Closes at once, even while other threads hold a borrow; they keep the object, not an open
    // camera.
    m_connection->camera->Close();
    m_connection.reset();
    return true;
}

int32_t PhysicCamera::Close()
{
    return Disconnect() ? 0 : QelCam_ErrNotOpen;
}

bool PhysicCamera::IsOpen(ICameraInfo* info)
{
    return IsOpen(info ? std::optional<int32_t>(info->GetTLType()) : std::nullopt);
}

// GEV, U3V and an unspecified transport must also report a live link; for any other transport the
// open state alone decides.
bool PhysicCamera::IsOpen(std::optional<int32_t> transport)
{
    Borrowed connection = Borrow();
    if (!connection)
        return false;
    ICamera& camera = *connection->camera;
    if (transport && *transport != TLType_GEV && *transport != TLType_U3V)
        return camera.IsOpen();
    return camera.IsOpen() && camera.IsConnected();
}

int32_t PhysicCamera::StartGrab(int32_t strategy, int32_t frameCount)
{
    Borrowed connection = Borrow();
    if (!connection || !connection->camera->IsOpen())
        return QelCam_ErrStartGrab;
    ICamera& camera = *connection->camera;
    if (camera.IsGrabbing())
        return QelCam_ErrGrabbing;
    // Zero or a negative count means no practical limit: 0 becomes 18446744073709551615, while 5
    // stays 5.
    const uint64_t frames = frameCount <= 0 ? ~uint64_t{0} : static_cast<uint64_t>(frameCount);
    // A start that reports success but leaves the camera idle counts as a failure too.
    if (camera.StartGrab(strategy, frames) != 0 || !camera.IsGrabbing())
        return QelCam_ErrStartGrab;
    return 0;
}

// Returns 0 whenever a connection exists, whether or not a grab was running.
int32_t PhysicCamera::StopGrab()
{
    Borrowed connection = Borrow();
    if (!connection)
        return QelCam_ErrNotGrabbing;
    connection->camera->StopGrab();
    return 0;
}

bool PhysicCamera::IsGrabbing()
{
    Borrowed connection = Borrow();
    return connection && connection->camera->IsOpen() && connection->camera->IsGrabbing();
}

int32_t PhysicCamera::GetImage(IImage** image, int32_t timeoutMs)
{
    Borrowed connection = Borrow();
    if (!connection)
        return QelCam_ErrNotOpen;
    if (!connection->camera->IsGrabbing())
        return QelCam_ErrNotGrabbing;
    // A negative timeout becomes 0; cast directly, -1 would turn into an almost endless wait.
    return connection->camera->GetImage(image, static_cast<uint64_t>(std::max(timeoutMs, 0)));
}

int32_t PhysicCamera::ClearBuffers()
{
    if (Borrowed connection = Borrow())
        connection->camera->ClearBuffers();
    return 0;
}

// Without a connection this still returns 0 and leaves the count untouched, so callers should
// initialise it.
int32_t PhysicCamera::GetBufferCount(uint32_t* count)
{
    Borrowed connection = Borrow();
    if (connection && count)
        *count = static_cast<uint32_t>(connection->camera->GetBufferCount());
    return 0;
}

int32_t PhysicCamera::SetBufferCount(uint32_t count)
{
    if (Borrowed connection = Borrow())
        connection->camera->SetBufferCount(count);
    return 0;
}

int32_t PhysicCamera::Discovery(std::vector<ICameraInfo*>& list)
{
    // The qualifier is needed: inside the class the plain name finds this member instead of the
    // library function.
    list = VYKGENICAM::Discovery(nullptr);
    return 0;
}

int32_t PhysicCamera::DiscoveryByTLType(uint32_t mask, std::vector<ICameraInfo*>& list)
{
    list = VYKGENICAM::DiscoveryByTLType(mask);
    return 0;
}

int32_t PhysicCamera::GetCLCameraParam(char* deviceId, size_t deviceIdSize, char* portId, size_t portIdSize)
{
    // Sizes of zero are refused because the copy below computes size - 1, which would wrap around.
    if (!deviceId || !portId || deviceIdSize == 0 || portIdSize == 0)
        return QelCam_ErrParameter;
    Borrowed connection = Borrow();
    if (!connection)
        return QelCam_ErrInitObject;
    ICameraInfo* info = connection->camera->GetCameraInfo();
    if (!info)
        return QelCam_ErrOperationException;
    // The library path inside the protocol identifier makes its length the system's: cut to the caller's field.
    auto copy = [](char* out, size_t size, const char* text) {
        if (!text)
            return;
        // Leaves room for the terminator: with size 8, a text of 10 characters is cut to 7 plus
        // the zero. A null text leaves the caller's field as it was.
        const size_t n = strnlen(text, size - 1);
        std::memcpy(out, text, n);
        out[n] = '\0';
    };
    copy(deviceId, deviceIdSize, info->GetExtInfo(InfoKey_CLProtocolDeviceId));
    copy(portId, portIdSize, info->GetExtInfo(InfoKey_CLPortId));
    return 0;
}

int32_t PhysicCamera::SetCLCameraParam(const char* deviceId, const char* portId)
{
    if (!deviceId || !portId)
        return QelCam_ErrParameter;
    Borrowed connection = Borrow();
    if (!connection)
        return QelCam_ErrInitObject;
    return connection->camera->CL_OpenCam(deviceId, portId);
}

// Needs no connection, since the device is addressed by the serial number from its info. Any
// nonzero result of the change is reported as QelCam_ErrParameter.
int32_t PhysicCamera::SetCameraIp(ICameraInfo* info, const char* ip, const char* mask, const char* gateway, bool flag)
{
    if (!info || !ip || !mask || !gateway)
        return QelCam_ErrParameter;
    return m_ipChange(info->GetSerialNumber(), ip, mask, gateway, flag ? 1 : 0) == 0 ? 0 : QelCam_ErrParameter;
}

} // namespace qelsdk
