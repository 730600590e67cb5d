#pragma once

// One registered device of the camera API and the pins of the calls running on it. Entries are never freed: a
// deleted device's entry goes back to a free list and may carry a later device, so a lookup that raced with the
// deletion can still touch the entry (and then sees that it no longer holds its handle) without reading freed
// memory.

#include "Device.h"

#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qelsdk {

struct alignas(64) DeviceEntry {
    // Calls running on the device; its deletion waits until they are done.
    std::atomic<int64_t> pins{0};
    // Set when the device leaves the registry; no new call pins it from then on.
    std::atomic<bool> retired{true};
    // The handle (the device's address) while registered, else null.
    std::atomic<const void*> handle{nullptr};
    std::unique_ptr<CDevice> device;
    // The consumer's information of the device, kept while the device lives even when a later discovery drops it.
    std::shared_ptr<VYKGENICAM::ICameraInfo> info;
    std::mutex waitMutex;
    std::condition_variable waitCond;

    // A pin that holds only while the entry still carries the handle; false leaves the pins as they were.
    bool TryPin(const void* expected);
    void Unpin();
    // Waits until every pin is gone (the entry must be retired).
    void WaitUnpinned();
};

// A call's hold on its device, released when it goes.
class DevicePin {
public:
    DevicePin() = default;
    explicit DevicePin(DeviceEntry* entry) : m_entry(entry) {}
    DevicePin(DevicePin&& other) noexcept : m_entry(other.m_entry) { other.m_entry = nullptr; }
    DevicePin& operator=(DevicePin&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_entry = other.m_entry;
            other.m_entry = nullptr;
        }
        return *this;
    }
    DevicePin(const DevicePin&) = delete;
    DevicePin& operator=(const DevicePin&) = delete;
    ~DevicePin() { Reset(); }

    explicit operator bool() const { return m_entry != nullptr; }
    CDevice& operator*() const { return *m_entry->device; }
    CDevice* operator->() const { return m_entry->device.get(); }
    DeviceEntry* Entry() const { return m_entry; }
    void Reset()
    {
        if (m_entry)
            m_entry->Unpin();
        m_entry = nullptr;
    }

private:
    DeviceEntry* m_entry = nullptr;
};

} // namespace qelsdk
