#include "DeviceEntry.h"

namespace qelsdk {

bool DeviceEntry::TryPin(const void* expected)
{
    // The pin is counted before the retired flag is read, and the deleting thread sets that flag before it counts
    // the pins (both sequentially consistent): either this call sees the flag, or the deletion sees the pin.
    pins.fetch_add(1);
    if (!retired.load() && handle.load() == expected)
        return true;
    Unpin();
    return false;
}

void DeviceEntry::Unpin()
{
    if (pins.fetch_sub(1) == 1 && retired.load()) {
        std::lock_guard<std::mutex> lock(waitMutex);
        waitCond.notify_all();
    }
}

void DeviceEntry::WaitUnpinned()
{
    std::unique_lock<std::mutex> lock(waitMutex);
    waitCond.wait(lock, [this] { return pins.load() == 0; });
}

} // namespace qelsdk
