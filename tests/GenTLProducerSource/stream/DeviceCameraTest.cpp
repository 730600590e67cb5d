// The device module and its remote port over the real engine, inside the test runner's network namespace: a
// virtual reader on 127.0.0.2 and aravis's fake camera on 127.0.0.1. The camera's GenICam file is fetched the
// way a consumer does it: the URL, then block reads of the port.

#include "DataStream.h"
#include "Device.h"
#include "DeviceNumbers.h"
#include "DevicePort.h"
#include "Interface.h"
#include "TL.h"

#include "gev/gev_settings.h"

#include <vykreadersim/VirtualReader.h>

#include <qelplatform/SharedMemory.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <unistd.h>

using namespace GenTL;
using namespace std::chrono_literals;

namespace {

struct LocalUrl {
    std::string file;
    uint32_t address = 0;
    uint32_t length = 0;
};

// "Local:<file>;<address>;<length>" with hexadecimal numbers.
bool ParseLocalUrl(const std::string& url, LocalUrl& out)
{
    if (url.rfind("Local:", 0) != 0)
        return false;
    const size_t first = url.find(';');
    const size_t second = url.find(';', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return false;
    out.file = url.substr(6, first - 6);
    out.address = static_cast<uint32_t>(std::stoul(url.substr(first + 1, second - first - 1), nullptr, 16));
    out.length = static_cast<uint32_t>(std::stoul(url.substr(second + 1), nullptr, 16));
    return true;
}

std::string PortUrl(CDevicePort& port)
{
    size_t size = 0;
    port.GetPortURL(nullptr, &size);
    std::string url(size, '\0');
    port.GetPortURL(url.data(), &size);
    return url.c_str();
}

// The system module and the GigE interface over the real engine, in a working folder of the test's own, with
// device numbers of the test's own.
class CameraDeviceTest : public ::testing::Test {
protected:
    CameraDeviceTest() : m_dir("gentl2cam"), m_cwd(m_dir.path()) { GEVCreateProducerFolders(); }

    ::testing::AssertionResult OpenInterface(uint32_t count)
    {
        SetDeviceNumberTableName(m_table);
        CInterface::SetDeviceFactory(nullptr);
        system = CTL::Create();
        system->Open(nullptr);
        iface = system->OpenInterface("GigE");
        const bool found = qeltest::waitUntil(
            [&] {
                iface->UpdateDeviceList(nullptr, 200);
                return iface->GetNumDevices() >= count;
            },
            20s, 10ms);
        return found ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "devices not found";
    }
    // The device whose ID contains `text`.
    std::shared_ptr<CDevice> Open(const std::string& text)
    {
        for (uint32_t i = 0; i < iface->GetNumDevices(); ++i) {
            std::string id;
            iface->GetDeviceID(i, id);
            if (id.find(text) != std::string::npos)
                return std::dynamic_pointer_cast<CDevice>(iface->OpenDevice(id.c_str(), DEVICE_ACCESS_CONTROL).lock());
        }
        return nullptr;
    }
    void TearDown() override
    {
        if (iface)
            iface->Close();
        iface.reset();
        system.reset();
        SetDeviceNumberTableName("__GEVTLVYK_DEVICEID__");
        qelplatform::SharedMemory::unlinkName(m_table);
    }

    std::shared_ptr<CTL> system;
    std::shared_ptr<CInterface> iface;

private:
    qeltest::TempDir m_dir;
    qeltest::ScopedCwd m_cwd;
    std::string m_table = "__QELTEST_GENTL2CAM_" + std::to_string(getpid()) + "__";
};

class ReaderDeviceTest : public CameraDeviceTest {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.2";
        config.identity.serial = "VYKDEV001";
        config.firstUrl = vykreadersim::XmlUrl::Plain;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        ASSERT_TRUE(OpenInterface(1));
        device = Open("VYKDEV001");
        ASSERT_TRUE(device);
    }
    void TearDown() override
    {
        device.reset();
        CameraDeviceTest::TearDown();
        reader.reset();
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
    std::shared_ptr<CDevice> device;
};

} // namespace

TEST_F(ReaderDeviceTest, TheGenICamFileComesThroughTheRemotePort)
{
    CDevicePort& port = *device->GetPort();
    LocalUrl url;
    ASSERT_TRUE(ParseLocalUrl(PortUrl(port), url)) << PortUrl(port);
    ASSERT_GT(url.length, 1000u);
    std::vector<uint8_t> file(url.length);
    size_t size = file.size();
    ASSERT_EQ(port.ReadPort(url.address, file.data(), &size), static_cast<int64_t>(url.length));
    EXPECT_EQ(file, reader->readMemory(url.address, url.length));
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "<?xml");

