/*
 * Combines two flags, block shown and reader lost, into one decision to run or stop the timer.
 * Show and hide calls change the first, device status signals the second, and both end in apply().
 */
#include "config/BlockRefreshTimer.h"

#include <lxviewercore/IDeviceManager.h>

namespace {
constexpr int kRefreshIntervalMs = 500;
}

BlockRefreshTimer::BlockRefreshTimer(Device* device, std::function<void()> step)
    : QTimer(nullptr), m_device(device), m_step(std::move(step))
{
    setInterval(kRefreshIntervalMs);
    connect(this, &QTimer::timeout, this, &BlockRefreshTimer::runStep);
    // The status may come from the core's lost-check thread: queued to this timer's thread.
    connect(LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance(), &LxViewer::IDeviceManager::deviceStatusUpdate,
            this, &BlockRefreshTimer::onDeviceStatus);
}

BlockRefreshTimer::~BlockRefreshTimer() = default;

void BlockRefreshTimer::blockShown()
{
    m_shown = true;
    apply();
}

void BlockRefreshTimer::blockHidden()
{
    m_shown = false;
    apply();
}

void BlockRefreshTimer::runStep()
{
    // Repeats the lost check because runStep() can also be called directly, and skips an empty
    // step, which would throw when called.
    if (m_step && !m_lost)
        m_step();
}

void BlockRefreshTimer::onDeviceStatus(IDevice device, int status)
{
    if (device != m_device)
        return;
    // Any other status leaves the flag as it was.
    if (status == 2)
        m_lost = true;
    else if (status == 1)
        m_lost = false;
    apply();
}

void BlockRefreshTimer::apply()
{
    if (m_shown && !m_lost)
        start();
    else
        stop();
}
