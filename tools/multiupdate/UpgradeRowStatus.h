#pragma once

#include <QList>
#include <QString>

#include <mutex>

namespace multiupdate {

// The row states a job writes and the poller shows.
enum RowState : quint8 {
    RowQueued = 0,
    RowRunning = 1,
    RowDone = 2,
    RowFailed = 3,
    RowRejected = 4, // the package was refused before its upload
    RowUploadFailed = 9,
};

// The steps of a running upgrade; 4 is never reached by a job, the bar only waits short of it.
enum UpgradeStep : int { CheckBinType = 1, PutBinFile = 2, ExcuteBinCmd = 3, Hardware = 5 };

// One accepted row of an update run that has its device's job (other rows of the same device have no record of
// their own: they show this one's). The failure text and the step count belong to the row, so a row shows, and
// its reader's log line carries, that reader's own failure and progress.
struct UpgradeRowStatus {
    int step = 0;
    quint8 state = RowQueued;
    quint8 kind = 0; // 1: a firmware upgrade has written the record
    QString deviceType;
    int row = 0;
    QString failureReason; // already translated
    int stepCount = 4;
};

// The list and its lock, shared by the window's poller (GUI thread) and the jobs (pool threads).
struct RowStatusAccess {
    std::mutex& statusMutex;
    QList<UpgradeRowStatus>& statusList;
};

// The bar value of a running row after one poller pass: a twentieth of the range further, held at the share of
// the range its step allows, and short of the maximum.
int nextProgressValue(int value, int maximum, int step, int stepCount);

} // namespace multiupdate
