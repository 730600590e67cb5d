#pragma once

// The module tree over the real engine, for tests inside the test runner's network namespace: a camera (a
// virtual reader or aravis's fake camera), the system module and the GigE interface, and the producer's own
// device module opened on the camera, in a working folder of the test's own with device numbers of its own.

#include "ModuleTreeFixture.h"

#include <vykreadersim/VirtualReader.h>

#include <qeltest/ChildProcess.h>

#include <arpa/inet.h>

namespace gentltest {

class CameraFixture : public ModuleTreeFixture {
protected:
    // A virtual reader on 127.0.0.2 with this serial number; the text its device ID is found by.
    std::string StartReader(vykreadersim::ReaderConfig config, const std::string& serial)
    {
        config.ip = "127.0.0.2";
        config.identity.serial = serial;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        EXPECT_TRUE(reader->start(&error)) << error;
        return serial;
    }
    // aravis's fake camera on 127.0.0.1; the text its device ID is found by (the adapter part).
    std::string StartFakeCamera()
    {
        fakeCamera = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
        in_addr loopback{};
        inet_pton(AF_INET, "127.0.0.1", &loopback);
        return "##" + std::to_string(loopback.s_addr) + "##";
    }

    // Opens the device whose ID contains `text` once a discovery lists it.
    void OpenDevice(const std::string& text)
    {
        using namespace std::chrono_literals;
        OpenInterfaceModule();
        std::string id;
        ASSERT_TRUE(qeltest::waitUntil(
            [&] {
                iface->UpdateDeviceList(nullptr, 200);
                for (uint32_t i = 0; i < iface->GetNumDevices(); ++i) {
                    iface->GetDeviceID(i, id);
                    if (id.find(text) != std::string::npos)
                        return true;
                }
                return false;
            },
            20s, 10ms))
            << "no device " << text << (fakeCamera ? fakeCamera->output() : std::string());
        OpenListedDevice(id);
    }

    void TearDown() override
    {
        ModuleTreeFixture::TearDown();
        reader.reset();
        fakeCamera.reset();
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
    std::unique_ptr<qeltest::ChildProcess> fakeCamera;
};

// Runs the body only inside the test runner's namespace (the tests bind GigE Vision ports and broadcast).
#define GENTL_NEEDS_NAMESPACE()                                                                                        \
    do {                                                                                                               \
        if (!qeltest::inPrivateNetns())                                                                                \
            GTEST_SKIP() << "needs the namespace runner";                                                              \
    } while (false)

} // namespace gentltest