    // Single registers travel big-endian; the engine's host-order value is the reader's register.
    uint8_t version[4];
    size = 4;
    ASSERT_EQ(port.ReadPort(0x0000, version, &size), 4);
    const uint32_t expected = reader->readRegister(0x0000);
    EXPECT_EQ(version[0], expected >> 24);
    EXPECT_EQ(version[3], expected & 0xFF);

    const uint8_t heartbeat[4] = {0x00, 0x00, 0x13, 0x88}; // 5000 ms
    size = 4;
    ASSERT_EQ(port.WritePort(0x0938, heartbeat, &size), 4);
    EXPECT_EQ(reader->readRegister(0x0938), 5000u);

    // An address the reader does not have: minus its status, and an error entry.
    EVENT_HANDLE event = nullptr;
    device->RegisterEvent(EVENT_ERROR, &event);
    uint32_t word = 0;
    size = 4;
    EXPECT_EQ(port.ReadPort(0xFFFFFF00, &word, &size), -static_cast<int64_t>(GEV_STATUS_INVALID_ADDRESS));
    EXPECT_EQ(device->GetErrorEvent().GetNumInQueue(), 1u);
}

TEST_F(ReaderDeviceTest, DeviceRegistersFollowTheReader)
{
    EXPECT_EQ(device->GetNumDataStreams(), reader->readRegister(0x0904));
    uint32_t value = 0;
    device->ReadRegister(0x284, &value);
    EXPECT_EQ(value, reader->readRegister(0x0938));
    device->WriteRegister(0x284, 300);
    EXPECT_EQ(reader->readRegister(0x0938), 500u) << "the engine raises a heartbeat timeout below 500";
    device->ReadRegister(0x240, &value);
    EXPECT_EQ(value, 0x7F000002u);
    EXPECT_EQ(reader->ccp(), 2u);

    iface->CloseDevice(device);
    EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, 5s)) << "the camera was closed";
}

namespace {

class FakeCameraDeviceTest : public CameraDeviceTest {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        camera = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
        ASSERT_TRUE(OpenInterface(1)) << camera->output();
        in_addr loopback{};
        inet_pton(AF_INET, "127.0.0.1", &loopback);
        device = Open("##" + std::to_string(loopback.s_addr) + "##");
        ASSERT_TRUE(device);
    }
    void TearDown() override
    {
        device.reset();
        CameraDeviceTest::TearDown();
        camera.reset();
    }

    std::unique_ptr<qeltest::ChildProcess> camera;
    std::shared_ptr<CDevice> device;
};

} // namespace

TEST_F(FakeCameraDeviceTest, TheCamerasFileComesThroughTheRemotePort)
{
    CDevicePort& port = *device->GetPort();
    LocalUrl url;
    ASSERT_TRUE(ParseLocalUrl(PortUrl(port), url)) << PortUrl(port);
    std::vector<char> file(url.length);
    size_t size = file.size();
    ASSERT_EQ(port.ReadPort(url.address, file.data(), &size), static_cast<int64_t>(url.length));
    const std::string text(file.begin(), file.end());
    const bool xml = text.find("RegisterDescription") != std::string::npos;
    const bool zip = text.rfind("PK", 0) == 0;
    EXPECT_TRUE(xml || zip) << url.file;
    EXPECT_GE(device->GetNumDataStreams(), 1u);
}
