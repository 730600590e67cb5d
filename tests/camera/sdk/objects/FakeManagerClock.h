#pragma once

// A clock of the camera manager that moves only when a test says so: the discovery cache and the scan cadence
// without real waits.

#include "CameraManager.h"

#include <atomic>
#include <chrono>

namespace sdkobjects {

class FakeManagerClock : public qelsdk::ManagerClock {
public:
    std::chrono::steady_clock::time_point Now() override
    {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(m_ms.load()));
    }
    void Advance(int64_t ms) { m_ms += ms; }

private:
    std::atomic<int64_t> m_ms{1000000};
};

} // namespace sdkobjects
