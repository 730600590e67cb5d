#pragma once

#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

namespace VYKGENICAM {

class CCti;

// The GigE Vision major version that marks another transport.
constexpr uint8_t kNotGigEVision = 255;

// Builds the DeviceEventRecord of one event's data (size bytes received) into record (24 bytes + one zero byte).
// Fields whose bytes were not all received are 0.
void BuildDeviceEventRecord(const uint8_t* data, size_t size, uint8_t gevMajorVersion, uint8_t* record);

// One registered GenTL event with the thread that reads it and hands each event to its sink.
class CEventWorker {
public:
    static constexpr size_t kBufferSize = 4096;

    CEventWorker(CCti* producer, void* module, int32_t eventType, INotify* sink, uint8_t gevMajorVersion);
    ~CEventWorker();
    CEventWorker(const CEventWorker&) = delete;
    CEventWorker& operator=(const CEventWorker&) = delete;

    // Registers the event and starts the thread: 0, -3 when already started, -4 when the registration failed.
    int32_t Start();
    // Stops reading and unregisters the event; joins the thread unless called on it (then Join does later).
    void Stop();
    void Join();
    bool OnOwnThread() const { return m_thread.get_id() == std::this_thread::get_id(); }

private:
    void Run();

    CCti* m_producer;
    void* m_module;
    int32_t m_eventType;
    INotify* m_sink;
    void* m_event = nullptr;
    uint8_t m_version;
    std::thread m_thread;
    std::unique_ptr<uint8_t[]> m_buffer;
    std::atomic<bool> m_running{false};
    bool m_started = false;
};

} // namespace VYKGENICAM
