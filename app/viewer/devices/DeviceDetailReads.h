#pragma once

#include "devices/DeviceDetailFill.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace devicedetail {

// What a read of a reader brought, and what it was for.
struct DetailAnswer {
    Device* device = nullptr;
    bool detail = false; // the detail view (the whole detail was read)
    bool role = false;   // the reader's Net Role cell
    DeviceDetail value;  // without `detail`, only its role text
};

// Reads of readers' details and roles on the program's worker threads: a reader that stalls holds a worker for the
// seconds its reads take to be given up, never the GUI thread. Only the newest read of a reader is answered: one
// asked for while an earlier read of the same reader is under way takes over what that one was for, and the earlier
// one's answer is dropped when it comes. Answers come on the thread of this object, and none once it has gone.
// A worker reaches its reader only through the core's device manager, which answers a Device it no longer holds
// with failures and never gives a removed Device's address to another: a reader removed meanwhile is never touched.
class DetailReads : public QObject {
    Q_OBJECT
public:
    using Answered = std::function<void(const DetailAnswer&)>;
    explicit DetailReads(Answered answered, QObject* parent = nullptr);

    // Reads `device`'s whole detail when `detail` (or when a read under way was for it), else only its role text.
    void read(Device* device, bool detail, bool role);
    // The answer of a read of `device` under way is not wanted any more.
    void forget(Device* device);

private:
    struct Wanted {
        quint64 read = 0; // the number of the newest read
        bool detail = false;
        bool role = false;
    };
    Answered m_answered;
    QHash<Device*, Wanted> m_wanted;
    quint64 m_reads = 0;
};

} // namespace devicedetail
