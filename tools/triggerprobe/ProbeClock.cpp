#include "ProbeClock.h"

#include <chrono>

namespace {

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class SystemProbeClock final : public ProbeClock {
public:
    ProbeStamp now(StampFor purpose) const override
    {
        // The local time costs microseconds: it is read outside the measured span, after an arrival's reading and
        // before a send's.
        ProbeStamp stamp;
        if (purpose == StampFor::Send) {
            stamp.wall = QDateTime::currentDateTime();
            stamp.monotonicNs = steadyNs();
        } else {
            stamp.monotonicNs = steadyNs();
            stamp.wall = QDateTime::currentDateTime();
        }
        return stamp;
    }
};

} // namespace

std::shared_ptr<const ProbeClock> systemProbeClock()
{
    static const std::shared_ptr<const ProbeClock> clock = std::make_shared<SystemProbeClock>();
    return clock;
}
