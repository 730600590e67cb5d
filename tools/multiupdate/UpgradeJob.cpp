// The per-reader upgrade job: its frame, the package checks, the installation and the final report.
#include "UpgradeJob.h"

#include "ReaderFacts.h"
#include "upgrade/IUpgradeClient.h"
#include "upgrade/ShellCommand.h"
#include "upgrade/UpgradeClock.h"

#include <QelLog.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

namespace multiupdate {

const char* const UpgradeJob::kUpgradeLog = "/root/LxResources/upgradeInfo/upgradeLog.txt";

namespace {

// The macro only marks the texts for translation. setFailure looks them up at run time in the same
// "MainWindow" context, so the two context names must stay equal.
const char* const kModelText = QT_TRANSLATE_NOOP("MainWindow", "The Bin file does not match your device model");
const char* const kDetectionText = QT_TRANSLATE_NOOP("MainWindow", "Bin file detection error");
const char* const kConnectText = QT_TRANSLATE_NOOP("MainWindow", "Device connection failed");
const char* const kUploadText = QT_TRANSLATE_NOOP("MainWindow", "Upload Bin file failed");
const char* const kExtractText = QT_TRANSLATE_NOOP("MainWindow", "Upgrade failed, failed to extract the bin file");
const char* const kVerifyText = QT_TRANSLATE_NOOP("MainWindow", "Upgrade failed, software verification unsuccessful");
const char* const kKernelText = QT_TRANSLATE_NOOP("MainWindow", "Failed to upgrade hardware firmware");
const char* const kMcuText = QT_TRANSLATE_NOOP("MainWindow", "Failed to upgrade hardware firmware(MCU)");

// Ends in a slash because the file name is appended directly. The mkdir, touch and rm commands
// below spell the folder out again and have to change with it.
const char* const kUpdateFolder = "/root/updatefile/";
const char* const kAliveFile = "/root/LxDevice_aliveCheck";
const char* const kAliveCommand = "chmod 777 /root/VOZIvuviruRovuzirOvodevi";
constexpr int kStepPauseMs = 1000;
constexpr int kAliveStartMs = 500;
constexpr int kAliveGapMs = 3000;
constexpr qint64 kAliveLimitMs = 90000;
constexpr int kRv1106SettleMs = 20000;
constexpr int kEmmcSettleMs = 100;

QelLog* logger()
{
    return QelLog::GetInstance();
}

// UTF-8 bytes of a text for a printf-style log line; lives until the end of the full expression.
QByteArray u(const QString& text)
{
    return text.toUtf8();
}

// An eMMC class as the package names it, with the limits between which the measured size must lie;
// both limits are excluded.
struct EmmcClass {
    const char* name;
    float lower;
    float upper;
    const char* passLine;
};
const EmmcClass kEmmcClasses[] = {
    {"4", 1, 4, "update Hardware 1 ~ 4 ... 4G ... "},
    {"8", 4, 8, "update Hardware 4 ~ 8 ... 8G ... "},
    {"16", 8, 16, "update Hardware 8 ~ 16 ... 16G ... "},
};
// Sizes this close to a limit count as being on it and are refused: exactly 4 fits neither class
// "4" nor class "8".
constexpr float kEmmcTolerance = 0.000001f;

} // namespace

// Decides whether a package's device type suits the reader's project name. System packages need an
// exact match; for other packages the rule depends on the product family found in the project
// name.
bool deviceTypeFits(const QString& projectName, const QString& deviceType, bool isSystemPackage)
{
    if (isSystemPackage)
        return !deviceType.isEmpty() && !projectName.isEmpty() && deviceType == projectName;
    // Comes before the empty test, so a package typed "null" fits even a reader without a project
    // name. For a system package "null" is no wildcard, as that case has already returned.
    if (deviceType == QLatin1String("null"))
        return true;
    if (deviceType.isEmpty() || projectName.isEmpty())
        return false;
    const auto has = [](const QString& text, const char* word) { return text.contains(QLatin1String(word)); };
    if (has(projectName, "F1") || has(projectName, "F2") || has(projectName, "R1")) {
        // Tested before "-USB", so for a name holding both words only "BOX" counts.
        if (has(projectName, "BOX"))
            return has(deviceType, "BOX");
        const int usb = projectName.indexOf(QLatin1String("-USB"));
        if (usb >= 0) {
            // The character before "-USB" goes too (a name starting with it is taken whole).
            const QString family = projectName.left(usb - 1);
            // For project "LxF1A-USB" the dash is at 5 and left(4) gives "LxF1": type "LxF1" fits,
            // "LxF1-WIRELESS" does not.
            return deviceType.contains(family) && !has(deviceType, "WIRELESS");
        }
        return deviceType == projectName;
    }
    // The reader is of another family here, so a package for F1 or F2 is refused; other types go
    // on to the remaining checks.
    if (has(deviceType, "F1") || has(deviceType, "F2")) {
        const QString detail = QStringLiteral("2-iDevice type is ") + projectName +
                               QStringLiteral(" while bin platform is ") + deviceType + QLatin1Char('\n');
        logger()->debug("[Upgrade] %s", u(detail).constData());
        return false;
    }
    return true;
}

// Tells whether hardwareStep has to update the MCU too; it is asked for every platform but rv1106.
// The types without an MCU are listed, so an unknown or empty type counts as having one.
bool rk3566HasMcu(const QString& deviceType)
{
    const auto has = [&](const char* word) { return deviceType.contains(QLatin1String(word)); };
    // "LxF1-WIRELESS" needs its own test because the LxF rule spares wireless types:
    // "LxF2-WIRELESS" has an MCU, "LxF2" has none.
    const bool noMcu = has("LxF1-WIRELESS") || (has("LxF") && !has("WIRELESS")) || (has("LxR") && !has("WIRELESS")) ||
                       has("LxS") || has("LxB") || has("LxC");
    return !noMcu;
}

UpgradeJob::UpgradeJob(RowStatusAccess status, IUpgradeClient& client, UpgradeClock& clock, UpgradeJobArgs args)
    : m_status(status), m_client(client), m_clock(clock), m_args(std::move(args))
{
}

// Runs change on this job's record while the status mutex is held, and returns false when the row
// is no longer listed. The mutex is not recursive, so change must not call setFailure, publishStep
// or this method again. The record is searched anew on each call, so no reference into the list
// outlives the lock.
template <typename Change> bool UpgradeJob::updateRowRecord(Change&& change)
{
    std::lock_guard<std::mutex> lock(m_status.statusMutex);
    for (UpgradeRowStatus& record : m_status.statusList) {
        if (record.row == m_args.row) {
            change(record);
            return true;
        }
    }
    return false;
}

// Puts the step into the row's record, then pauses. logLine serves as the printf format and must
// hold exactly one %d, for the row. A row that is gone gets neither log line nor pause, but the
// job itself goes on.
void UpgradeJob::publishStep(int step, const char* logLine)
{
    const bool listed = updateRowRecord([&](UpgradeRowStatus& record) {
        logger()->debug(logLine, m_args.row);
        record.step = step;
        record.kind = 1;
        record.deviceType = m_args.type;
    });
    // The pause is taken with the status mutex released: the window's poller and the other jobs go on meanwhile.
    if (listed)
        m_clock.sleepMs(kStepPauseMs);
}

// Stores the translated reason twice: in the record for the window and in the job for the reader's
// log line, which is needed even when the row is gone. A later call replaces the earlier reason.
void UpgradeJob::setFailure(const char* sourceText)
{
    m_failureReason = QCoreApplication::translate("MainWindow", sourceText);
    updateRowRecord([&](UpgradeRowStatus& record) { record.failureReason = m_failureReason; });
}

// The whole job in order: connect, prepare the folder, read the package header, check, install,
// report. Checks and installation leave their outcome in m_failureReason, m_reachedUpload and
// m_upgradeOk, from which the report is made. Only a failed connection ends the job without that
// report, as there is no reader to write a log line to.
void UpgradeJob::run()
{
    // A provisional count, until the header tells whether the package has the additional hardware
    // step.
    updateRowRecord([](UpgradeRowStatus& record) { record.stepCount = 4; });
    m_connectResult = m_client.connectDevice(m_args.ip, m_args.adapterIp);
    const QByteArray ip = u(m_args.ip), adapter = u(m_args.adapterIp);
    // Only results of 2 and above count as connected; 0 and 1 are failures just like negative
    // values.
    if (m_connectResult < 2) {
        logger()->debug("[MainWindow]:Upgrade1 upgrade_server_rc: %d, ip: %s, adapterIp:%s, row: %d, ", m_connectResult,
                        ip.constData(), adapter.constData(), m_args.row);
        m_failureReason = QCoreApplication::translate("MainWindow", kConnectText);
        // State and reason are set under one lock instead of through setFailure, so the window
        // cannot see a failed row without its reason.
        updateRowRecord([&](UpgradeRowStatus& record) {
            record.state = RowFailed;
            record.kind = 1;
            record.deviceType = m_args.type;
            record.failureReason = m_failureReason;
        });
        return;
    }
    m_client.sendCmd(QStringLiteral("mkdir /root/updatefile/"));
    m_client.sendCmd(QStringLiteral("touch /root/updatefile/DeviceUpgrading"));
    logger()->debug("[MainWindow]:Upgrade1 upgrade_server_rc: %d, ip: %s, adapterIp:%s, row: %d, ", m_connectResult,
                    ip.constData(), adapter.constData(), m_args.row);
    updateRowRecord([&](UpgradeRowStatus& record) {
        record.state = RowRunning;
        record.kind = 1;
        record.deviceType = m_args.type;
    });
    publishStep(CheckBinType, "[MainWindow]:Upgrade currState CheckBinType : %d");

    m_fileName = QFileInfo(m_args.binFile).fileName();
    m_remotePath = QLatin1String(kUpdateFolder) + m_fileName;
    // A file that cannot be opened gives an empty header, which the second package check turns
    // into "Bin file detection error".
    const PackageHeader header = readPackageHeader(m_args.binFile);
    logger()->debug("[MainWindow]:Upgrade platform : %s, %d", u(header.platform).constData(), m_args.row);
    qDebug() << "[MainWindow]:Upgrade" << header.platform << header.binVersion << header.hwVersion << header.binEmmc
             << m_args.row;
    const int stepCount = header.isSystemPackage ? 5 : 4;
    updateRowRecord([&](UpgradeRowStatus& record) { record.stepCount = stepCount; });

    // A refused package skips the installation but still reaches the report, which writes the
    // refusal to the reader's log and closes the client.
    if (checkPackageCompatibility(header))
        installPackage(header);
    reportUpgradeResult(header.isSystemPackage);
}

// Runs the checks in order and stops at the first refusal, with the reason already set. Those
// needing only the header come first, so an unsuitable file is refused before the reader is
// queried. The order also decides which message the user sees when several checks would fail.
bool UpgradeJob::checkPackageCompatibility(const PackageHeader& header)
{
    const int row = m_args.row;
    const auto model = [this] {
        setFailure(kModelText);
        return false;
    };
    const auto detail = [](const QString& text) { logger()->debug("[Upgrade] %s", u(text).constData()); };

    // 1. A system package for rk3562 names its eMMC class.
    if (header.isSystemPackage && header.platform == QLatin1String("rk3562") &&
        (header.binEmmc.isEmpty() || header.binEmmc == QLatin1String("null"))) {
        logger()->debug("updateHardware, row :%d,  binEmmc:%s", row, u(header.binEmmc).constData());
        return model();
    }
    // 2. The package is one of ours.
    if (!header.isBarcodeScannerUpdate || header.platform.isEmpty() || header.binVersion.isEmpty()) {
        logger()->debug("!isBarcodeScannerUpdate || platform.isEmpty(), row :%d", row);
        qDebug() << "!isBarcodeScannerUpdate || platform.isEmpty()" << row;
        setFailure(kDetectionText);
        return false;
    }
    // 3. Kernel kind of a system package.
    if (header.isSystemPackage && !header.hwVersion.isEmpty() && header.hwVersion != QLatin1String("null")) {
        // The last character alone decides: a version ending in '1' wants a real-time kernel, any
        // other a normal one.
        const bool wantsRealtime = header.hwVersion.endsWith(QLatin1Char('1'));
        m_client.sendCmd(QStringLiteral("cat /proc/version > /root/kernel_version"));
        QString kernel;
        if (m_client.catFile(QStringLiteral("/root/kernel_version"), kernel) != 0 || kernel.isEmpty()) {
            detail(QStringLiteral("hwVersion Get kernel version failed, ") + kernel);
            return model();
        }
        // Refuses both ways round: a real-time package on a normal kernel and a normal package on
        // a real-time one.
        if (wantsRealtime != isRealtimeKernel(kernel)) {
            detail(QStringLiteral("hwVersion different ") + header.hwVersion + QLatin1Char(' ') + kernel);
            return model();
        }
    }
    // 4. Platform.
    QString xml;
    const bool read = m_client.catFile(QStringLiteral("/root/MachineConfiguration.xml"), xml) == 0;
    logger()->debug(" ######## : %d,  status : %d", m_connectResult, read ? 1 : 0);
    logger()->debug(" ######## : %s", u(xml).constData());
    if (!read || xml.isEmpty()) {
        logger()->debug("!bGetFileBuferr || remoteFileBuffer.isEmpty(), row :%d", row);
        qDebug() << "!bGetFileBuferr || remoteFileBuffer.isEmpty()" << row;
        return model();
    }
    logger()->debug(" MachineConfiguration.xml row: %d", row);
    qDebug() << " MachineConfiguration.xml " << row;
    const MachineConfiguration machine = parseMachineConfiguration(xml);
    // An empty project name is not refused here, since deviceTypeFits accepts it for an ordinary
    // package typed "null".
    if (!machine.parsed || machine.cpu.isEmpty())
        return model();
    if (machine.cpu != header.platform) {
        detail(QStringLiteral("Device platform is ") + machine.cpu + QStringLiteral(" while bin platform is ") +
               header.platform + QLatin1Char('\n'));
        return model();
    }
    // 5. Device type.
    if (!deviceTypeFits(machine.projectName, header.deviceType, header.isSystemPackage))
        return model();
    // 6. eMMC size of an rk3562 system package.
    if (header.isSystemPackage && header.platform == QLatin1String("rk3562")) {
        // Takes the size column of the root file system and strips the unit letters, so "7.1G" is
        // stored as "7.1". The unit is lost; the limits of kEmmcClasses are compared with the bare
        // number.
        m_client.sendCmd(
            QStringLiteral("df -h | grep '/dev/root' | awk '{print $2}' | tr -d 'A-Za-z' > /root/Emmc.ini"));
        m_clock.sleepMs(kEmmcSettleMs);
        QString text;
        // The result is not tested: an empty text parses to 0, which lies below the lower limit of
        // each listed class.
        m_client.catFile(QStringLiteral("/root/Emmc.ini"), text);
        const float size = parseEmmcSize(text);
        logger()->debug("update Hardware emmc:%s  ...  f_emmc:%f  ... binEmmc:%s", u(text).constData(),
                        static_cast<double>(size), u(header.binEmmc).constData());
        for (const EmmcClass& emmc : kEmmcClasses) {
            if (header.binEmmc != QLatin1String(emmc.name))
                continue;
            // For class "8" a size of 7.1 passes, with 3.1 above the lower and 0.9 below the upper
            // limit.
            if (!(size - emmc.lower > kEmmcTolerance && emmc.upper - size > kEmmcTolerance))
                return model();
            logger()->debug("%s", emmc.passLine);
        }
    }
    // 7. Image size of a system package.
    if (header.isSystemPackage &&
        !(header.imageHeight == QLatin1String("null") && header.imageWidth == QLatin1String("null")))
        return checkImageSize(header) || model();
    // Reached by ordinary packages and by system packages that name both image sizes as "null".
    return true;
}

// Compares the image size of the reader's factory file with the package's. It returns false
// without setting a reason; the caller does that. "null" in the package leaves that one dimension
// unchecked, except that LxE1 heights are judged again as numbers further down.
bool UpgradeJob::checkImageSize(const PackageHeader& header)
{
    QString json;
    if (m_client.catFile(QStringLiteral("/root/factoryConfiguration.json"), json) != 0 || json.isEmpty())
        return false;
    const FactoryConfiguration factory = parseFactoryConfiguration(json);
    const bool isE1 = header.deviceType == QLatin1String("LxE1");
    if (!factory.height.present || header.imageHeight.isEmpty())
        return false;
    // An LxE1 height need not match as text, because the numeric rule below decides on it. The
    // width has to match for LxE1 too.
    if (!isE1 && factory.height.text != header.imageHeight && header.imageHeight != QLatin1String("null"))
        return false;
    if (!factory.width.present)
        return false;
    if (factory.width.text != header.imageWidth && header.imageWidth != QLatin1String("null"))
        return false;
    if (!isE1)
        return true;
    const int readerHeight = factory.height.wholeValue;
    bool ok = false;
    // A height that is no number, "null" included, becomes 0 and so passes only when the reader's
    // own height is at most 3040.
    int packageHeight = header.imageHeight.toInt(&ok, 10);
    if (!ok)
        packageHeight = 0;
    const QByteArray h = u(factory.height.text), w = u(factory.width.text), ph = u(header.imageHeight),
                     pw = u(header.imageWidth);
    // Up to 3040 on both sides the heights may differ: reader 3000 and package 2000 fit. Above
    // that they must be equal, so 4000 fits 4000 but not 3040.
    if (readerHeight <= 3040 && packageHeight <= 3040) {
        logger()->debug("[MainWindow]:Upgrade check LxE1 pixel resolution %s x %s, %s x %s", h.constData(),
                        w.constData(), ph.constData(), pw.constData());
        return true;
    }
    if (readerHeight == packageHeight) {
        logger()->debug("[Upgrade] check LxE1 pixel resolution %s x %s, %s x %s", h.constData(), w.constData(),
                        ph.constData(), pw.constData());
        return true;
    }
    // Despite its wording this line is reached with readable JSON, when the heights differ and at
    // least one exceeds 3040.
    logger()->debug("[MainWindow]:Upgrade json error, %s", u(json).constData());
    return false;
}

// Uploads the package, runs it on the reader and judges the result, then hands over to
// hardwareStep or aliveCheck for the final verdict. It returns nothing; the outcome lies in
// m_upgradeOk and the failure reason.
void UpgradeJob::installPackage(const PackageHeader& header)
{
    const int row = m_args.row;
    m_client.sendCmd(QStringLiteral("rm -rf /root/updatefile/*"));
    m_client.sendCmd(QStringLiteral("rm -f /root/*.*.log"));
    m_client.sendCmd(QStringLiteral("rm -f /root/device_status/tcpdump/*"));
    // Set before the upload is tried: from here on the report speaks of a failed upgrade, not of a
    // rejected package.
    m_reachedUpload = true;
    publishStep(PutBinFile, "[MainWindow]:Upgrade currState PutBinFile : %d");

    if (m_client.sendFile(m_args.binFile, m_remotePath) != 0) {
        qDebug() << "Failed to upLoad upgrade package." << row;
        logger()->debug("Failed to upLoad upgrade package. row: %d", row);
        // This state lasts only until reportUpgradeResult replaces it with RowFailed; the reason
        // set below remains.
        updateRowRecord([](UpgradeRowStatus& record) {
            record.state = RowUploadFailed;
            record.kind = 1;
        });
        m_upgradeOk = false;
        setFailure(kUploadText);
        return;
    }
    // The path ends in the name of the user's local file, which may hold blanks or shell
    // characters, hence the quoting.
    m_client.sendCmd(QStringLiteral("chmod +x ") + shellQuote(m_remotePath));
    // Removes the output of an earlier run, whose "ok" would otherwise pass for this one's.
    m_client.sendCmd(QStringLiteral("rm -f /root/upgrade.out"));
    publishStep(ExcuteBinCmd, "[MainWindow]:Upgrade currState ExcuteBinCmd : %d");

    m_client.startUpgrade(m_remotePath);
    QString outcome;
    m_client.catFile(QStringLiteral("/root/upgrade.out"), outcome);
    logger()->debug("[MainWindow]:Upgrade /root/upgrade.out client: ########### result : %d, row: %d",
                    m_upgradeOk ? 1 : 0, row);
    // The verdict is the text of upgrade.out, not a return value of startUpgrade. A missing or
    // empty file counts as a failed extraction.
    if (!outcome.contains(QLatin1String("ok"))) {
        m_upgradeOk = false;
        setFailure(kExtractText);
        return;
    }
    // Provisional: both follow-up steps set the flag again from their own result.
    m_upgradeOk = true;
    if (header.isSystemPackage)
        hardwareStep(header);
    else
        aliveCheck();
}

// Confirms that the upgraded software runs by reading its alive file twice, three seconds apart;
// differing contents mean that something is still writing it. Without a change the pair is
// repeated until more than 90 seconds have passed. The limit is looked at only after a complete
// pair, so the check can run somewhat longer.
void UpgradeJob::aliveCheck()
{
    m_clock.sleepMs(kAliveStartMs);
    const qint64 start = m_clock.nowMs();
    QString first, second;
    for (;;) {
        m_client.catFile(QLatin1String(kAliveFile), first);
        m_clock.sleepMs(kAliveGapMs);
        m_client.catFile(QLatin1String(kAliveFile), second);
        qDebug() << "runStatus1: " << first << "runStatus2: " << second;
        if (first != second) {
            // The command's result is only logged; the changed file has already settled the
            // success.
            const int result = m_client.sendCmd(QLatin1String(kAliveCommand));
            logger()->debug("[MainWindow]:Upgrade upgrade_client sendCmd ret : %d, %s", result, kAliveCommand);
            m_upgradeOk = true;
            return;
        }
        // The failure is recorded before the time is checked, so a timeout can simply return.
        m_upgradeOk = false;
        setFailure(kVerifyText);
        if (m_clock.nowMs() - start > kAliveLimitMs)
            return;
    }
}

// The additional step of a system package: updates the MCU where the device has one, then the
// kernel. A skipped MCU update keeps its result 0 and so counts as success. The kernel update runs
// even after a failed MCU update, and the upgrade is good only when both results are 0.
void UpgradeJob::hardwareStep(const PackageHeader& header)
{
    const int row = m_args.row;
    publishStep(Hardware, "[MainWindow]:Upgrade currState Hardware : %d");
    int mcuResult = 0;
    int kernelResult = 0;
    if (header.platform.contains(QLatin1String("rv1106"))) {
        if (header.deviceType.endsWith(QLatin1String("WIRELESS")))
            mcuResult = m_client.startUpgradeMCU();
        kernelResult = m_client.startUpgradeRV1106();
        m_clock.sleepMs(kRv1106SettleMs);
        logger()->debug("[MainWindow]:Upgrade upgrade_client startUpgradeRV1106 upgrade_rc : %d", kernelResult);
        // When both updates fail the kernel's reason is the one reported.
        if (kernelResult != 0)
            setFailure(kKernelText);
        else if (mcuResult != 0)
            setFailure(kMcuText);
    } else {
        if (rk3566HasMcu(header.deviceType)) {
            mcuResult = m_client.startUpgradeMCU();
            logger()->debug("[MainWindow]:Upgrade upgrade_client startUpgradeMCU upgradeMCU_rc:%d, row:%d", mcuResult,
                            row);
        }
        kernelResult = m_client.startUpgradeRK3566();
        logger()->debug("[MainWindow]:Upgrade upgrade_client startUpgradeRK3566 upgrade_rc:%d, row:%d", kernelResult,
                        row);
        if (mcuResult != 0) {
            logger()->debug("[Upgrade] %s", "mcu upgrade failed.\n");
            setFailure(kMcuText);
        }
        // Comes after the MCU test so that its reason replaces the MCU's, the same precedence as
        // for rv1106.
        if (kernelResult != 0) {
            logger()->debug("[Upgrade] %s", "kernel upgrade failed.\n");
            setFailure(kKernelText);
        }
    }
    m_upgradeOk = mcuResult == 0 && kernelResult == 0;
}

void UpgradeJob::appendLogLine(const QString& line)
{
    // The row's outcome stands either way; a line the reader's log did not get is said in the tool's own log
    // (mkdir's result says nothing: the folder is there after the first job).
    const int result = m_client.sendCmd(appendLineCommand(line, QLatin1String(kUpgradeLog)));
    // A failed write is only logged and does not change the upgrade's result.
    if (result != 0) {
        qDebug() << "Failed to write the upgrade log line on the reader. row:" << m_args.row << "result:" << result;
        logger()->debug("[MainWindow]:Upgrade upgrade log line not written on the reader, result: %d, row: %d", result,
                        m_args.row);
    }
}

// Sets the row's final state, appends one line to the log on the reader and closes the client.
// m_reachedUpload separates a finished or failed installation from a package refused by the
// checks.
void UpgradeJob::reportUpgradeResult(bool isSystemPackage)
{
    const int row = m_args.row;
    // The time is that of the PC running this tool, not the reader's.
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString success = QStringLiteral("[Time:%1] BinFile:%2  [OK]").arg(time, m_fileName);
    // The values go in through one arg() call, so a "%1" or "%3" inside a file name is not taken
    // for a placeholder.
    const QString failure =
        QStringLiteral("[Time:%1] BinFile:%2  [NG] Failed Reason:%3").arg(time, m_fileName, m_failureReason);
    const QString logFolder = QStringLiteral("mkdir /root/LxResources/upgradeInfo");

    if (m_reachedUpload) {
        const bool ok = m_upgradeOk;
        const bool listed = updateRowRecord([&](UpgradeRowStatus& record) {
            record.state = ok ? RowDone : RowFailed;
            record.kind = 1;
        });
        if (ok)
            logger()->debug("[MainWindow]:Upgrade upgrade #######@@@@@@.row: %d", row);
        else
            logger()->debug("[MainWindow]:Upgrade upgrade #######@@@@@@ result: %d .row: %d", 0, row);
        if (!listed)
            logger()->debug("[MainWindow]:Upgrade row %d no longer listed, the reader still gets its log line", row);
        // The reader's own log gets its line whether or not the window still lists the row.
        m_client.sendCmd(logFolder);
        // Has to come before the reboot, which takes the connection to the reader down.
        appendLogLine(ok ? success : failure);
        if (ok && !isSystemPackage)
            m_client.sendCmd(QStringLiteral("reboot"));
    } else {
        qDebug() << "Failed to download upgrade package.";
        logger()->debug("Failed to download upgrade package.");
        // The reason is already in the record, put there by the check that refused the package.
        updateRowRecord([](UpgradeRowStatus& record) { record.state = RowRejected; });
        m_client.sendCmd(logFolder);
        appendLogLine(failure);
    }
    // Stays last, because the log and reboot commands above still need the connection.
    m_client.close();
}

} // namespace multiupdate
