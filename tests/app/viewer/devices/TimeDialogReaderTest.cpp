// The time dialog against a virtual reader through the camera API library and the core, on the loopback of a
// private network namespace: NTP servers whose fourth octet is 128 or more, and reader clocks past 2^31 s, go to the
// reader and come back to the dialog intact.
#include "devices/TimeCalibrationWidget.h"

#include "DevicesTestSupport.h"

#include <LxCommonGUI/LxDateTimeLineEdit.h>
#include <qeltest/CoreReaderFixture.h>

#include <QLabel>

using devicestest::click;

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
            widget.show();
        }
        QString deviceTime() { return widget.findChild<QLabel*>("lbDeviceTime")->text(); }
        LxViewer::LxIpLineEdit* server() { return widget.findChild<LxViewer::LxIpLineEdit*>("lineEdit"); }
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

} // namespace
