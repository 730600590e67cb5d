/*
 * Gives the stub stream and device working events without any acquisition behind them. Deliver
 * queues a buffer handle, and GetFilledBuffer waits for it and hands it out in order of arrival;
 * KillWait ends a wait without data. The queue and the kill count are guarded by one mutex and
 * signalled through one condition variable. The factory guard makes interfaces build these
 * devices.
 */
#include "StubModules.h"

#include "Interface.h"
#include "InfoCopy.h"

#include <chrono>

namespace gentltest {

using namespace GenTL;

// The counts run for the whole process and are not reset between tests.
std::atomic<int> StubBuffer::live{0};
std::atomic<int> StubStream::live{0};
std::atomic<int> StubDevice::live{0};

void StubStream::RegisterEvent(EVENT_TYPE type, EVENT_HANDLE* event)
{
    if (type == EVENT_NEW_BUFFER) {
        // Registered first, so the handle is not written if that throws. It is stored as a
        // CEventObj pointer, and code that casts it back must use that same type.
        newBuffer.Register();
        *event = static_cast<CEventObj*>(&newBuffer);
    } else if (type == EVENT_ERROR) {
        errorEvent.Register();
        *event = static_cast<CEventObj*>(&errorEvent);
    } else {
        throw implementation_exception("Requested iID is not implemented");
    }
}

void StubStream::UnregisterEvent(EVENT_TYPE type)
{
    if (type == EVENT_NEW_BUFFER)
        newBuffer.Unregister();
    else if (type == EVENT_ERROR)
        errorEvent.Unregister();
    else
        throw implementation_exception("Requested iID is not implemented");
}

bool StubStream::GetFilledBuffer(void* pBuffer, size_t* piSize, uint64_t iTimeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [this] { return !m_delivered.empty() || m_kills > 0; };
    // The infinite value needs its own branch: as signed milliseconds it would turn negative and
    // the wait would end at once.
    if (iTimeout == GENTL_INFINITE)
        m_condition.wait(lock, ready);
    else if (!m_condition.wait_for(lock, std::chrono::milliseconds(iTimeout), ready))
        return false;
    // A kill goes ahead of queued buffers and is used up by one wait. With one buffer and one kill
    // pending, the first call returns true with nothing written, and the second returns the
    // buffer.
    if (m_kills > 0) {
        --m_kills;
        return true;
    }
    const EVENT_NEW_BUFFER_DATA data = m_delivered.front();
    SetInfoData(pBuffer, piSize, nullptr, INFO_DATATYPE_BUFFER, &data, sizeof data);
    // Removed only after the copy, so the entry stays queued if SetInfoData throws.
    m_delivered.pop_front();
    return true;
}

// The command is ignored: whatever is asked, the answer is the number of delivered buffers
// waiting.
void StubStream::GetInfo(STREAM_INFO_CMD, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SetInfoValue(pBuffer, piSize, piType, INFO_DATATYPE_SIZET, m_delivered.size());
}

void StubStream::DSFlushQueue(ACQ_QUEUE_TYPE)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Pending kills are kept, whichever queue operation is asked for.
    m_delivered.clear();
}

void StubStream::KillWait()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted rather than only signalled, so a kill that comes before the wait still ends the
        // next one.
        ++m_kills;
    }
    m_condition.notify_one();
}

void StubStream::Deliver(void* bufferHandle, void* userPointer)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delivered.push_back(EVENT_NEW_BUFFER_DATA{bufferHandle, userPointer});
    }
    m_condition.notify_one();
}

void StubDevice::RegisterEvent(EVENT_TYPE type, EVENT_HANDLE* event)
{
    if (type == EVENT_ERROR) {
        GetErrorEvent().Register();
        *event = static_cast<CEventObj*>(&GetErrorEvent());
    } else if (type == EVENT_REMOTE_DEVICE) {
        GetRemoteDeviceEvent().Register();
        *event = static_cast<CEventObj*>(&GetRemoteDeviceEvent());
    } else {
        throw implementation_exception("Requested iID is not implemented");
    }
}

void StubDevice::UnregisterEvent(EVENT_TYPE type)
{
    if (type == EVENT_ERROR)
        GetErrorEvent().Unregister();
    else if (type == EVENT_REMOTE_DEVICE)
        GetRemoteDeviceEvent().Unregister();
    else
        throw implementation_exception("Requested iID is not implemented");
}

void StubDevice::CloseEvents()
{
    // The device's own events close first, then those of its streams, which stay in the list.
    CDeviceModule::CloseEvents();
    for (const auto& stream : streams)
        stream->CloseEvents();
}

std::shared_ptr<StubStream> StubDevice::OpenStream()
{
    // The device shares ownership, so a stream lives on after the caller drops it.
    streams.push_back(std::make_shared<StubStream>());
    return streams.back();
}

StubDeviceFactory::StubDeviceFactory()
{
    // Set for CInterface as a whole, so the guard must exist before a test opens a device.
    CInterface::SetDeviceFactory([](const DeviceModuleParams& params) { return std::make_shared<StubDevice>(params); });
}

StubDeviceFactory::~StubDeviceFactory()
{
    CInterface::SetDeviceFactory(nullptr);
}

} // namespace gentltest
