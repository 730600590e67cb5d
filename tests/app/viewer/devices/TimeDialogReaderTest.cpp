// The time dialog against a virtual reader through the camera API library and the core, on the loopback of a
// private network namespace and a real X server: NTP servers whose fourth octet is 128 or more, and reader clocks
// past 2^31 s, go to the reader and come back to the dialog intact; a time typed into Configuration Time is the
// reader's clock after one click on Save, with the calendar out of Save's way and gone on Escape; a typed time that
// is none, or one the reader's clock cannot count, is refused and the dialog stays.
#include "devices/TimeCalibrationWidget.h"

#include "DevicesTestSupport.h"

#include <LxCommonGUI/LxDateTimeLineEdit.h>
#include <LxCommonGUI/LxInputRefusal.h>
#include <qeltest/CoreReaderFixture.h>

#include <QLabel>
#include <QScreen>

using devicestest::click;
using qeltest::BusListener;

namespace {

class TimeDialogOverReader : public qeltest::CoreReaderTest {
protected:
    TimeDialogOverReader() : CoreReaderTest("timedialogreader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        openReader(qeltest::coreReaderConfig(31, "TIMEDLG31"));
    }

    struct Dialog {
        TimeCalibrationWidget widget;
        explicit Dialog(Device* device) : widget(device, nullptr)
        {
            widget.resize(430, 250);
            // Where the panel puts it: amid the program's window, which is amid the screen.
            widget.move(QGuiApplication::primaryScreen()->geometry().center() - QPoint(215, 125));
            widget.show();
        }
        QString deviceTime() { return widget.findChild<QLabel*>("lbDeviceTime")->text(); }
        LxViewer::LxIpLineEdit* server() { return widget.findChild<LxViewer::LxIpLineEdit*>("lineEdit"); }
        LxViewer::LxDateTimeLineEdit* time() { return widget.findChild<LxViewer::LxDateTimeLineEdit*>("timeLineEdit"); }
        QPushButton* save() { return widget.findChild<QPushButton*>("confirmButton"); }
        // The calendar: the one window among the field's children.
        QWidget* calendar()
        {
            for (QWidget* child : time()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (child->isWindow())
                    return child;
            return nullptr;
        }
        // As the user does it: a click into the field (which opens the calendar), all of its text selected and
        // the new one typed.
        void typeTime(const QString& text)
        {
            QTest::mouseClick(time(), Qt::LeftButton, {}, QPoint(20, 15));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), text);
        }
        bool shownActive()
        {
            widget.activateWindow();
            return QTest::qWaitForWindowActive(&widget);
        }
    };

    qint64 readerValue(const char* feature)
    {
        int64_t value = -1;
        EXPECT_TRUE(reader->featureInt(feature, value)) << feature;
        return value;
    }
};

TEST_F(TimeDialogOverReader, NtpServerGoesToTheReaderAndComesBack)
{
    const struct {
        const char* server;
        qint64 word; // first octet in the lowest byte
    } cases[] = {{"192.168.1.10", 0x0A01A8C0LL}, {"10.1.168.200", 0xC8A8010ALL}, {"192.168.1.200", 0xC801A8C0LL}};
    for (const auto& c : cases) {
        {
            Dialog dialog(device);
            click(&dialog.widget, "radioButtonNTP");
            devicestest::typeIp(dialog.server(), c.server);
            click(&dialog.widget, "confirmButton");
            ASSERT_FALSE(dialog.widget.isVisible()) << c.server << ": the write failed";
        }
        EXPECT_EQ(readerValue("NTPServer"), c.word) << c.server;
        Dialog again(device);
        EXPECT_EQ(again.server()->getText(), QString::fromLatin1(c.server));
    }
}

TEST_F(TimeDialogOverReader, ClocksPastTwoToTheThirtyOneSecondsAreShown)
{
    const qint64 clocks[] = {2147483648LL /* 2038-01-19 03:14:08 UTC */, 4102444800LL /* 2100-01-01 */};
    for (const qint64 clock : clocks) {
        {
            Dialog dialog(device);
            const QDateTime chosen = QDateTime::fromSecsSinceEpoch(clock, Qt::UTC).toLocalTime();
            dialog.widget.findChild<LxViewer::LxDateTimeLineEdit*>("timeLineEdit")->setDateTime(chosen);
            click(&dialog.widget, "confirmButton");
            ASSERT_FALSE(dialog.widget.isVisible()) << clock << ": the write failed";
        }
        EXPECT_EQ(readerValue("ResetDateTime"), clock);
        // The reader's clock runs on from the set instant; a narrowed read would show 2038-01-19 03:14:07 or earlier.
        Dialog again(device);
        const QDateTime shown = QDateTime::fromString(again.deviceTime(), "yyyy-MM-dd HH:mm:ss");
        ASSERT_TRUE(shown.isValid()) << again.deviceTime().toStdString();
        EXPECT_GE(shown.toSecsSinceEpoch(), clock) << again.deviceTime().toStdString();
        EXPECT_LT(shown.toSecsSinceEpoch(), clock + 3600) << again.deviceTime().toStdString();
    }
}

