#pragma once

// A consumer camera in front of the real one that tells when a wait for an image has begun and when it is gone,
// so that a test can close the camera while another thread is inside the wait; a test may also hold its open.

#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <functional>

namespace sdkobjects {

class WaitSignal final : public VYKGENICAM::ICamera {
public:
    explicit WaitSignal(VYKGENICAM::ICamera* camera) : m_camera(camera) {}
    int32_t Open(int32_t mode) override
    {
        if (beforeOpen)
            beforeOpen();
        return m_camera->Open(mode);
    }
    int32_t Close() override { return m_camera->Close(); }
    bool IsOpen() override { return m_camera->IsOpen(); }
    bool IsConnected() override { return m_camera->IsConnected(); }
    void SetBufferCount(uint64_t count) override { m_camera->SetBufferCount(count); }
    uint64_t GetBufferCount() override { return m_camera->GetBufferCount(); }
    int32_t StartGrab(int32_t strategy, uint64_t frames) override { return m_camera->StartGrab(strategy, frames); }
    int32_t StopGrab() override { return m_camera->StopGrab(); }
    bool IsGrabbing() override { return m_camera->IsGrabbing(); }
    int32_t GetImage(VYKGENICAM::IImage** image, uint64_t timeoutMs) override
    {
        waiting = true;
        return m_camera->GetImage(image, timeoutMs);
    }
    void ClearBuffers() override { m_camera->ClearBuffers(); }
    VYKGENICAM::ICameraInfo* GetCameraInfo() override { return m_camera->GetCameraInfo(); }
    VYKGENICAM::IXml* GetTLXml() override { return m_camera->GetTLXml(); }
    VYKGENICAM::IXml* GetIFXml() override { return m_camera->GetIFXml(); }
    VYKGENICAM::IXml* GetCardXml() override { return m_camera->GetCardXml(); }
    VYKGENICAM::IXml* GetCameraXml() override { return m_camera->GetCameraXml(); }
    VYKGENICAM::IXml* GetDSXml() override { return m_camera->GetDSXml(); }
    VYKGENICAM::NetTransInfo GetNetTransInfo() override { return m_camera->GetNetTransInfo(); }
    bool CL_IsCamOpen() override { return m_camera->CL_IsCamOpen(); }
    int32_t CL_OpenCam(const char* d, const char* p) override { return m_camera->CL_OpenCam(d, p); }
    int32_t RegisterEvent(uint32_t m, uint32_t t, VYKGENICAM::INotify* s) override
    {
        return m_camera->RegisterEvent(m, t, s);
    }
    void SetEventSink(VYKGENICAM::IEvent* sink) override { m_camera->SetEventSink(sink); }
    void Release() override
    {
        m_camera->Release();
        released = true;
        delete this;
    }

    std::atomic<bool> waiting{false};
    std::function<void()> beforeOpen; // runs on the opening thread before the real open
    static inline std::atomic<bool> released{false};

private:
    VYKGENICAM::ICamera* m_camera;
};

} // namespace sdkobjects
