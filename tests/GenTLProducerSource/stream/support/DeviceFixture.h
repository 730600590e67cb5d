#pragma once

// A device opened through the system and interface modules over the fake stream engine (the producer's own
// device module, not a stub), in a working folder of the test's own, with device numbers from a table of the
// test's own; StreamFixture adds its data stream "DS0".

#include "FakeStreamEngine.h"

#include "ModuleTreeFixture.h"

#include "DataStream.h"
#include "EventWait.h"

#include <deque>

namespace gentltest {

class DeviceFixture : public ModuleTreeFixture {
protected:
    void SetUp() override
    {
        OpenInterfaceModule();
        iface->UpdateDeviceList(nullptr, 200);
        ASSERT_EQ(iface->GetNumDevices(), 1u);
        iface->GetDeviceID(0, deviceID);
        OpenListedDevice(deviceID, accessFlags);
    }

    int32_t accessFlags = GenTL::DEVICE_ACCESS_CONTROL;
    FakeStreamEngine engine;
    std::string deviceID;
};

class StreamFixture : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        stream = device->OpenDataStream("DS0");
    }
    void TearDown() override
    {
        stream.reset();
        DeviceFixture::TearDown();
    }

    // Announces `count` buffers of `size` bytes of the test's own memory.
    std::vector<GenTL::BUFFER_HANDLE> Announce(size_t count, size_t size)
    {
        std::vector<GenTL::BUFFER_HANDLE> handles;
        for (size_t i = 0; i < count; ++i) {
            memory.emplace_back(size, 0);
            GenTL::BUFFER_HANDLE handle = nullptr;
            stream->AnnounceBuffer(memory.back().data(), size, reinterpret_cast<void*>(i + 1), &handle);
            handles.push_back(handle);
        }
        return handles;
    }
    bool Flag(GenTL::BUFFER_HANDLE buffer, GenTL::BUFFER_INFO_CMD cmd)
    {
        GenTL::bool8_t value = 0;
        size_t size = sizeof value;
        GenTL::INFO_DATATYPE type = 0;
        stream->GetBufferInfo(buffer, cmd, &type, &value, &size);
        return value != 0;
    }
    template <class T> T Info(GenTL::BUFFER_HANDLE buffer, GenTL::BUFFER_INFO_CMD cmd)
    {
        T value{};
        size_t size = sizeof value;
        GenTL::INFO_DATATYPE type = 0;
        stream->GetBufferInfo(buffer, cmd, &type, &value, &size);
        return value;
    }
    template <class T> T StreamInfo(GenTL::STREAM_INFO_CMD cmd)
    {
        T value{};
        size_t size = sizeof value;
        GenTL::INFO_DATATYPE type = 0;
        stream->GetInfo(cmd, &type, &value, &size);
        return value;
    }
    // One wait for a filled buffer: the handed-out buffer, or null (time-out, stop, kill).
    GenTL::BUFFER_HANDLE WaitBuffer(uint64_t timeout, bool* killed = nullptr)
    {
        GenTL::EVENT_NEW_BUFFER_DATA data{};
        size_t size = sizeof data;
        const bool delivered = stream->GetFilledBuffer(&data, &size, timeout);
        if (killed)
            *killed = delivered && !data.BufferHandle;
        return delivered ? data.BufferHandle : nullptr;
    }

    std::shared_ptr<GenTL::CDataStream> stream;
    std::deque<std::vector<uint8_t>> memory;
};

// A frame of `bytes` bytes whose payload counts up from `seed`.
inline FakeFrame MakeFrame(uint64_t blockId, uint32_t bytes, uint8_t seed = 0)
{
    FakeFrame frame;
    frame.info.BlockId = blockId;
    frame.info.Timestamp = 1000 * blockId;
    frame.info.PixelFormat = 0x01080001; // Mono8
    frame.info.SizeX = bytes;
    frame.info.SizeY = 1;
    frame.info.PayloadType = 0x0001;
    frame.payload.resize(bytes);
    for (uint32_t i = 0; i < bytes; ++i)
        frame.payload[i] = static_cast<uint8_t>(seed + i);
    return frame;
}

} // namespace gentltest
