/*
 * Polls one event source of a GenTL module on a thread of its own and hands each event to a sink
 * as a record of fixed layout. Start registers the event before the thread runs; Stop clears the
 * running flag, kills the event and unregisters it, then joins unless called from the worker
 * itself. One buffer receives the raw event and then carries the record to the sink, so the next
 * event overwrites it.
 */
#include "internal/EventWorker.h"

#include "internal/Cti.h"

#include <chrono>
#include <cstring>

namespace VYKGENICAM {

using namespace GenTL;

void BuildDeviceEventRecord(const uint8_t* data, size_t size, uint8_t gevMajorVersion, uint8_t* record)
{
    // Zeroed first, so a field cut off by short data reads as 0.
    DeviceEventRecord r{};
    // Copies the field only when every one of its bytes arrived.
    auto take = [&](auto& field, size_t offset) {
        if (data && offset + sizeof field <= size)
            std::memcpy(&field, data + offset, sizeof field);
    };
    if (gevMajorVersion == kNotGigEVision) {
        take(r.eventId, 14);
        take(r.field16, 16);
    } else {
        take(r.eventId, 10);
        take(r.field2, 12);
        take(r.field4, 14);
        if (gevMajorVersion == 2) {
            take(r.field8, 16);
            take(r.field12, 20);
            take(r.field16, 24);
            take(r.field20, 28);
        } else {
            take(r.field16, 16);
            take(r.field20, 20);
        }
    }
    std::memcpy(record, &r, sizeof r);
    record[sizeof r] = 0;
}

CEventWorker::CEventWorker(CCti* producer, void* module, int32_t eventType, INotify* sink, uint8_t gevMajorVersion)
    : m_producer(producer), m_module(module), m_eventType(eventType), m_sink(sink), m_version(gevMajorVersion),
      m_buffer(new uint8_t[kBufferSize])
{
}

CEventWorker::~CEventWorker()
{
    Stop();
    // A Stop made from inside OnNotify returns without joining, and destroying a joinable
    // std::thread would terminate the process.
    Join();
}

int32_t CEventWorker::Start()
{
    if (m_started)
        return -3;
    if (m_producer->GCRegisterEvent(m_module, m_eventType, &m_event) != GC_ERR_SUCCESS)
        return -4;
    m_started = true;
    m_running = true;
    m_thread = std::thread(&CEventWorker::Run, this);
    return 0;
}

void CEventWorker::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_running = false;
    m_producer->EventKill(m_event);
    m_producer->GCUnregisterEvent(m_module, m_eventType);
    if (!OnOwnThread())
        Join();
}

void CEventWorker::Join()
{
    if (m_thread.joinable() && !OnOwnThread())
        m_thread.join();
}

void CEventWorker::Run()
{
    uint8_t record[sizeof(DeviceEventRecord) + 1];
    while (m_running) {
        size_t size = kBufferSize;
        if (m_producer->EventGetData(m_event, m_buffer.get(), &size, 10) != GC_ERR_SUCCESS) {
            if (!m_running)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // The size comes back from the producer; the minimum keeps reads inside the buffer.
        BuildDeviceEventRecord(m_buffer.get(), std::min(size, kBufferSize), m_version, record);
        // Built aside, since source and destination are the same buffer.
        std::memcpy(m_buffer.get(), record, sizeof record);
        m_sink->OnNotify(m_buffer.get());
    }
}

} // namespace VYKGENICAM
