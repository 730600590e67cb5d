// The upgrade job over a fake reader and a clock whose waits cost nothing: the package header, the checks of a
// package against a reader, the installation paths with their exact commands, the alive check, the hardware steps
// and the record bookkeeping.
#include "UpgradeFakes.h"

#include "PackageHeader.h"
#include "upgrade/ShellCommand.h"

#include "qeltest/QtMessageCapture.h"
#include "qeltest/TempDir.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace multiupdate;
using namespace updatetest;

namespace {

// ---- header -------------------------------------------------------------------------------------------------

TEST(PackageHeaderTest, LinesTable)
{
    // The header is given as raw bytes, not as a QString, because some cases hold single UTF-8
    // sequences or no bytes at all, and the function under test takes bytes.
    struct Case {
        const char* name;
        QByteArray bytes;
        PackageHeader expected;
    };
    // Builds the expected header from pairs of a pointer to member and its text. Fields that a
    // case doesn't list keep their default, so an empty list with both flags false stands for a
    // header from which nothing was taken.
    auto header = [](std::initializer_list<std::pair<QString PackageHeader::*, const char*>> values, bool marker,
                     bool system) {
        PackageHeader h;
        for (const auto& [field, value] : values)
            h.*field = QString::fromUtf8(value);
        h.isBarcodeScannerUpdate = marker;
        h.isSystemPackage = system;
        return h;
    };
    // White space is removed from a value and doesn't end it, so "platform=a binVersion=2b" gives
    // the platform "abinVersion=2b", while the second key is still found inside the same line and
    // gives "2b". A line with the stop word "sync" yields neither its keys nor its marker. A line
    // with vyk_system.sh sets the system flag and ends the scan as well, so the platform after it
    // stays empty.
    const Case cases[] = {
        {"quoted value", "platform=\"rk3562\"\n", header({{&PackageHeader::platform, "rk3562"}}, false, false)},
        {"blanks inside the quotes", "platform=\" rk 35\t62 \"\n",
         header({{&PackageHeader::platform, "rk3562"}}, false, false)},
        {"one quote, two quotes", "platform=\"\nemmc=\"\"\n", header({}, false, false)},
        {"binVersion not starting with 2", "binVersion=1.9.0\n", header({}, false, false)},
        {"quoted binVersion", "binVersion=\"2.4.1\"\n", header({{&PackageHeader::binVersion, "2.4.1"}}, false, false)},
        {"later line wins", "platform=a\nplatform=b\n", header({{&PackageHeader::platform, "b"}}, false, false)},
        {"system script after the stop line", "x\nsync\nvyk_system.sh\n", header({}, false, false)},
        {"system script ends the scan", "vyk_system.sh\nplatform=a\n", header({}, false, true)},
        {"key on the stop line", "platform=a sync\n", header({}, false, false)},
        {"marker on the stop line", "BarcodeScannerUpdate; sync\n", header({}, false, false)},
        {"empty file", "", header({}, false, false)},
        {"second marker", "# LxViewerBaseServiceUpdate\n", header({}, true, false)},
        {"windows line ends", "platform=rk3566\r\ndeviceType=LxD2\r\n",
         header({{&PackageHeader::platform, "rk3566"}, {&PackageHeader::deviceType, "LxD2"}}, false, false)},
        {"first key runs to the end of the line", "platform=a binVersion=2b\n",
         header({{&PackageHeader::platform, "abinVersion=2b"}, {&PackageHeader::binVersion, "2b"}}, false, false)},
        {"key inside a longer word", "export platform=x\n", header({{&PackageHeader::platform, "x"}}, false, false)},
        {"every key", "BarcodeScannerUpdate\nHwVersion=null\nemmc=8\nImageWidth=1280\nImageHeight=null\nsync\n",
         header({{&PackageHeader::hwVersion, "null"},
                 {&PackageHeader::binEmmc, "8"},
                 {&PackageHeader::imageWidth, "1280"},
                 {&PackageHeader::imageHeight, "null"}},
                true, false)},
        {"unicode white space (NEL, no-break, ideographic) goes too",
         "ImageWidth=\xc2\x85"
         "1280\nImageHeight=\xc2\xa0"
         "960\xe3\x80\x80\ndeviceType=\"Lx\xe2\x80\x83"
         "D2\"\n",
         header({{&PackageHeader::imageWidth, "1280"},
                 {&PackageHeader::imageHeight, "960"},
                 {&PackageHeader::deviceType, "LxD2"}},
                false, false)},
        {"last line without line feed", "platform=a\ndeviceType=b",
         header({{&PackageHeader::platform, "a"}, {&PackageHeader::deviceType, "b"}}, false, false)},
    };
    // The fields are compared one by one, so a failure names the field, and the trace adds the
    // name of the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PackageHeader h = readPackageHeader(c.bytes);
        EXPECT_EQ(h.platform, c.expected.platform);
        EXPECT_EQ(h.binVersion, c.expected.binVersion);
        EXPECT_EQ(h.hwVersion, c.expected.hwVersion);
        EXPECT_EQ(h.binEmmc, c.expected.binEmmc);
        EXPECT_EQ(h.deviceType, c.expected.deviceType);
        EXPECT_EQ(h.imageWidth, c.expected.imageWidth);
        EXPECT_EQ(h.imageHeight, c.expected.imageHeight);
        EXPECT_EQ(h.isBarcodeScannerUpdate, c.expected.isBarcodeScannerUpdate);
        EXPECT_EQ(h.isSystemPackage, c.expected.isSystemPackage);
    }
}

