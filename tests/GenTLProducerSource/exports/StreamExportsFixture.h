#pragma once

// The exported functions over the producer's own device and data stream modules, the engine faked with one
// scripted camera and a stream side fed frame by frame: the library initialised, the system, the GigE
// interface and the device open through the exports, and the device's stream "DS0" opened.

#include "ExportsFixture.h"
#include "DeviceFixture.h"
#include "Interface.h"
#include "LastError.h"

#include "gev/gev_settings.h"

#include <gentl/GenTLExports.h>

#include <qelplatform/SharedMemory.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <unistd.h>
#include <vector>

namespace exportstest {

using namespace GenTL;

using gentltest::MakeFrame;

class StreamExportsFixture : public ::testing::Test {
protected:
    StreamExportsFixture() : m_dir("gentlexports"), m_cwd(m_dir.path()) { GEVCreateProducerFolders(); }

    void SetUp() override
    {
        SetDeviceNumberTableName(m_table);
        CInterface::SetDeviceFactory(nullptr);
        ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS);
        ASSERT_EQ(TLOpen(&system), GC_ERR_SUCCESS);
        ASSERT_EQ(TLOpenInterface(system, "GigE Interface", &iface), GC_ERR_SUCCESS);
        ASSERT_EQ(IFUpdateDeviceList(iface, nullptr, 200), GC_ERR_SUCCESS);
        size_t size = 0;
        ASSERT_EQ(IFGetDeviceID(iface, 0, nullptr, &size), GC_ERR_SUCCESS);
        deviceID.assign(size, '\0');
        ASSERT_EQ(IFGetDeviceID(iface, 0, deviceID.data(), &size), GC_ERR_SUCCESS);
        ASSERT_EQ(IFOpenDevice(iface, deviceID.c_str(), accessFlags, &device), GC_ERR_SUCCESS);
        ASSERT_EQ(DevOpenDataStream(device, "DS0", &stream), GC_ERR_SUCCESS);
    }
    void TearDown() override
    {
        GCCloseLib();
        SetDeviceNumberTableName("__GEVTLVYK_DEVICEID__");
        qelplatform::SharedMemory::unlinkName(m_table);
    }

    // Announces `count` buffers of `size` bytes of the test's own memory, user pointers 1, 2, ...
    std::vector<BUFFER_HANDLE> Announce(size_t count, size_t size)
    {
        std::vector<BUFFER_HANDLE> handles;
        for (size_t i = 0; i < count; ++i) {
            memory.emplace_back(size, 0);
            BUFFER_HANDLE handle = nullptr;
            EXPECT_EQ(DSAnnounceBuffer(stream, memory.back().data(), size, reinterpret_cast<void*>(i + 1), &handle),
                      GC_ERR_SUCCESS);
            handles.push_back(handle);
        }
        return handles;
    }
    std::vector<BUFFER_HANDLE> AnnounceAndQueue(size_t count, size_t size)
    {
        std::vector<BUFFER_HANDLE> handles = Announce(count, size);
        for (BUFFER_HANDLE handle : handles)
            EXPECT_EQ(DSQueueBuffer(stream, handle), GC_ERR_SUCCESS);
        return handles;
    }
    EVENT_HANDLE NewBufferEvent()
    {
        EVENT_HANDLE event = nullptr;
        EXPECT_EQ(GCRegisterEvent(stream, EVENT_NEW_BUFFER, &event), GC_ERR_SUCCESS);
        return event;
    }
    // One frame through EventGetData: the buffer it names, or null.
    BUFFER_HANDLE NextBuffer(EVENT_HANDLE event, uint64_t timeout = 5000)
    {
        EVENT_NEW_BUFFER_DATA data{};
        size_t size = sizeof data;
        return EventGetData(event, &data, &size, timeout) == GC_ERR_SUCCESS ? data.BufferHandle : nullptr;
    }
    template <class T> T BufferInfo(BUFFER_HANDLE buffer, BUFFER_INFO_CMD command, INFO_DATATYPE* type = nullptr)
    {
        T value{};
        size_t size = sizeof value;
        INFO_DATATYPE answered = 0;
        EXPECT_EQ(DSGetBufferInfo(stream, buffer, command, &answered, &value, &size), GC_ERR_SUCCESS) << command;
        if (type)
            *type = answered;
        return value;
    }

    int32_t accessFlags = DEVICE_ACCESS_CONTROL;
    gentltest::FakeStreamEngine engine;
    TL_HANDLE system = nullptr;
    IF_HANDLE iface = nullptr;
    DEV_HANDLE device = nullptr;
    DS_HANDLE stream = nullptr;
    std::string deviceID;
    std::deque<std::vector<uint8_t>> memory;

private:
    qeltest::TempDir m_dir;
    qeltest::ScopedCwd m_cwd;
    std::string m_table = "__QELTEST_DSEXPORTS_" + std::to_string(getpid()) + "__";
};

} // namespace exportstest
