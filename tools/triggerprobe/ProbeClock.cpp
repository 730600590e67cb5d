#include "ProbeClock.h"

#include <chrono>

namespace {

class SystemProbeClock final : public ProbeClock {
public:
    ProbeStamp now() const override
    {
        ProbeStamp stamp;
        stamp.monotonicNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        stamp.wall = QDateTime::currentDateTime();
        return stamp;
    }
};

} // namespace

std::shared_ptr<const ProbeClock> systemProbeClock()
{
    static const std::shared_ptr<const ProbeClock> clock = std::make_shared<SystemProbeClock>();
    return clock;
}