TEST(PackageHeaderTest, LongLinesAreReadInBoundedPieces)
{
    // Words split between two read pieces (64 KiB) are still seen; a payload without line feeds is scanned to its
    // end for the markers, while the values keep only the line's start.
    const int piece = 64 * 1024;
    // The first line takes 11 bytes and the filler 65536 - 13, so "sync" starts at byte 65534 and
    // the 64 KiB boundary falls between "sy" and "nc". If the stop word were missed there, the
    // scan would go on and the later "platform=b" would win over "a".
    QByteArray stopAcross = "platform=a\n" + QByteArray(piece - 13, 'x');
    stopAcross += "sync\nplatform=b\n";
    EXPECT_EQ(readPackageHeader(stopAcross).platform, "a");

    // The filler is five whole pieces and 7 bytes without a line feed, so the marker is part of
    // one very long line and sits at the very end of the data. The platform read before that line
    // must survive it.
    QByteArray markerLate = "platform=a\n" + QByteArray(5 * piece + 7, '\xA5') + "BarcodeScannerUpdate";
    const PackageHeader late = readPackageHeader(markerLate);
    EXPECT_TRUE(late.isBarcodeScannerUpdate);
    EXPECT_EQ(late.platform, "a");

    // The key "deviceType=" uses 11 bytes of the first piece, which leaves 65536 - 11 = 65525
    // characters of the value. The remaining d's, out of 196608, are dropped.
    QByteArray longValue = "deviceType=" + QByteArray(3 * piece, 'd') + "\n";
    EXPECT_EQ(readPackageHeader(longValue).deviceType.size(), piece - 11);

    // The QString overload takes a path. A file that isn't there gives a header without the
    // marker, not an error of its own, and the job then reports a detection error for it.
    qeltest::TempDir dir("multiupdate_header");
    EXPECT_FALSE(readPackageHeader(QString::fromStdString((dir / "missing.bin").string())).isBarcodeScannerUpdate);
}

// ---- one job ------------------------------------------------------------------------------------------------

const char* const kAppHeader = "#!/bin/sh\n# BarcodeScannerUpdate\nplatform=rk3566\nbinVersion=2.4.1\n"
                               "deviceType=LxD2\nsync\n";

// A job for row 3 of a run, with its record listed (unless said otherwise) and a package file of its own.
class JobTest : public ::testing::Test {
protected:
    // Writes the header followed by a line of payload and returns the local path. The file name
    // matters beyond this directory: it comes back in the upload path on the reader, in the chmod
    // and run commands and in the log line, so the expected texts depend on the default name.
    QString package(const QByteArray& header, const std::string& name = "LxD2_V2.4.1.bin")
    {
        const auto path = dir / name;
        qeltest::writeFile(path, header.toStdString() + "payload\n");
        return QString::fromStdString(path.string());
    }

    // Lists a queued record for row 3, runs the job to its end on the calling thread and returns a
    // copy of the last record in the list. When row 3 is listed twice, that is not the record the
    // job changed, so such a test has to look at the list itself. With `listed` false and an empty
    // list the result is a default record.
    UpgradeRowStatus run(const QString& packagePath, const QString& type = "LxD2", bool listed = true)
    {
        // The lock ends with this block, before the job starts. The job gets the same mutex
        // through RowStatusAccess, and std::mutex can't be locked twice by one thread.
        if (listed) {
            std::lock_guard<std::mutex> lock(mutex);
            UpgradeRowStatus record;
            record.row = 3;
            record.deviceType = type;
            list.append(record);
        }
        // The client only refers to the fixture's reader, so the log of calls outlives it and
        // grows over several runs. A test that runs more than one job assigns a new FakeReader to
        // start with an empty log and default files.
        FakeClient client(reader);
        UpgradeJob job(RowStatusAccess{mutex, list}, client, clock, {packagePath, "10.0.0.5", "10.0.0.1", type, 3});
        job.run();
        std::lock_guard<std::mutex> lock(mutex);
        return list.isEmpty() ? UpgradeRowStatus{} : list.last();
    }

