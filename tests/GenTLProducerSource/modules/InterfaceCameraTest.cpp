// The interface module over the real protocol engine, inside the private network namespace of the test runner:
// discovery against an independent GigE Vision camera (aravis's fake camera on 127.0.0.1), and opening, control
// and camera events against two virtual readers (127.0.0.2 and 127.0.0.3), one of them slow to open.

#include "DeviceNumbers.h"
#include "Interface.h"
#include "StubModules.h"
#include "TL.h"

#include "EventWait.h"

#include "gev/general_func.h"
#include "gev/gev_settings.h"
#include "gev/gev_socket.h"
#include "gev/gvcp_packet.h"
#include "gev/message_func.h"

#include <vykreadersim/VirtualReader.h>

#include <qelplatform/SharedMemory.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <future>
#include <unistd.h>

using namespace GenTL;
using namespace gentltest;
using namespace std::chrono_literals;

namespace {

// The engine writes its settings and logs below the current directory: each test program gets a folder of its own.
class WorkDir {
public:
    WorkDir() : m_dir("gentlcam"), m_cwd(m_dir.path()) { GEVCreateProducerFolders(); }

private:
    qeltest::TempDir m_dir;
    qeltest::ScopedCwd m_cwd;
};

// The system module and the GigE interface over the real engine, with device numbers of the test's own.
class EngineInterfaceTest : public ::testing::Test {
protected:
    // Opens the interface and runs discoveries until `count` devices are listed.
    ::testing::AssertionResult OpenAndDiscover(uint32_t count)
    {
        SetDeviceNumberTableName(m_table);
        system = CTL::Create();
        system->Open(nullptr);
        iface = system->OpenInterface("GigE");
        const bool found = qeltest::waitUntil(
            [&] {
                iface->UpdateDeviceList(nullptr, 200);
                return iface->GetNumDevices() == count;
            },
            20s, 10ms);
        return found ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "devices not found";
    }
    void TearDown() override
    {
        iface.reset();
        system.reset();
        SetDeviceNumberTableName("__GEVTLVYK_DEVICEID__");
        qelplatform::SharedMemory::unlinkName(m_table);
    }

    StubDeviceFactory factory;
    std::shared_ptr<CTL> system;
    std::shared_ptr<CInterface> iface;

private:
    std::string m_table = "__QELTEST_CAM_" + std::to_string(getpid()) + "__";
};

class InterfaceCameraTest : public EngineInterfaceTest {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            return;
        s_dir = std::make_unique<WorkDir>();
        s_camera = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
    }
    static void TearDownTestSuite()
    {
        s_camera.reset();
        s_dir.reset();
    }
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        // The camera is ready once a discovery finds it.
        ASSERT_TRUE(OpenAndDiscover(1)) << s_camera->output();
        iface->GetDeviceID(0, id);
    }

    static inline std::unique_ptr<WorkDir> s_dir;
    static inline std::unique_ptr<qeltest::ChildProcess> s_camera;
    std::string id;
};

} // namespace

TEST_F(InterfaceCameraTest, TheCameraIsListedWithItsIdentity)
{
    in_addr loopback{};
    inet_pton(AF_INET, "127.0.0.1", &loopback);
    EXPECT_NE(id.find("##" + std::to_string(loopback.s_addr) + "##"), std::string::npos) << id;
    std::shared_ptr<CDeviceInfo> info = iface->GetPointerToDeviceInfo(id.c_str());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->m_iDeviceIPAddress, loopback.s_addr);
    EXPECT_EQ(info->m_AvailableDeviceAccessStatus, DEVICE_ACCESS_STATUS_READWRITE);
    EXPECT_FALSE(info->m_strDeviceModelName.empty());
    EXPECT_EQ(info->m_strDeviceMACAddress.size(), 17u);

    uint32_t count = 0;
    iface->ReadRegister(0x480, &count);
    EXPECT_EQ(count, 1u);
    iface->WriteRegister(0x484, 0);
    std::string serial(16, '\0');
    size_t size = serial.size();
    iface->ReadPort(0x4D8, serial.data(), &size);
    EXPECT_EQ(serial.c_str(), info->m_strDeviceSerialNumber);
    uint32_t address = 0;
    iface->ReadRegister(0x4E8, &address);
    EXPECT_EQ(address, 0x7F000001u);
}

