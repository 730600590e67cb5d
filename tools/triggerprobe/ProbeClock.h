#pragma once

#include <QDateTime>

#include <memory>

// One moment as TriggerProbe takes it: the local date-time shown in the log and the result file, and a monotonic
// reading for the elapsed time (a change of the wall clock never bends a measurement).
struct ProbeStamp {
    QDateTime wall;
    qint64 monotonicNs = 0;

    bool isNull() const { return wall.isNull(); }
};

// What a stamp is taken for: a send is stamped just before its bytes leave, an answer as soon as its bytes are in
// the program; any other time only shows.
enum class StampFor { Send, Arrival, Display };

// Where the window takes its time from. It is read on the network threads too, so an implementation must be safe to
// call from any thread.
class ProbeClock {
public:
    virtual ~ProbeClock() = default;
    virtual ProbeStamp now(StampFor purpose) const = 0;
};

// The system's local time and its steady clock.
std::shared_ptr<const ProbeClock> systemProbeClock();