    // The reader's upgrade log line (the one command that appends to it), time blanked.
    QString logLine() const
    {
        // Returns the first call that names the log file, or an empty string when there is none.
        // The mkdir of the log's directory doesn't match, as it lacks the file name. The pattern
        // runs from "[Time:" to the next closing bracket, so the expected texts need no real time.
        for (const QString& call : reader.calls) {
            if (call.contains("upgradeLog.txt"))
                return QString(call).replace(QRegularExpression("\\[Time:[^]]*\\]"), "[Time:T]");
        }
        return {};
    }

    qeltest::TempDir dir{"multiupdate_job"};
    // Guards the list below. The clock also gets its address and tries to lock it at each wait,
    // which is how a job that sleeps while holding it is counted.
    std::mutex mutex;
    QList<UpgradeRowStatus> list;
    FakeReader reader;
    // Starts at 0 for each test but is not reset between runs within one test. Durations are
    // therefore taken as a difference from a value read before the run.
    FakeClock clock{&mutex};
};

TEST_F(JobTest, CompatibilityTable)
{
    // A valid start for most cases: without a marker, or with a binVersion that doesn't start with
    // 2, the package ends as a detection error before the property under test could decide the
    // outcome.
    const QByteArray markers = "# BarcodeScannerUpdate\nbinVersion=2.0\n";
    const QString model = "The Bin file does not match your device model";
    const QString detection = "Bin file detection error";
    struct Case {
        const char* name;
        QByteArray header;
        std::map<QString, QString> files; // reader files replaced
        QString emmc;
        QString failure; // empty: the package is installed
    };
    // Replaces the reader's machine configuration with a chosen project name and cpu, the two
    // values that the package's deviceType and platform are held against.
    auto xml = [](const char* project, const char* cpu) {
        return QString("<ConfigurationInfo><project_name value=\"%1\"/><cpu value=\"%2\"/></ConfigurationInfo>")
            .arg(project, cpu);
    };
    // Both kernels have "-rt89" in the release, but only this one also has "RT" in capitals. The
    // pair shows that the lower case suffix is not enough for a package that asks for a real-time
    // kernel with HwVersion=V1.
    const QString rt = "Linux version 5.10.160-rt89 #1 SMP PREEMPT RT\n";
    const QString rtLower = "Linux version 5.10.160-rt89 #1 SMP PREEMPT\n";
    // Makes the package a system package, which adds the kernel, eMMC and image checks. It has to
    // be the last line of a header, since keys after it are not read.
    const QByteArray sys = "vyk_system.sh\n";
    // The eMMC size must lie strictly below the package's value: 7.9 passes for 8, while 8.0 for 8
    // and 4 for 4 are refused. Image sizes are compared as text: the number 3000 in the JSON
    // matches "3000" but not "3000.0", and the JSON string "1280" matches as well as the number.
    // LxE1 differs for a height of 2048, which passes against 3040, while 3648 is refused there.
    // "null" skips the comparison it stands in.
    const Case cases[] = {
        {"rk3562 system package without emmc, even without markers", "platform=rk3562\n" + sys, {}, {}, model},
        {"no package marker", "platform=rk3566\nbinVersion=2.0\ndeviceType=LxD2\nsync\n", {}, {}, detection},
        {"binVersion 1", "# BarcodeScannerUpdate\nplatform=rk3566\nbinVersion=1.0\nsync\n", {}, {}, detection},
        {"real-time wanted, kernel says -rt only",
         markers + "platform=rk3566\ndeviceType=LxD2\nHwVersion=V1\n" + sys,
         {{"/proc/version", rtLower}},
         {},
         model},
        {"real-time wanted and given",
         markers +
             "platform=rk3566\ndeviceType=LxD2\nHwVersion=V1\nImageWidth=null\n"
             "ImageHeight=null\n" +
             sys,
         {{"/proc/version", rt}},
         {},
         {}},
        {"application package skips kernel, eMMC and image",
         markers + "platform=rk3566\ndeviceType=LxD2\nHwVersion=V1\nImageHeight=9\nsync\n",
         {{"/proc/version", rt}, {"/root/factoryConfiguration.json", "{}"}},
         {},
         {}},
        {"root element of another name",
         markers + "platform=rk3566\ndeviceType=LxD2\nsync\n",
         {{"/root/MachineConfiguration.xml", "<Other><cpu value=\"rk3566\"/></Other>"}},
         {},
         model},
        {"unparsable XML",
         markers + "platform=rk3566\ndeviceType=LxD2\nsync\n",
         {{"/root/MachineConfiguration.xml", "<ConfigurationInfo><cpu value=\"rk3566\"/>"}},
         {},
         model},
        {"platform in capitals", markers + "platform=RK3566\ndeviceType=LxD2\nsync\n", {}, {}, model},
        {"F1 BOX reader takes any BOX type",
         markers + "platform=rk3566\ndeviceType=whatever-BOX-x\nsync\n",
         {{"/root/MachineConfiguration.xml", xml("LxF1-BOX", "rk3566")}},
         {},
         {}},
        {"-USB family",
         markers + "platform=rk3566\ndeviceType=LxF1-X2\nsync\n",
         {{"/root/MachineConfiguration.xml", xml("LxF1M-USB", "rk3566")}},
         {},
         {}},
        {"-USB family refuses WIRELESS",
         markers + "platform=rk3566\ndeviceType=LxF1-WIRELESS\nsync\n",
         {{"/root/MachineConfiguration.xml", xml("LxF1M-USB", "rk3566")}},
         {},
         model},
        {"F2 type on another reader", markers + "platform=rk3566\ndeviceType=LxF2\nsync\n", {}, {}, model},
        {"unrelated type on another reader passes",
         markers + "platform=rk3566\ndeviceType=Anything\nsync\n",
         {},
         {},
         {}},
        {"null type", markers + "platform=rk3566\ndeviceType=null\nsync\n", {}, {}, {}},
        {"system package type must equal",
         markers +
             "platform=rk3566\ndeviceType=LxD2X\nImageWidth=null\n"
             "ImageHeight=null\n" +
             sys,
         {},
         {},
         model},
        {"eMMC 8 with 7.9",
         markers + "platform=rk3562\nemmc=8\ndeviceType=LxD2\nImageWidth=null\nImageHeight=null\n" + sys,
         {{"/root/MachineConfiguration.xml", xml("LxD2", "rk3562")}},
         "7.9",
         {}},
        {"eMMC 8 with 8.0",
         markers + "platform=rk3562\nemmc=8\ndeviceType=LxD2\nImageWidth=null\nImageHeight=null\n" + sys,
         {{"/root/MachineConfiguration.xml", xml("LxD2", "rk3562")}},
         "8.0",
         model},
        {"eMMC 4 with exactly 4",
         markers +
             "platform=rk3562\nemmc=4\ndeviceType=LxD2\nImageWidth=null\n"
             "ImageHeight=null\n" +
             sys,
         {{"/root/MachineConfiguration.xml", xml("LxD2", "rk3562")}},
         "4",
         model},
        {"eMMC 32 has no size test",
         markers +
             "platform=rk3562\nemmc=32\ndeviceType=LxD2\nImageWidth=null\n"
             "ImageHeight=null\n" +
             sys,
         {{"/root/MachineConfiguration.xml", xml("LxD2", "rk3562")}},
         "abc",
         {}},
        {"height as number against 3000.0",
         markers +
             "platform=rk3566\ndeviceType=LxD2\nImageHeight=3000.0\n"
             "ImageWidth=1280\n" +
             sys,
         {{"/root/factoryConfiguration.json", "{\"ImageHigh\": 3000, \"ImageWidth\": 1280}"}},
         {},
         model},
        {"height as number against 3000",
         markers +
             "platform=rk3566\ndeviceType=LxD2\nImageHeight=3000\n"
             "ImageWidth=1280\n" +
             sys,
         {{"/root/factoryConfiguration.json", "{\"ImageHigh\": 3000, \"ImageWidth\": \"1280\"}"}},
         {},
         {}},
        {"height skipped, width compared",
         markers +
             "platform=rk3566\ndeviceType=LxD2\nImageHeight=null\n"
             "ImageWidth=640\n" +
             sys,
         {},
         {},
         model},
        {"LxE1 3648 against 3648",
         markers + "platform=rk3566\ndeviceType=LxE1\nImageHeight=3648\nImageWidth=5472\n" + sys,
         {{"/root/MachineConfiguration.xml", xml("LxE1", "rk3566")},
          {"/root/factoryConfiguration.json", "{\"ImageHigh\": 3648, \"ImageWidth\": 5472}"}},
         {},
         {}},
        {"LxE1 3648 against 3040",
         markers + "platform=rk3566\ndeviceType=LxE1\nImageHeight=3040\nImageWidth=5472\n" + sys,
         {{"/root/MachineConfiguration.xml", xml("LxE1", "rk3566")},
          {"/root/factoryConfiguration.json", "{\"ImageHigh\": 3648, \"ImageWidth\": 5472}"}},
         {},
         model},
        {"LxE1 2048 against 3040",
         markers + "platform=rk3566\ndeviceType=LxE1\nImageHeight=3040\nImageWidth=5472\n" + sys,
         {{"/root/MachineConfiguration.xml", xml("LxE1", "rk3566")},
          {"/root/factoryConfiguration.json", "{\"ImageHigh\": 2048, \"ImageWidth\": 5472}"}},
         {},
         {}},
        {"factory file missing",
         markers + "platform=rk3566\ndeviceType=LxD2\nImageHeight=1024\nImageWidth=1280\n" + sys,
         {{"/root/factoryConfiguration.json", ""}},
         {},
         model},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the list and the reader start afresh, otherwise the replaced files and the calls of
        // the case before would decide this one. An empty `emmc` keeps the fake's default size of
        // 7.3.
        list.clear();
        reader = FakeReader();
        for (const auto& [path, text] : c.files)
            reader.files[path] = text;
        if (!c.emmc.isEmpty())
            reader.emmcSize = c.emmc;
        // The LxE1 cases give the row that type as well as naming it in the reader's
        // configuration. The others run as LxD2, even where the configuration names another model.
        const QString type = c.header.contains("LxE1") ? "LxE1" : "LxD2";
        const UpgradeRowStatus record = run(package(c.header), type);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(record.state, RowDone) << record.failureReason.toStdString();
            EXPECT_TRUE(reader.calls.contains("put /root/updatefile/LxD2_V2.4.1.bin"));
            continue;
        }
        // A refused package ends as RowRejected, a state apart from the RowFailed of a job that
        // broke off at the connection, the upload or a later step.
        EXPECT_EQ(record.state, RowRejected);
        EXPECT_EQ(record.failureReason, c.failure);
        // The calls are joined first because contains() on a QStringList matches whole entries
        // only, and any upload at all must be caught, whatever its path.
        EXPECT_FALSE(reader.calls.join('|').contains("put ")) << "nothing uploaded";
        // The marker DeviceUpgrading lies in the directory that this command empties, so the
        // absence of the command is what proves that the marker is left in place.
        EXPECT_FALSE(reader.calls.contains("rm -rf /root/updatefile/*")) << "the busy marker stays";
        EXPECT_EQ(logLine(), "printf '%s\\n' '[Time:T] BinFile:LxD2_V2.4.1.bin  [NG] Failed Reason:" + c.failure +
                                 "' >> '/root/LxResources/upgradeInfo/upgradeLog.txt'");
        EXPECT_EQ(reader.calls.last(), "close");
    }
}