namespace {

class VirtualReaderTest : public EngineInterfaceTest {
protected:
    static void SetUpTestSuite()
    {
        if (qeltest::inPrivateNetns())
            s_dir = std::make_unique<WorkDir>();
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        for (int i = 0; i < 2; ++i) {
            vykreadersim::ReaderConfig config;
            config.ip = "127.0.0.";
            config.ip += std::to_string(2 + i);
            config.identity.serial = "VYKIF00" + std::to_string(i);
            config.identity.mac[5] = static_cast<uint8_t>(0x40 + i);
            readers[i] = std::make_unique<vykreadersim::VirtualReader>(config);
            std::string error;
            ASSERT_TRUE(readers[i]->start(&error)) << error;
        }
        ASSERT_TRUE(OpenAndDiscover(2));
        // Discovery sorts by address: the reader at .2 comes first.
        for (uint32_t i = 0; i < 2; ++i)
            iface->GetDeviceID(i, ids[i]);
    }
    void TearDown() override
    {
        EngineInterfaceTest::TearDown();
        for (auto& reader : readers)
            reader.reset();
    }
    std::shared_ptr<CDeviceModule> Open(int i)
    {
        std::shared_ptr<CDeviceModule> device = iface->OpenDevice(ids[i].c_str(), DEVICE_ACCESS_CONTROL).lock();
        // The device module installs this callback when it is built; the stand-in device here does not.
        if (device) {
            EXPECT_EQ(GEVSetMessageCallback(device->GetDeviceNumber(), msg_callback_func), GEV_STATUS_SUCCESS);
        }
        return device;
    }
    // The open of the first reader, started on a thread of its own, with one command of it held for kHold by the
    // reader (a pending acknowledge, as a slow or busy camera gives); back once the open has taken control.
    static constexpr auto kHold = std::chrono::seconds(5);
    std::future<std::shared_ptr<CDeviceModule>> StartHeldOpen()
    {
        using vykreadersim::AckRule;
        constexpr uint32_t holdMs = std::chrono::milliseconds(kHold).count();
        readers[0]->addAckRule(
            {GVCP_READREG_CMD, GEV_REG_GVCP_SUPPORTED_COMMANDS, AckRule::Action::Pending, holdMs, holdMs, 1});
        auto slow = std::async(std::launch::async, [&] { return Open(0); });
        EXPECT_TRUE(readers[0]->waitForWrite(GEV_REG_CCP, std::chrono::seconds(10))) << "the slow open took control";
        return slow;
    }

    static inline std::unique_ptr<WorkDir> s_dir;
    std::unique_ptr<vykreadersim::VirtualReader> readers[2];
    std::string ids[2];
};

} // namespace

TEST_F(VirtualReaderTest, OpenTakesControlAndCloseGivesItBack)
{
    std::shared_ptr<CDeviceModule> a = Open(0);
    std::shared_ptr<CDeviceModule> b = Open(1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->GetDeviceNumber(), b->GetDeviceNumber());
    EXPECT_EQ(readers[0]->ccp(), 2u) << "control access";
    EXPECT_EQ(readers[1]->ccp(), 2u);
    EXPECT_EQ(a->GetRemoteDeviceEvent().GetGevVersion(), 2) << "the version register was read";

    iface->CloseDevice(a);
    EXPECT_EQ(a->GetDeviceNumber(), 0);
    EXPECT_TRUE(qeltest::waitUntil([&] { return readers[0]->ccp() == 0; }, 5s)) << "the control channel is free";
    EXPECT_EQ(readers[1]->ccp(), 2u);
    a.reset();
    a = Open(0);
    ASSERT_TRUE(a);
    iface->CloseDevice(a);
    iface->CloseDevice(b);
}

TEST_F(VirtualReaderTest, AReaderHeldExclusivelyElsewhereGivesAnEmptyReference)
{
    readers[1]->takeControl(1); // exclusive: the reader refuses our read of its control register
    EXPECT_TRUE(iface->OpenDevice(ids[1].c_str(), DEVICE_ACCESS_CONTROL).expired());
    uint32_t status = 0;
    iface->ReadRegister(0x52C, &status);
    EXPECT_EQ(status, static_cast<uint32_t>(DEVICE_ACCESS_STATUS_NOACCESS));
    uint8_t number = 0;
    EXPECT_EQ(AllocateDeviceNumber(&number), 1) << "the number was given back";
    ReleaseDeviceNumber(&number);
}

