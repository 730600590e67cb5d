#pragma once

// Minimal device, data stream and buffer modules for tests of the modules that own or register them: they hold
// real event objects and count how many of them are alive, so a test can see the close cascade reach them.

#include "DeviceModule.h"
#include "EventError.h"
#include "EventNewBuffer.h"
#include "GenTLException.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace gentltest {

// The port operations of a module that has no port to speak of: each refuses.
template <class Base> class StubPort : public Base {
public:
    using Base::Base;
    int64_t ReadPort(uint64_t, void*, size_t*) override { throw GenTL::implementation_exception("stub"); }
    int64_t WritePort(uint64_t, const void*, size_t*) override { throw GenTL::implementation_exception("stub"); }
    uint32_t ReadRegister(uint64_t, uint32_t*) override { throw GenTL::implementation_exception("stub"); }
    void WriteRegister(uint64_t, uint32_t) override { throw GenTL::implementation_exception("stub"); }
    void GetPortURL(char*, size_t*) override { throw GenTL::implementation_exception("stub"); }
    void GetPortInfo(GenTL::PORT_INFO_CMD, GenTL::INFO_DATATYPE*, void*, size_t*) override
    {
        throw GenTL::implementation_exception("stub");
    }
    void GetNumPortURLs(uint32_t* count) override { *count = 0; }
    void GetPortURLInfo(uint32_t, GenTL::URL_INFO_CMD, GenTL::INFO_DATATYPE*, void*, size_t*) override
    {
        throw GenTL::implementation_exception("stub");
    }
};

// A module whose port and events do nothing but refuse.
class StubPortModule : public StubPort<GenTL::ICommonBase> {
public:
    GenTL::ICommonBase* GetParent() override { return nullptr; }
    void RegisterEvent(GenTL::EVENT_TYPE, GenTL::EVENT_HANDLE*) override
    {
        throw GenTL::implementation_exception("stub");
    }
    void UnregisterEvent(GenTL::EVENT_TYPE) override { throw GenTL::implementation_exception("stub"); }
};

class StubBuffer : public StubPortModule {
public:
    StubBuffer() { ++live; }
    ~StubBuffer() override { --live; }
    static std::atomic<int> live;
};

// A data stream: its delivered-buffer queue is a plain list of handles fed by Deliver.
class StubStream : public StubPortModule, public GenTL::INewBufferSource {
public:
    StubStream() : newBuffer(this) { ++live; }
    ~StubStream() override
    {
        newBuffer.Close();
        errorEvent.Close();
        --live;
    }

    void RegisterEvent(GenTL::EVENT_TYPE type, GenTL::EVENT_HANDLE* event) override;
    void UnregisterEvent(GenTL::EVENT_TYPE type) override;

    bool GetFilledBuffer(void* pBuffer, size_t* piSize, uint64_t iTimeout) override;
    void GetInfo(GenTL::STREAM_INFO_CMD, GenTL::INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) override;
    void DSFlushQueue(GenTL::ACQ_QUEUE_TYPE) override;
    void KillWait() override;

    void Deliver(void* bufferHandle, void* userPointer);
    void CloseEvents()
    {
        newBuffer.Close();
        errorEvent.Close();
    }

    GenTL::CEventError errorEvent;
    GenTL::CDataStreamEventNewBuffer newBuffer;
    std::vector<std::shared_ptr<StubBuffer>> buffers;
    static std::atomic<int> live;

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<GenTL::EVENT_NEW_BUFFER_DATA> m_delivered;
    int m_kills = 0;
};

class StubDevice : public StubPort<GenTL::CDeviceModule> {
public:
    explicit StubDevice(const GenTL::DeviceModuleParams& params) : StubPort(params) { ++live; }
    ~StubDevice() override { --live; }

    void RegisterEvent(GenTL::EVENT_TYPE type, GenTL::EVENT_HANDLE* event) override;
    void UnregisterEvent(GenTL::EVENT_TYPE type) override;
    void CloseEvents() override;

    std::shared_ptr<StubStream> OpenStream();

    std::shared_ptr<StubPortModule> port = std::make_shared<StubPortModule>();
    std::vector<std::shared_ptr<StubStream>> streams;
    static std::atomic<int> live;
};

// Interfaces build StubDevice objects until the guard goes.
class StubDeviceFactory {
public:
    StubDeviceFactory();
    ~StubDeviceFactory();
};

} // namespace gentltest
