// The time dialog over an in-memory reader: what it shows of the reader's clock and NTP settings, what Save writes
// in each mode (the same instant under TZ=UTC and TZ=Asia/Shanghai), and what it does when reads or writes fail
// or the reader is offline.
#include "devices/TimeCalibrationWidget.h"

#include "DevicesTestSupport.h"

#include <LxCommonGUI/LxDateTimeLineEdit.h>
#include <LxCommonGUI/LxSpinBox.h>

#include <QLabel>

#include <gtest/gtest.h>

using devicestest::click;
using devicestest::OpenReader;
using qeltest::BusListener;

namespace {

// The widget with its controls looked up by object name. findChild gives null for a name the
// widget does not have, and deviceTime() uses the result at once, so a control renamed in the form
// must be renamed here too.
struct Dialog {
    TimeCalibrationWidget widget;
    explicit Dialog(Device* device) : widget(device, nullptr)
    {
        widget.setAdjustDialogSizeEnable(false);
        widget.resize(430, 250);
        widget.show();
    }
    QString deviceTime() { return widget.findChild<QLabel*>("lbDeviceTime")->text(); }
    LxViewer::LxIpLineEdit* server() { return widget.findChild<LxViewer::LxIpLineEdit*>("lineEdit"); }
    LxViewer::LxSpinBox* period() { return widget.findChild<LxViewer::LxSpinBox*>("spinBox"); }
    LxViewer::LxDateTimeLineEdit* time() { return widget.findChild<LxViewer::LxDateTimeLineEdit*>("timeLineEdit"); }
    QPushButton* save() { return widget.findChild<QPushButton*>("confirmButton"); }
    // Runs the tick slot by its name, so a test need not wait for a timer. The widget lives in the
    // calling thread, which makes this a direct call that is done on return. After a rename of the
    // slot this would still compile, but run nothing.
    void poll() { QMetaObject::invokeMethod(&widget, "onTimeout"); }
};

TEST(TimeCalibration, ShowsTheReadersClockAndNtpSettings)
{
    OpenReader open;
    // 48 is more than the period field takes; the dialog is expected to show 24 for it.
    open.reader.setValue("NTPCheckPeriod", qint64(48));
    // Values that do not fit an int reach the dialog whole: a fourth octet of 128 or more, clocks past 2^31 s.
    const struct {
        // The first octet sits in the lowest byte: 0xC8A8010A gives 0x0A, 0x01, 0xA8, 0xC8 from
        // the low end, which is 10.1.168.200.
        qint64 server;
        const char* shown;
        qint64 clock;
    } cases[] = {{0x7A0A0A0A, "10.10.10.122", 2147483647LL},
                 {0xC8A8010ALL, "10.1.168.200", 2147483648LL},
                 {0xC801A8C0LL, "192.168.1.200", 4294967295LL}};
    for (const auto& c : cases) {
        open.reader.setValue("NTPServer", c.server);
        open.reader.setValue("DeviceCurrentTime", c.clock);
        Dialog shown(open.device);
        EXPECT_EQ(shown.server()->getText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(shown.period()->value(), 24);
        EXPECT_EQ(shown.deviceTime(),
                  QDateTime::fromSecsSinceEpoch(c.clock, Qt::UTC).toLocalTime().toString("yyyy-MM-dd HH:mm:ss"));
    }
    // The reader still holds the last row of the table, so this dialog opens on clock 4294967295.
    // The literal text below is right in UTC alone; for other zones the loop has compared in local
    // time.
    Dialog dialog(open.device);
    if (qgetenv("TZ") == "UTC") {
        EXPECT_EQ(dialog.deviceTime(), "2106-02-07 06:28:15");
    }
    // the clock is read again on every tick; nothing is written until Save
    open.reader.setValue("DeviceCurrentTime", qint64(0));
    dialog.poll();
    EXPECT_EQ(dialog.deviceTime(), QDateTime::fromSecsSinceEpoch(0).toString("yyyy-MM-dd HH:mm:ss"));
    click(&dialog.widget, "syncLocalTimeButton");
    EXPECT_TRUE(open.reader.writes().isEmpty());
}

TEST(TimeCalibration, ManualSaveWritesTheChosenInstantInUtcSeconds)
{
    OpenReader open;
    Dialog dialog(open.device);
    // 2024-03-15 00:00:00 UTC, chosen in whatever zone the PC is in
    dialog.time()->setDateTime(QDateTime::fromSecsSinceEpoch(1710460800, Qt::UTC).toLocalTime());
    click(&dialog.widget, "confirmButton");
    // The whole list is compared, so a manual Save that also wrote an NTP feature would fail here.
    EXPECT_EQ(open.reader.writes(), QStringList({"ResetDateTime=1710460800"}));
    EXPECT_FALSE(dialog.widget.isVisible());
}

TEST(TimeCalibration, NtpSaveWritesServerThenPeriod)
{
    OpenReader open;
    Dialog dialog(open.device);
    click(&dialog.widget, "radioButtonNTP");
    devicestest::typeIp(dialog.server(), "192.168.1.10");
    ASSERT_TRUE(dialog.save()->isEnabled());
    dialog.period()->setValue(6);
    click(&dialog.widget, "confirmButton");
    // Order counts as well as values: the server goes out before the period.
    EXPECT_EQ(open.reader.writes(), QStringList({"NTPServer=167880896", "NTPCheckPeriod=6"})); // 0x0A01A8C0
    EXPECT_FALSE(dialog.widget.isVisible());
}

TEST(TimeCalibration, IncompleteServerDisablesSaveOnlyInNtpMode)
{
    OpenReader open;
    open.reader.setValue("NTPServer", qint64(0x0A01A8C0));
    // 0 is below what the period field takes; it comes up as 1.
    open.reader.setValue("NTPCheckPeriod", qint64(0));
    Dialog dialog(open.device);
    EXPECT_EQ(dialog.period()->value(), 1); // the shown interval is what Save writes
    click(&dialog.widget, "radioButtonNTP");
    EXPECT_TRUE(dialog.save()->isEnabled());
    // The octet fields are direct children of the address control, listed in the order they were
    // added. Index 2 is the third octet, "1"; clearing it leaves the gap in "192.168..10".
    auto* third = dialog.server()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).at(2);
    third->selectAll();
    QTest::keyClick(third, Qt::Key_Backspace);
    EXPECT_EQ(dialog.server()->getText(), "192.168..10");
    EXPECT_FALSE(dialog.save()->isEnabled());
    // The gap in the address is still there; Save comes back because manual mode does not need the
    // server.
    click(&dialog.widget, "radioButtonManual");
    EXPECT_TRUE(dialog.save()->isEnabled());
}

TEST(TimeCalibration, FailedReadsShowNothingMadeUp)
{
    OpenReader open;
    open.reader.failReads("NTPServer", qeltest::ReaderCode::NotReadable);
    open.reader.failReads("DeviceCurrentTime", qeltest::ReaderCode::NotReadable);
    Dialog dialog(open.device);
    EXPECT_EQ(dialog.deviceTime(), "--");
    click(&dialog.widget, "radioButtonNTP");
    EXPECT_FALSE(dialog.save()->isEnabled()); // no server to write back
    devicestest::typeIp(dialog.server(), "10.0.0.9");
    EXPECT_TRUE(dialog.save()->isEnabled());
    click(&dialog.widget, "confirmButton");
    // value(0) gives an empty string if nothing was written, so the comparison fails instead of
    // reading past the end of the list.
    EXPECT_EQ(open.reader.writes().value(0), "NTPServer=150994954"); // 0x0900000A
}

TEST(TimeCalibration, FailedWriteIsReportedAndKeepsTheDialog)
{
    OpenReader open;
    // The last argument limits the failure to one write, which lets the second click below
    // succeed.
    open.reader.failWrites("ResetDateTime", qeltest::ReaderCode::NotWritable, 1);
    Dialog dialog(open.device);
    BusListener errors("WriteError");
    click(&dialog.widget, "confirmButton");
    ASSERT_EQ(errors.payloads.size(), 1);
    EXPECT_EQ(errors.values("ErrorCode").first().toLongLong(), qeltest::ReaderCode::NotWritable);
    EXPECT_TRUE(dialog.widget.isVisible());
    click(&dialog.widget, "confirmButton"); // the second try goes through
    EXPECT_EQ(errors.payloads.size(), 1);
    EXPECT_FALSE(dialog.widget.isVisible());
}

TEST(TimeCalibration, OfflineReaderIsNotPolledAndCancelWritesNothing)
{
    OpenReader open;
    Dialog dialog(open.device);
    open.reader.unplug();
    // Opening the dialog has already read the clock. With the log cleared after that, the calls
    // checked below are those made since the reader went offline.
    open.reader.clearLog();
    dialog.poll();
    EXPECT_EQ(dialog.deviceTime(), "--");
    for (const auto& call : open.reader.calls())
        EXPECT_NE(call.name, "DeviceCurrentTime");
    click(&dialog.widget, "cancelButton");
    EXPECT_FALSE(dialog.widget.isVisible());
    EXPECT_TRUE(open.reader.writes().isEmpty());
}

} // namespace
