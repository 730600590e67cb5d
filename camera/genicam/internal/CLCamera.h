#pragma once

#include "Camera.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace VYKGENICAM {

class CCLRemote;

// 512 MiB worth of grabber buffers, each the frame and 1 MiB more; at least 4 and at most 8000. A count set by
// the caller wins.
uint64_t CLAnnounceCount(uint64_t bufferCount, uint64_t frameSize);

// A Camera Link camera: the frame grabber's device and stream (no remote port) carry the images; the camera's
// own features come through its serial port (CCLRemote). Also the camera reached through a serial port only,
// which has no producer and is used through CL_OpenCam alone. Online only while the serial connection is open.
class CCLCamera : public CCamera {
public:
    CCLCamera(CCameraInfo* info, CCameraRegistry* registry);
    ~CCLCamera() override;

    int32_t Open(int32_t accessMode) override;
    bool IsConnected() override;
    IXml* GetCameraXml() override;
    bool CL_IsCamOpen() override;
    int32_t CL_OpenCam(const char* deviceId, const char* portId) override;

    int32_t OpenAction(int32_t accessMode) override;
    void CloseAction() override;
    int32_t StartAction(uint64_t frames) override;
    void StopAction() override;
    uint64_t GetAnnounceCount(uint64_t frameSize) override;

protected:
    std::shared_ptr<CCLRemote> SerialRemote();

private:
    // The serial rate the camera information names (9600 when it names none).
    uint32_t BaudRate() const;

    std::mutex m_openLock;   // one CL_OpenCam at a time
    std::mutex m_remoteLock; // the pointer below; a caller keeps a copy while it uses the remote
    std::shared_ptr<CCLRemote> m_serialRemote;
};

} // namespace VYKGENICAM
