#pragma once

// The exported GenTL functions called in-process, over the fake engine with two scripted cameras: the library
// initialised, the system open and the GigE interface open. Devices are stub modules; streams are stub modules
// registered with the library controller under a device, as the device's stream open would register them.

#include "DeviceNumbers.h"
#include "FakeGevEngine.h"
#include "LastError.h"
#include "LibraryController.h"
#include "StubModules.h"

#include <gentl/GenTLExports.h>

#include <qelplatform/SharedMemory.h>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace exportstest {

using namespace GenTL;

// The last error as GCGetLastError hands it out.
struct LastError {
    GC_ERROR code = 0;
    std::string text;
};

inline LastError ReadLastError()
{
    LastError error;
    char text[1024] = {};
    size_t size = sizeof text;
    EXPECT_EQ(GCGetLastError(&error.code, text, &size), GC_ERR_SUCCESS);
    error.text = text;
    return error;
}

// Marks the last error, so that a test can see whether a call replaced it.
inline void MarkLastError()
{
    RecordLastError(-4242, "marker");
}

class ExportsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDeviceNumberTableName(m_table);
        engine.cameras = gentltest::TwoCameras();
        system = nullptr;
        iface = nullptr;
        ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS);
        ASSERT_EQ(TLOpen(&system), GC_ERR_SUCCESS);
        ASSERT_EQ(TLOpenInterface(system, "GigE Interface", &iface), GC_ERR_SUCCESS);
    }
    void TearDown() override
    {
        GCCloseLib();
        SetDeviceNumberTableName("__GEVTLVYK_DEVICEID__");
        qelplatform::SharedMemory::unlinkName(m_table);
    }

    std::string DeviceID(uint32_t index)
    {
        size_t size = 0;
        EXPECT_EQ(IFGetDeviceID(iface, index, nullptr, &size), GC_ERR_SUCCESS);
        std::string id(size, '\0');
        EXPECT_EQ(IFGetDeviceID(iface, index, id.data(), &size), GC_ERR_SUCCESS);
        return id;
    }

    DEV_HANDLE OpenDevice(uint32_t index, DEVICE_ACCESS_FLAGS flags = DEVICE_ACCESS_CONTROL)
    {
        EXPECT_EQ(IFUpdateDeviceList(iface, nullptr, 200), GC_ERR_SUCCESS);
        DEV_HANDLE device = nullptr;
        EXPECT_EQ(IFOpenDevice(iface, DeviceID(index).c_str(), flags, &device), GC_ERR_SUCCESS);
        return device;
    }

    static gentltest::StubDevice* StubOf(DEV_HANDLE device)
    {
        return dynamic_cast<gentltest::StubDevice*>(static_cast<ICommonBase*>(device));
    }

    // A stub stream of the device, registered as its data stream "DS0".
    std::shared_ptr<gentltest::StubStream> AddStream(DEV_HANDLE device)
    {
        std::shared_ptr<gentltest::StubStream> stream = StubOf(device)->OpenStream();
        CLibraryController::Instance().AddDataStream(device, "DS0", stream);
        return stream;
    }

    static DS_HANDLE HandleOf(const std::shared_ptr<gentltest::StubStream>& stream)
    {
        return ModuleHandle(stream.get());
    }

    gentltest::FakeGevEngine engine;
    gentltest::StubDeviceFactory factory;
    TL_HANDLE system = nullptr;
    IF_HANDLE iface = nullptr;

private:
    std::string m_table = "__QELTEST_EXPORTS_" + std::to_string(getpid()) + "__";
};

} // namespace exportstest