TEST_F(VirtualReaderTest, EachDeviceGetsOnlyItsOwnCameraEvents)
{
    std::shared_ptr<CDeviceModule> a = Open(0);
    std::shared_ptr<CDeviceModule> b = Open(1);
    ASSERT_TRUE(a && b);
    CEventRemoteDevice& eventA = a->GetRemoteDeviceEvent();
    CEventRemoteDevice& eventB = b->GetRemoteDeviceEvent();
    eventA.Register();
    eventB.Register();

    ASSERT_TRUE(readers[1]->sendEventData(0x9001, {1, 2, 3, 4}));
    ASSERT_TRUE(readers[0]->sendEvent(0x0003));
    uint8_t buffer[1024];
    size_t size = sizeof buffer;
    ASSERT_EQ(WaitEvent(eventA, buffer, &size, 5000).result, GC_ERR_SUCCESS);
    uint16_t id = 0;
    std::memcpy(&id, buffer + 10, 2);
    EXPECT_EQ(id, 0x0003);
    EXPECT_EQ(size, 32u) << "GigE Vision 2 layout, no data";

    size = sizeof buffer;
    ASSERT_EQ(WaitEvent(eventB, buffer, &size, 5000).result, GC_ERR_SUCCESS);
    std::memcpy(&id, buffer + 10, 2);
    EXPECT_EQ(id, 0x9001);
    EXPECT_EQ(size, 36u);
    EXPECT_EQ(buffer[32], 1);
    EXPECT_EQ(buffer[35], 4);

    // Closing one device leaves the other's queued events alone.
    ASSERT_TRUE(readers[1]->sendEvent(0x0004));
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            size_t queued = 0;
            size_t queuedSize = sizeof queued;
            INFO_DATATYPE type = 0;
            eventB.GetInfo(EVENT_NUM_IN_QUEUE, &type, &queued, &queuedSize);
            return queued == 1;
        },
        5s));
    iface->CloseDevice(a);
    a.reset();
    size = sizeof buffer;
    ASSERT_EQ(WaitEvent(eventB, buffer, &size, 0).result, GC_ERR_SUCCESS);
    std::memcpy(&id, buffer + 10, 2);
    EXPECT_EQ(id, 0x0004);
    iface->CloseDevice(b);
}

// A reader that holds one command of its open for seconds (a pending acknowledge, as a slow or busy camera gives)
// keeps that open going, and nothing else: a discovery and the open of another reader started meanwhile are done
// while it still runs. A second open of the same reader waits for the first, as far as its caller's bound on its
// calls lets it, and is refused as already open; once the slow open is done the reader is open once.
TEST_F(VirtualReaderTest, ASlowOpenHoldsUpNeitherDiscoveryNorOtherOpens)
{
    // The slow reader's hold lies far beyond what the other calls need.
    auto slow = StartHeldOpen();
    const auto held = std::chrono::steady_clock::now();
    // The slow open still runs, well inside the reader's hold.
    const auto stillHeld = [&] {
        return slow.wait_for(0s) == std::future_status::timeout && std::chrono::steady_clock::now() - held < kHold / 2;
    };

    auto twice = std::async(std::launch::async, [&] {
        GEVSetThreadDeadline(GEVTickCount() + 1000);
        std::string outcome = "opened twice";
        try {
            iface->OpenDevice(ids[0].c_str(), DEVICE_ACCESS_CONTROL);
        } catch (const resource_in_use_exception& e) {
            outcome = e.what();
        }
        GEVSetThreadDeadline(0);
        return outcome;
    });
    bool8_t changed = 0;
    iface->UpdateDeviceList(&changed, 200);
    EXPECT_TRUE(stillHeld()) << "the discovery waited for the slow open";
    EXPECT_EQ(iface->GetNumDevices(), 2u);
    std::shared_ptr<CDeviceModule> other = Open(1);
    EXPECT_TRUE(other);
    EXPECT_EQ(readers[1]->ccp(), 2u);
    EXPECT_TRUE(stillHeld()) << "the other open waited for the slow open";
    ASSERT_EQ(twice.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(stillHeld()) << "the second open of the slow reader was not refused at its bound";
    EXPECT_NE(twice.get().find("Device already open"), std::string::npos);

    std::shared_ptr<CDeviceModule> opened = slow.get();
    ASSERT_TRUE(opened);
    EXPECT_EQ(iface->GetOpenDevices().size(), 2u);
    EXPECT_THROW(iface->OpenDevice(ids[0].c_str(), DEVICE_ACCESS_CONTROL), resource_in_use_exception);
    iface->CloseDevice(opened);
    iface->CloseDevice(other);
    EXPECT_TRUE(iface->GetOpenDevices().empty());
}

// The interface closed while a slow open runs closes at once; the open then closes the camera it opened and is
// refused, so that no device is left open that nobody could close, and the reader and its number are free again.
TEST_F(VirtualReaderTest, AnInterfaceClosedWhileASlowOpenRunsLeavesNothingOpen)
{
    auto slow = StartHeldOpen();
    const auto held = std::chrono::steady_clock::now();

    iface->Close();
    EXPECT_TRUE(slow.wait_for(0s) == std::future_status::timeout && std::chrono::steady_clock::now() - held < kHold / 2)
        << "the close waited for the open";
    EXPECT_THROW(slow.get(), invalid_handle_exception);
    EXPECT_TRUE(iface->GetOpenDevices().empty());
    EXPECT_EQ(readers[0]->ccp(), 0u) << "the open's camera was closed";
    uint8_t number = 0;
    EXPECT_EQ(AllocateDeviceNumber(&number), 1) << "its number was given back";
    ReleaseDeviceNumber(&number);
}