// What the user typed is what the reader's clock is set to, at the first click on Save: the calendar that the click
// into the field opened leaves Save free, and the click closes it and saves at once.
TEST_F(TimeDialogOverReader, TypedTimeSetsTheReadersClockOnTheFirstSave)
{
    const char* const typed[] = {"2025-01-01 08:00:00", "2031-07-15 23:59:30"};
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        const QDateTime chosen = QDateTime::fromString(QLatin1String(text), "yyyy-MM-dd hh:mm:ss");
        {
            Dialog dialog(device);
            ASSERT_TRUE(dialog.shownActive());
            dialog.typeTime(QLatin1String(text));
            EXPECT_EQ(QApplication::focusWidget(), dialog.time());
            QWidget* calendar = dialog.calendar();
            ASSERT_NE(calendar, nullptr);
            ASSERT_TRUE(calendar->isVisible());
            const QRect save(dialog.save()->mapToGlobal(QPoint(0, 0)), dialog.save()->size());
            EXPECT_FALSE(calendar->frameGeometry().intersects(save));
            QTest::mouseClick(dialog.save(), Qt::LeftButton);
            EXPECT_FALSE(calendar->isVisible());
            ASSERT_FALSE(dialog.widget.isVisible()) << "the first click did not save";
        }
        EXPECT_EQ(readerValue("ResetDateTime"), chosen.toSecsSinceEpoch());
        Dialog again(device);
        const QDateTime shown = QDateTime::fromString(again.deviceTime(), "yyyy-MM-dd HH:mm:ss");
        ASSERT_TRUE(shown.isValid()) << again.deviceTime().toStdString();
        EXPECT_GE(shown, chosen);
        EXPECT_LT(shown, chosen.addSecs(60));
    }
}

TEST_F(TimeDialogOverReader, EscapeClosesTheCalendarAndLeavesTheDialog)
{
    Dialog dialog(device);
    ASSERT_TRUE(dialog.shownActive());
    QTest::mouseClick(dialog.time(), Qt::LeftButton, {}, QPoint(20, 15));
    QWidget* calendar = dialog.calendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(dialog.widget.isVisible());
}

// A typed time that is no date-time is refused in the field and nothing is written; one the reader's clock cannot
// count (before 1970, past 2106-02-07) is refused by the reader, which keeps its clock, and the dialog stays open
// with the write error reported.
TEST_F(TimeDialogOverReader, ATimeThatIsNoneOrThatTheReaderCannotCountIsRefused)
{
    {
        Dialog dialog(device);
        ASSERT_TRUE(dialog.shownActive());
        dialog.typeTime(QStringLiteral("2025-01-01 08:00:00"));
        QTest::mouseClick(dialog.save(), Qt::LeftButton);
        ASSERT_FALSE(dialog.widget.isVisible());
    }
    const qint64 set = readerValue("ResetDateTime");
    const struct {
        const char* typed;
        bool byTheField;
    } cases[] = {{"2025-13-01 08:00:00", true},
                 {"2025-01-01 8:00", true},
                 {"1969-12-31 00:00:00", false},
                 {"2106-02-08 00:00:00", false},
                 {"9999-12-31 23:59:59", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        BusListener errors(QStringLiteral("WriteError"));
        Dialog dialog(device);
        ASSERT_TRUE(dialog.shownActive());
        dialog.typeTime(QLatin1String(c.typed));
        reader->clearWrites();
        QTest::mouseClick(dialog.save(), Qt::LeftButton);
        EXPECT_TRUE(dialog.widget.isVisible());
        EXPECT_EQ(dialog.time()->text(), QLatin1String(c.typed));
        if (c.byTheField) {
            EXPECT_TRUE(LxViewer::isInputRefused(dialog.time()));
            EXPECT_EQ(LxViewer::inputRefusedReason(dialog.time()),
                      QStringLiteral("Enter a date and time as yyyy-MM-dd hh:mm:ss."));
            EXPECT_TRUE(reader->writes().empty());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.payloads.isEmpty(); }));
        }
        EXPECT_EQ(readerValue("ResetDateTime"), set);
    }
}

} // namespace