TEST_F(JobTest, MissingPackageFileIsADetectionErrorAfterTheBusyMarker)
{
    // No package is written under this name. The job still connects and places its marker, and
    // ends with the same text as for a package without the marker line.
    const UpgradeRowStatus record = run(QString::fromStdString((dir / "gone.bin").string()));
    EXPECT_EQ(record.state, RowRejected);
    EXPECT_EQ(record.failureReason, "Bin file detection error");
    EXPECT_EQ(reader.calls.mid(0, 3), QStringList({"connect 10.0.0.5 via 10.0.0.1", "mkdir /root/updatefile/",
                                                   "touch /root/updatefile/DeviceUpgrading"}));
}

TEST_F(JobTest, ConnectionResultTable)
{
    // A result of 2 or more counts as connected. The values 1 and 0 are failures just like -1, so
    // a test for "not negative" or "not zero" in the job would break here.
    const struct {
        int result;
        bool connected;
    } cases[] = {{2, true}, {5, true}, {1, false}, {0, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        list.clear();
        reader = FakeReader();
        reader.connectResult = c.result;
        const UpgradeRowStatus record = run(package(kAppHeader));
        if (c.connected) {
            EXPECT_EQ(record.state, RowDone);
            continue;
        }
        EXPECT_EQ(record.state, RowFailed);
        // The record gets kind 1 even when the connection fails; a record that no job has touched
        // has kind 0.
        EXPECT_EQ(record.kind, 1);
        EXPECT_EQ(record.failureReason, "Device connection failed");
        EXPECT_EQ(reader.calls, QStringList("connect 10.0.0.5 via 10.0.0.1")) << "nothing on the reader, no close";
    }
}

TEST_F(JobTest, InstallationPathsWithTheirCommands)
{
    // These calls are common to the three cases. For an application package the machine
    // configuration is the only reader file consulted. The cleanup empties the update directory,
    // and the busy marker with it, before the upload, because emptying it afterwards would delete
    // the package just sent.
    const QStringList front = {"connect 10.0.0.5 via 10.0.0.1",
                               "mkdir /root/updatefile/",
                               "touch /root/updatefile/DeviceUpgrading",
                               "cat /root/MachineConfiguration.xml",
                               "rm -rf /root/updatefile/*",
                               "rm -f /root/*.*.log",
                               "rm -f /root/device_status/tcpdump/*",
                               "put /root/updatefile/LxD2_V2.4.1.bin"};
    // The old upgrade.out is removed before the package runs, so that an "ok" left by an earlier
    // upgrade can't be taken for the result of this one. The path is quoted for chmod, which goes
    // through the shell, but handed over bare to the run call.
    const QStringList ran = {"chmod +x '/root/updatefile/LxD2_V2.4.1.bin'", "rm -f /root/upgrade.out",
                             "run /root/updatefile/LxD2_V2.4.1.bin", "cat /root/upgrade.out"};
    const QString log = " >> '/root/LxResources/upgradeInfo/upgradeLog.txt'";
    const QString ok = "printf '%s\\n' '[Time:T] BinFile:LxD2_V2.4.1.bin  [OK]'" + log;
    auto ng = [&](const QString& why) {
        return "printf '%s\\n' '[Time:T] BinFile:LxD2_V2.4.1.bin  [NG] Failed Reason:" + why + "'" + log;
    };
    const QString mkdirLog = "mkdir /root/LxResources/upgradeInfo";
    struct Case {
        const char* name;
        std::function<void(FakeReader&)> setUp;
        int state;
        QString failure;
        QStringList tail; // the calls after `front`
        // The states in the order they were first seen from inside the client's calls, without
        // RowQueued. The final state is among them, so the job must set it before its last call
        // and not only on return.
        QList<int> statesSeen;
    };
    // With the fake's default alive file each read differs, so the first attempt passes after two
    // reads. A failed upload skips the whole run part. Either way the outcome is logged before the
    // connection is closed, and the reboot, which only the successful case has, comes after the
    // log line.
    const Case cases[] = {
        {"application package",
         [](FakeReader&) {},
         RowDone,
         "",
         ran + QStringList{"cat /root/LxDevice_aliveCheck", "cat /root/LxDevice_aliveCheck",
                           "chmod 777 /root/VOZIvuviruRovuzirOvodevi", mkdirLog, ok, "reboot", "close"},
         {RowRunning, RowDone}},
        {"upload fails",
         [](FakeReader& r) { r.sendFileResult = -1; },
         RowFailed,
         "Upload Bin file failed",
         {mkdirLog, ng("Upload Bin file failed"), "close"},
         {RowRunning, RowFailed}},
        {"upgrade.out says OK, not ok",
         [](FakeReader& r) { r.upgradeOut = "OK\n"; },
         RowFailed,
         "Upgrade failed, failed to extract the bin file",
         ran + QStringList{mkdirLog, ng("Upgrade failed, failed to extract the bin file"), "close"},
         {RowRunning, RowFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        reader = FakeReader();
        c.setUp(reader);
        QList<int> states;
        // Runs inside each client call and takes the status mutex, so the job must not hold it
        // while it talks to the reader. The lambda refers to `states` of this round, and the new
        // FakeReader at the start of the next round drops it. Only changes are added, so a state
        // that lasts over many calls appears once.
        reader.onCall = [&] {
            std::lock_guard<std::mutex> lock(mutex);
            if (!list.isEmpty() && (states.isEmpty() || states.last() != list.last().state))
                states << list.last().state;
        };
        const UpgradeRowStatus record = run(package(kAppHeader));
        EXPECT_EQ(record.state, c.state);
        EXPECT_EQ(record.kind, 1);
        EXPECT_EQ(record.failureReason, c.failure);
        QStringList calls = reader.calls;
        for (QString& call : calls)
            call.replace(QRegularExpression("\\[Time:[^]]*\\]"), "[Time:T]");
        EXPECT_EQ(calls, front + c.tail);
        // Whether the first calls still see the record as queued is left open; only the states
        // after that are fixed.
        states.removeAll(RowQueued);
        EXPECT_EQ(states, c.statesSeen);
    }
}

TEST_F(JobTest, SystemPackageGetsNoAliveCheckAndNoReboot)
{
    const UpgradeRowStatus record = run(package("# BarcodeScannerUpdate\nplatform=rk3566\nbinVersion=2.0\n"
                                                "deviceType=LxD2\nImageWidth=null\nImageHeight=null\nvyk_system.sh\n"));
    // The image sizes are "null" in this header so that the factory configuration doesn't matter,
    // and the default machine configuration fits the type and platform.
    EXPECT_EQ(record.state, RowDone);
    EXPECT_EQ(record.stepCount, 5);
    // The hardware step is the last one a system package reaches, and the record keeps it after
    // the job is done.
    EXPECT_EQ(record.step, Hardware);
    const QString calls = reader.calls.join('|');
    EXPECT_FALSE(calls.contains("LxDevice_aliveCheck"));
    EXPECT_FALSE(calls.contains("chmod 777"));
    EXPECT_FALSE(calls.contains("reboot"));
    EXPECT_TRUE(logLine().contains("  [OK]"));
    EXPECT_EQ(clock.waitsUnderLock, 0) << "no pause holds the status mutex";
}

TEST_F(JobTest, ALogLineTheReaderDidNotTakeIsReportedAndTheOutcomeStands)
{
    // The fake gives this result only for the command that names the upgrade log; the commands
    // before and after it still succeed.
    reader.appendResult = 1;
    // The tool's debug output while the job runs (on the test's thread).
    qeltest::QtMessageCapture debug;
    const UpgradeRowStatus record = run(package(kAppHeader));
    EXPECT_EQ(record.state, RowDone);
    EXPECT_TRUE(logLine().contains("  [OK]"));
    // The reboot still follows the failed log command. If the job stopped there, a reader with the
    // new software installed would keep running without its restart.
    EXPECT_EQ(reader.calls.mid(reader.calls.size() - 2), QStringList({"reboot", "close"}));
    EXPECT_TRUE(debug.text().contains("Failed to write the upgrade log line on the reader. row: 3 result: 1"))
        << debug.text().toStdString();

    // The counterpart with a log command that succeeds: without it, a message printed on every run
    // would pass the check above.
    reader = FakeReader();
    qeltest::QtMessageCapture quiet;
    run(package(kAppHeader));
    EXPECT_FALSE(quiet.text().contains("upgrade log line")) << quiet.text().toStdString();
}

TEST_F(JobTest, FileNamesAreQuotedForTheShell)
{
    // The name has a quote, a semicolon, blanks and a tilde. Inside single quotes only the quote
    // itself needs care: the quoting closes the string, adds an escaped quote and opens it again,
    // so it's becomes it'\''s. Unquoted, the semicolon would end the chmod and start a second
    // command.
    const QString path = package(kAppHeader, "it's; rm -rf ~ a.bin");
    run(path);
    EXPECT_TRUE(reader.calls.contains("chmod +x '/root/updatefile/it'\\''s; rm -rf ~ a.bin'"));
    EXPECT_EQ(logLine(), "printf '%s\\n' '[Time:T] BinFile:it'\\''s; rm -rf ~ a.bin  [OK]' >> "
                         "'/root/LxResources/upgradeInfo/upgradeLog.txt'");
}

TEST(ShellCommandTest, AppendedLinesArriveLiterallyThroughARealShell)
{
    qeltest::TempDir dir("multiupdate_shell");
    // The target path has a blank and a quote too, so the quoting of the file is tested along with
    // that of the line.
    const QString file = QString::fromStdString((dir / "log dir's file.txt").string());
    // Each line is one that a careless command would change: expansions and backquotes in the
    // shell, backslash sequences in the text, "-n" taken as an option, and percent signs read as a
    // printf format.
    const QStringList lines = {"plain [OK]", "it's \"quoted\" $(touch pwned) `id` $HOME", "back\\slash \\n \\c end",
                               "-n", "%s %d %%"};
    for (const QString& line : lines) {
        const QByteArray command = appendLineCommand(line, file).toUtf8();
        // On a POSIX system std::system starts a shell of its own, which then starts the `sh -c`
        // here. The whole command is quoted once more for that outer shell, so that the inner one
        // receives it exactly as appendLineCommand made it.
        ASSERT_EQ(std::system(("sh -c " + shellQuote(QString::fromUtf8(command)).toStdString()).c_str()), 0);
    }
    EXPECT_EQ(QString::fromStdString(qeltest::readFile(dir / "log dir's file.txt")), lines.join('\n') + '\n');
    // Had the substitution in the second line run, touch would have made this file in the test's
    // working directory, which the shells inherit.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(JobTest, AliveCheckAttempts)
{
    // Unchanged until the third attempt: a pass.
    reader.alive = [](int read) { return read < 5 ? QString("same") : QString("moved"); };
    EXPECT_EQ(run(package(kAppHeader)).state, RowDone);
    // Each attempt compares two reads of its own. Reads 0 and 1, then 2 and 3, are equal; reads 4
    // and 5 differ, so the third attempt passes after six reads.
    EXPECT_EQ(reader.aliveReads, 6);

    // Never changing: fails with the first attempt that ends past 90 s (3 s each, so the 31st).
    list.clear();
    reader = FakeReader();
    reader.alive = [](int) { return QString("same"); };
    const qint64 before = clock.now;
    const UpgradeRowStatus record = run(package(kAppHeader));
    EXPECT_EQ(record.state, RowFailed);
    EXPECT_EQ(record.failureReason, "Upgrade failed, software verification unsuccessful");
    // That is 31 attempts with two reads each. Thirty attempts of 3 s come to exactly 90 s, which
    // is not yet past the limit, so one more is made.
    EXPECT_EQ(reader.aliveReads, 62);
    EXPECT_GT(clock.now - before, 90000);
    EXPECT_FALSE(reader.calls.contains("reboot"));
}

TEST_F(JobTest, HardwareStepMatrix)
{
    const QString kernel = "Failed to upgrade hardware firmware";
    const QString mcu = "Failed to upgrade hardware firmware(MCU)";
    struct Case {
        const char* platform;
        const char* deviceType;
        int mcuResult;
        int kernelResult;
        // An MCU failure doesn't stop the kernel step, so both calls appear even when the first
        // one fails. If both fail, the kernel's text is the one reported.
        QStringList steps; // the hardware calls in order
        QString failure;
    };
    // The MCU step depends on platform and type together: LxS1-WIRELESS and LxR2-WIRELESS have it,
    // LxF1-WIRELESS, LxS1 and LxC3 do not. Where it must be skipped, most cases still set a
    // failing MCU result, so a wrong call would show in the outcome as well as in the list of
    // steps.
    const Case cases[] = {
        {"rv1106", "LxS1-WIRELESS", 0, 0, {"mcu", "rv1106"}, ""},
        {"rv1106", "LxS1-WIRELESS", 1, 0, {"mcu", "rv1106"}, mcu},
        {"rv1106", "LxS1-WIRELESS", 1, 1, {"mcu", "rv1106"}, kernel},
        {"rv1106", "LxS1", 1, 0, {"rv1106"}, ""},
        {"rk3566", "LxF1-WIRELESS", 1, 0, {"rk3566"}, ""},
        {"rk3566", "LxR2-WIRELESS", 0, 0, {"mcu", "rk3566"}, ""},
        {"rk3566", "LxD2", 1, 0, {"mcu", "rk3566"}, mcu},
        {"rk3566", "LxD2", 1, 1, {"mcu", "rk3566"}, kernel},
        {"rk3566", "LxC3", 0, 1, {"rk3566"}, kernel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.deviceType);
        list.clear();
        reader = FakeReader();
        // The reader reports the same type and platform that the package asks for. A system
        // package's type must be equal, so any difference would end in a rejection before the
        // hardware step.
        reader.files["/root/MachineConfiguration.xml"] =
            QString("<ConfigurationInfo><project_name value=\"%1\"/><cpu value=\"%2\"/></ConfigurationInfo>")
                .arg(c.deviceType, c.platform);
        reader.mcuResult = c.mcuResult;
        // Both kernel procedures get the same result; which of them was called is settled by the
        // list of steps.
        reader.rv1106Result = reader.rk3566Result = c.kernelResult;
        const qint64 before = clock.now;
        const UpgradeRowStatus record =
            run(package(QByteArray("# BarcodeScannerUpdate\nbinVersion=2.0\nImageWidth=null\nImageHeight=null\n") +
                        "platform=" + c.platform + "\ndeviceType=" + c.deviceType + "\nvyk_system.sh\n"),
                c.deviceType);
        QStringList hardware;
        for (const QString& call : reader.calls) {
            if (call == "mcu" || call == "rv1106" || call == "rk3566")
                hardware << call;
        }
        EXPECT_EQ(hardware, c.steps);
        EXPECT_EQ(record.state, c.failure.isEmpty() ? RowDone : RowFailed);
        EXPECT_EQ(record.failureReason, c.failure);
        // The conversion is needed because comparing a const char* with a literal would compare
        // addresses, not text. The 20 s pass on the fake clock only.
        if (QString(c.platform) == "rv1106") {
            EXPECT_GE(clock.now - before, 20000) << "the kernel step settles 20 s";
        }
    }
}

TEST_F(JobTest, RecordsAreTheRowsOwn)
{
    // A job whose row is no longer listed still runs to its end, and the reader still gets its log line.
    reader.sendFileResult = -1;
    // No record is listed, so the outcome can only be read from the reader's calls. The failing
    // upload set above gives the job an outcome that must still reach the log.
    run(package(kAppHeader), "LxD2", false);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(logLine().contains("[NG] Failed Reason:Upload Bin file failed"));
    EXPECT_EQ(reader.calls.last(), "close");
    EXPECT_EQ(clock.waits, 0) << "no step pause without a record";

    // Two records of one row: only the first changes. A later job's failure leaves another row's text alone.
    {
        // Row 7 has already failed with a text of its own, and row 3 gets a first record in its
        // default state. The run below lists a second one for row 3 behind it.
        std::lock_guard<std::mutex> lock(mutex);
        UpgradeRowStatus other;
        other.row = 7;
        other.state = RowFailed;
        other.failureReason = "Device connection failed";
        list.append(other);
        UpgradeRowStatus first;
        first.row = 3;
        list.append(first);
    }
    reader = FakeReader();
    // Anything without "ok" fails the extraction step, which gives a text different from that of
    // row 7, so a write to the wrong record would be visible.
    reader.upgradeOut = "nothing";
    run(package(kAppHeader)); // appends a second record of row 3
    // Stops the test if the size is wrong, since the checks below index the list. The job writes
    // to the first record of its row, index 1; the one listed last keeps its default state and
    // kind.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].failureReason, "Device connection failed");
    EXPECT_EQ(list[1].state, RowFailed);
    EXPECT_EQ(list[1].failureReason, "Upgrade failed, failed to extract the bin file");
    EXPECT_EQ(list[2].state, RowQueued);
    EXPECT_EQ(list[2].kind, 0);
}

} // namespace
