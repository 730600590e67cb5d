// Opening and closing devices, and the parents of devices and streams.
#include "ExportsFixture.h"

namespace exportstest {
namespace {

// Opens and closes devices through the exports and checks the returned code and the out handle
// together. SetUp fills the interface's device list and keeps the ID of device 0, which the tests
// pass to IFOpenDevice. StubDevice::live counts the device objects in existence, so a test can
// tell whether a close or a refused open left one behind.
class DeviceFunctionsTest : public ExportsFixture {
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        // A failed update returns from SetUp here, before DeviceID(0) asks for an entry of the
        // list.
        ASSERT_EQ(IFUpdateDeviceList(iface, nullptr, 200), GC_ERR_SUCCESS);
        m_id = DeviceID(0);
    }
    std::string m_id;
};

TEST_F(DeviceFunctionsTest, AccessFlagsOutsideTheStandardAreRefused)
{
    const struct {
        DEVICE_ACCESS_FLAGS flags;
        GC_ERROR result;
    } cases[] = {
        {-1, GC_ERR_INVALID_PARAMETER},
        {DEVICE_ACCESS_UNKNOWN, GC_ERR_INVALID_PARAMETER},
        {5, GC_ERR_INVALID_PARAMETER},
        {1000, GC_ERR_INVALID_PARAMETER},
        {1001, GC_ERR_ACCESS_DENIED},
        {DEVICE_ACCESS_READONLY, GC_ERR_SUCCESS},
        {DEVICE_ACCESS_CONTROL, GC_ERR_SUCCESS},
    };
    // Each device is closed within its own round: the read-only and control rows open the same ID,
    // and a device still open would turn the second into GC_ERR_RESOURCE_IN_USE.
    for (const auto& c : cases) {
        DEV_HANDLE device = nullptr;
        EXPECT_EQ(IFOpenDevice(iface, m_id.c_str(), c.flags, &device), c.result) << c.flags;
        // The handle must be set exactly when the open succeeds; flag 1001, for example, gives
        // GC_ERR_ACCESS_DENIED and leaves it null.
        EXPECT_EQ(device != nullptr, c.result == GC_ERR_SUCCESS) << c.flags;
        if (device) {
            EXPECT_EQ(DevClose(device), GC_ERR_SUCCESS);
        }
    }
    EXPECT_EQ(gentltest::StubDevice::live.load(), 0);
}

TEST_F(DeviceFunctionsTest, ADeviceOpensOnceAndAgainAfterItsClose)
{
    DEV_HANDLE device = nullptr;
    ASSERT_EQ(IFOpenDevice(iface, m_id.c_str(), DEVICE_ACCESS_CONTROL, &device), GC_ERR_SUCCESS);
    DEV_HANDLE second = nullptr;
    EXPECT_EQ(IFOpenDevice(iface, m_id.c_str(), DEVICE_ACCESS_CONTROL, &second), GC_ERR_RESOURCE_IN_USE);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(gentltest::StubDevice::live.load(), 1);

    IF_HANDLE parent = nullptr;
    EXPECT_EQ(DevGetParentIF(device, &parent), GC_ERR_SUCCESS);
    EXPECT_EQ(parent, iface);

    EXPECT_EQ(DevClose(device), GC_ERR_SUCCESS);
    EXPECT_EQ(gentltest::StubDevice::live.load(), 0);
    // The variable still holds the old handle value after the close, so these two calls check that
    // a closed handle is refused.
    EXPECT_EQ(DevClose(device), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DevGetParentIF(device, &parent), GC_ERR_INVALID_HANDLE);
    ASSERT_EQ(IFOpenDevice(iface, m_id.c_str(), DEVICE_ACCESS_CONTROL, &device), GC_ERR_SUCCESS);
}

TEST_F(DeviceFunctionsTest, OpenChecksItsArgumentsBeforeTheInterface)
{
    DEV_HANDLE device = nullptr;
    int foreign = 0;
    EXPECT_EQ(IFOpenDevice(nullptr, m_id.c_str(), DEVICE_ACCESS_CONTROL, &device), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(IFOpenDevice(iface, nullptr, DEVICE_ACCESS_CONTROL, &device), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(IFOpenDevice(iface, m_id.c_str(), DEVICE_ACCESS_CONTROL, nullptr), GC_ERR_INVALID_PARAMETER);
    // The address of a local is not null, so only a lookup among the known interfaces can refuse
    // it.
    EXPECT_EQ(IFOpenDevice(&foreign, m_id.c_str(), DEVICE_ACCESS_CONTROL, &device), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(IFOpenDevice(iface, "M9@00-00-00-00-00-00[X]##1##", DEVICE_ACCESS_CONTROL, &device), GC_ERR_INVALID_ID);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(DevClose(&foreign), GC_ERR_INVALID_HANDLE);
}

TEST_F(DeviceFunctionsTest, CameraHeldByAnotherHostGivesNoDevice)
{
    // This refusal comes from the camera, and its code differs from the GC_ERR_RESOURCE_IN_USE
    // that a second open in this process gets.
    engine.initStatus = GEV_STATUS_ALREADY_OPEN;
    DEV_HANDLE device = nullptr;
    EXPECT_EQ(IFOpenDevice(iface, m_id.c_str(), DEVICE_ACCESS_CONTROL, &device), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(CLibraryController::Instance().GetNumDevices(), 0u);
}

TEST_F(DeviceFunctionsTest, ParentOfAStreamIsItsDeviceUntilTheDeviceCloses)
{
    DEV_HANDLE device = OpenDevice(0);
    std::shared_ptr<gentltest::StubStream> stream = AddStream(device);
    DEV_HANDLE parent = nullptr;
    EXPECT_EQ(DSGetParentDev(HandleOf(stream), &parent), GC_ERR_SUCCESS);
    EXPECT_EQ(parent, device);
    EXPECT_EQ(DSGetParentDev(HandleOf(stream), nullptr), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(DSGetParentDev(nullptr, &parent), GC_ERR_INVALID_HANDLE);
    ASSERT_EQ(DevClose(device), GC_ERR_SUCCESS);
    // The test's shared_ptr keeps the stub stream alive, so the refusal comes from the device's
    // close and not from a destroyed object.
    EXPECT_EQ(DSGetParentDev(HandleOf(stream), &parent), GC_ERR_INVALID_HANDLE);
}

} // namespace
} // namespace exportstest
