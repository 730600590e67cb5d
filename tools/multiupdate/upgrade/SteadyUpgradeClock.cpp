/*
 * Scales real time: sleeps are multiplied by the scale and readings divided by it, so both agree
 * in job time.
 */
#include "UpgradeClock.h"

#include <chrono>
#include <thread>

namespace multiupdate {

SteadyUpgradeClock::SteadyUpgradeClock(double scale) : m_scale(scale > 0 ? scale : 1.0)
{
}

void SteadyUpgradeClock::sleepMs(int ms)
{
    // At scale 0.5, 1000 ms sleeps 500000 microseconds.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<qint64>(ms * m_scale * 1000.0)));
}

qint64 SteadyUpgradeClock::nowMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<qint64>(std::chrono::duration<double, std::milli>(now).count() / m_scale);
}

} // namespace multiupdate
