#pragma once

#include "PackageHeader.h"
#include "UpgradeRowStatus.h"

#include <QString>

namespace multiupdate {

class IUpgradeClient;
class UpgradeClock;

// What one job is given: the package, the reader, the adapter that found it, its group's device type and its row.
struct UpgradeJobArgs {
    QString binFile;
    QString ip;
    QString adapterIp;
    QString type;
    int row = 0;
};

// The upgrade of one reader from start to end, on one pool thread with its own client: connect, mark the reader
// busy, read the package header, check the package against the reader, upload and run it, verify it or flash the
// hardware, and report in the row's record and in the reader's upgrade log. It never touches a widget.
class UpgradeJob {
public:
    UpgradeJob(RowStatusAccess status, IUpgradeClient& client, UpgradeClock& clock, UpgradeJobArgs args);

    void run();

    // The reader's upgrade log, one line per reported job.
    static const char* const kUpgradeLog;

private:
    bool checkPackageCompatibility(const PackageHeader& header);
    bool checkImageSize(const PackageHeader& header);
    void installPackage(const PackageHeader& header);
    void aliveCheck();
    void hardwareStep(const PackageHeader& header);
    void reportUpgradeResult(bool isSystemPackage);
    void appendLogLine(const QString& line);

    // Changes the row's record under the status mutex; false when the row has none (any more).
    template <typename Change> bool updateRowRecord(Change&& change);
    // Sets the record's step, then pauses a second with the status mutex released.
    void publishStep(int step, const char* logLine);
    void setFailure(const char* sourceText);

    RowStatusAccess m_status;
    IUpgradeClient& m_client;
    UpgradeClock& m_clock;
    UpgradeJobArgs m_args;
    int m_connectResult = 0;
    QString m_fileName;
    QString m_remotePath;
    QString m_failureReason;
    bool m_upgradeOk = true;
    bool m_reachedUpload = false;
};

// The package's device type against the reader's project name (case-sensitive substring rules).
bool deviceTypeFits(const QString& projectName, const QString& deviceType, bool isSystemPackage);
// Whether a reader of this device type has an MCU that the RK3566 hardware step flashes.
bool rk3566HasMcu(const QString& deviceType);

} // namespace multiupdate
