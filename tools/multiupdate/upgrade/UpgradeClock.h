#pragma once

#include <QtGlobal>

namespace multiupdate {

// The waits and the monotonic time of an upgrade job. Tests put a clock of their own in its place, so the pauses
// of a job (a second per step, three per alive attempt, twenty after a kernel step) cost them nothing.
class UpgradeClock {
public:
    virtual ~UpgradeClock() = default;
    virtual void sleepMs(int ms) = 0;
    virtual qint64 nowMs() = 0;
};

// Real time, with every wait taken `scale` times (1: as long as asked).
class SteadyUpgradeClock : public UpgradeClock {
public:
    explicit SteadyUpgradeClock(double scale = 1.0);
    void sleepMs(int ms) override;
    // Milliseconds of job time: real time divided by the scale.
    qint64 nowMs() override;

private:
    double m_scale;
};

} // namespace multiupdate
