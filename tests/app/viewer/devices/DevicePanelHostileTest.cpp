// The device manager panel of the main program on a real X server, over the hostile test device in this test's
// own network namespace, through the camera API library and the core: a device that hands its description over
// too slowly, or holds every command behind pending acknowledges once opened, keeps the panel answering while it
// connects (a timer on the GUI thread ticks and asks whether it is open) until the open is refused at the
// deadline (3 s here) with a notice that says why; a well-behaved device connects afterwards.
#include "PanelTestSupport.h"

#include "HostileDescriptions.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/CoreReaderFixture.h>
#include <qeltest/MessageBoxAnswer.h>

#include <QTimer>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;

using qeltest::serialOf;

struct SlowCase {
    const char* name;
    bool ownDescription; // a description of a real reader's size in place of the device's own
    std::vector<std::string> arguments;
};

const SlowCase kCases[] = {
    {"EachPieceLate", true, {"--xml-form", "plain", "--command-delay-ms", "190", "--delay-only", "readmem"}},
    {"EveryCommandPending", false, {"--pending-ack-ms", "29000", "--delay-when-controlled"}},
};

class PanelOverHostileDevice : public qeltest::CoreReaderTest, public ::testing::WithParamInterface<SlowCase> {
protected:
    PanelOverHostileDevice() : CoreReaderTest("panelhostile") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        deviceCloseMode = 1;
        panel = std::make_unique<DeviceManagerWidget>();
        panel->resize(1500, 600);
        // No window manager runs on the X server to make it active; shown on the screen is what counts.
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        table = panel->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    }

    void TearDown() override
    {
        if (panel)
            panel->closeOpenedDevices();
        panel.reset();
        if (hostile)
            hostile->stop();
        unsetenv("VYK_OPEN_DEADLINE_MS");
        deviceCloseMode = 0;
        CoreReaderTest::TearDown();
    }

    void StartDevice(const QString& serial, std::vector<std::string> arguments)
    {
        if (hostile)
            hostile->stop();
        std::vector<std::string> argv = {"python3", HOSTILE_GEV_SCRIPT, "--serial", serial.toStdString()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        hostile = std::make_unique<qeltest::ChildProcess>(argv);
        ASSERT_TRUE(hostile->waitForOutput("ready", 60s)) << hostile->output();
    }

    // Refreshes until the panel shows this serial number's row, able to connect.
    QPushButton* RefreshUntilConnectable(const QString& serial)
    {
        QPushButton* button = nullptr;
        qeltest::waitUntil(
            [&] {
                QSignalSpy done(panel->findChild<DeviceDiscovery*>(QStringLiteral("discovery")),
                                &DeviceDiscovery::finished);
                panel->onRefreshButtonClicked();
                if (!done.wait(60000))
                    return false;
                button = nullptr;
                for (int row = 0; row < table->rowCount(); ++row)
                    if (serialOf(DeviceAt(row)) == serial)
                        button = qobject_cast<QPushButton*>(table->cellWidget(row, 7));
                return button && button->isEnabled();
            },
            120s, 100ms);
        return button;
    }
    Device* DeviceOf(const QString& serial) const
    {
        for (int row = 0; row < table->rowCount(); ++row)
            if (serialOf(DeviceAt(row)) == serial)
                return DeviceAt(row);
        return nullptr;
    }
    Device* DeviceAt(int row) const
    {
        QWidget* holder = table->cellWidget(row, 0);
        return holder ? holder->property("IDevice").value<IDevice>() : nullptr;
    }

    std::unique_ptr<qeltest::ChildProcess> hostile;
    std::unique_ptr<DeviceManagerWidget> panel;
    QTableWidget* table = nullptr;
};

TEST_P(PanelOverHostileDevice, AnswersWhileItConnectsAndTheOpenIsRefusedAtTheDeadline)
{
    const SlowCase& c = GetParam();
    std::vector<std::string> arguments = c.arguments;
    if (c.ownDescription) {
        const std::string path = (std::filesystem::current_path() / "hostile.xml").string();
        ASSERT_TRUE(hostilegev::writeFile(path, hostilegev::ofSize(700 * 1024)));
        arguments.insert(arguments.end(), {"--xml", path});
    }
    ASSERT_NO_FATAL_FAILURE(StartDevice(QStringLiteral("HGPANEL01"), arguments));
    QPushButton* button = RefreshUntilConnectable(QStringLiteral("HGPANEL01"));
    ASSERT_NE(button, nullptr);
    Device* device = DeviceOf(QStringLiteral("HGPANEL01"));
    ASSERT_EQ(setenv("VYK_OPEN_DEADLINE_MS", "3000", 1), 0);

    // Each tick of a timer on the GUI thread while the connecting tip is up asks whether the device is open.
    int ticks = 0, answers = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        QWidget* tip = QApplication::activeModalWidget();
        if (!tip || !tip->findChild<QPushButton*>(QStringLiteral("tipCancelButton")))
            return;
        ++ticks;
        if (!deviceManager->isOpen(device))
            ++answers;
    });
    ticker.start();
    const auto notice = qeltest::answerMessageBox(QStringLiteral("cancelButton"));
    button->click(); // returns once the tip has gone
    ticker.stop();
    EXPECT_GT(ticks, 5) << "the panel's event loop turned while the device connected";
    EXPECT_EQ(answers, ticks);
    ASSERT_TRUE(notice->shown);
    EXPECT_TRUE(notice->text.contains("Device connection failed!")) << notice->text.toStdString();
    EXPECT_TRUE(notice->text.contains("answered too slowly")) << notice->text.toStdString();
    EXPECT_FALSE(deviceManager->isOpen(device));
    EXPECT_FALSE(button->isChecked());

    ASSERT_EQ(setenv("VYK_OPEN_DEADLINE_MS", kOpenDeadlineMs, 1), 0); // the fixture's bound again
    ASSERT_NO_FATAL_FAILURE(StartDevice(QStringLiteral("HGPANEL02"), {}));
    button = RefreshUntilConnectable(QStringLiteral("HGPANEL02"));
    ASSERT_NE(button, nullptr);
    device = DeviceOf(QStringLiteral("HGPANEL02"));
    button->click();
    EXPECT_TRUE(deviceManager->isOpen(device));
    EXPECT_EQ(button->text(), "Disconnect");
}

INSTANTIATE_TEST_SUITE_P(Devices, PanelOverHostileDevice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SlowCase>& info) { return info.param.name; });

} // namespace
