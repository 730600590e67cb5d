#pragma once

// The camera API over fake device information and, where a device needs one, an in-process camera per device:
// discovery and camera creation go through the context's seams for the fixture's lifetime.

#include "FakeInfo.h"

#include "../FakeCamera.h"

#include "ApiContext.h"

#include <QelCamBase.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdktest {

class ApiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& context = qelsdk::ApiContext::Instance();
        context.SetDiscoverySource([this](uint64_t mask) { return discovery.Found(mask); });
        context.SetCameraFactory([this](const _QEL_DEVICE_INFO_& record, VYKGENICAM::ICameraInfo* info) {
            return MakeCamera(record, info);
        });
    }
    void TearDown() override
    {
        for (void* handle : created)
            QelCam_DeleteDevice(handle);
        auto& context = qelsdk::ApiContext::Instance();
        context.SetDiscoverySource({});
        context.SetCameraFactory({});
        EXPECT_EQ(context.RegisteredCount(), 0u);
    }

    // Discovers the fixture's devices into a list of the caller's (heap: the list is 580 KiB).
    std::unique_ptr<_QEL_DEVICE_INFO_LIST_> Discover(unsigned int mask = 0)
    {
        auto list = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
        EXPECT_EQ(QelCam_DiscoveryDevices(list.get(), mask), 0);
        return list;
    }
    // Creates (and remembers for clean-up) the handle of a record; null when refused.
    void* Create(const _QEL_DEVICE_INFO_& record, int* code = nullptr)
    {
        void* handle = nullptr;
        const int result = QelCam_CreateDevice(&handle, &record);
        if (code)
            *code = result;
        if (handle && std::find(created.begin(), created.end(), handle) == created.end())
            created.push_back(handle);
        return handle;
    }
    void Forget(void* handle) { created.erase(std::remove(created.begin(), created.end(), handle), created.end()); }
    // The in-process camera made for a device's serial, or null.
    FakeCamera* CameraOf(const std::string& serial)
    {
        std::lock_guard<std::mutex> lock(m_camerasMutex);
        const auto it = m_cameras.find(serial);
        return it == m_cameras.end() ? nullptr : it->second.get();
    }

    FakeDiscovery discovery;
    bool withCameras = true; // devices get an in-process camera
    std::vector<void*> created;

private:
    VYKGENICAM::ICamera* MakeCamera(const _QEL_DEVICE_INFO_& record, VYKGENICAM::ICameraInfo* info)
    {
        if (!withCameras || !info)
            return nullptr;
        const std::string serial = info->GetSerialNumber() ? info->GetSerialNumber() : "";
        std::lock_guard<std::mutex> lock(m_camerasMutex);
        auto& camera = m_cameras[serial];
        if (!camera)
            camera = std::make_unique<FakeCamera>();
        (void)record;
        return camera.get();
    }

    std::mutex m_camerasMutex;
    std::map<std::string, std::unique_ptr<FakeCamera>> m_cameras;
};

} // namespace sdktest
