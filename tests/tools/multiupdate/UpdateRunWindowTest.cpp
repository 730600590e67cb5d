// The Update click and the progress display, offscreen, with readers answered by fake upgrade clients and cameras
// from the core's test device manager: the refusals, the rows refused as busy or in conflict, a run to its end
// with each row's own outcome, and the controls held while it runs.
#include "UpdateTestSupport.h"
#include "UpgradeFakes.h"

#include "ModalAnswer.h"
#include "qeltest/InMemoryReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace updatetest;
using multiupdate::DevicesTypeMap;

namespace {

// Holds a window whose password prompt, clock and upgrade clients are replaced. A test fills
// readers by address, lists devices, ticks rows and clicks Update; the jobs then reach the fake
// readers through RoutedClient. prompts counts how often the password was asked for.
class UpdateRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings file has to exist before the window is constructed, and the tests compare
        // the texts shown with this language.
        home.writeSettings("Language=0\n");
        window = std::make_unique<MainWindow>();
        window->setUpgradeClock(clock);
        // The password is filled in even when promptAnswer is false, so a cancelled prompt is
        // recognised by the return value alone.
        window->setPasswordPrompt([this](QString& password) {
            ++prompts;
            password = "reader secret";
            return promptAnswer;
        });
        window->setUpgradeClientFactory([this](const QString& password) {
            EXPECT_EQ(password, "reader secret");
            return std::make_unique<RoutedClient>(readers);
        });
        window->show();
        settle();
        package = QString::fromStdString((dir / "LxD2_V2.4.1.bin").string());
        // The header names platform rk3566 and device type LxD2. The run test relies on this: a
        // reader that reports another cpu does not match the package.
        qeltest::writeFile(dir / "LxD2_V2.4.1.bin",
                           "# BarcodeScannerUpdate\nplatform=rk3566\nbinVersion=2.4.1\ndeviceType=LxD2\nsync\n");
    }

    // A client that finds its fake reader by the address it connects to.
    class RoutedClient : public FakeClient {
    public:
        // The base wants a reader before the address is known, so it gets a placeholder. m_unused
        // is constructed after the base, which means the base constructor may bind the reference
        // but must not read through it.
        explicit RoutedClient(std::map<QString, FakeReader>& readers) : FakeClient(m_unused), m_readers(readers) {}
        int connectDevice(QString ip, QString adapterIp) override
        {
            // at() throws for an address that no test registered instead of adding a reader to the
            // map while jobs are using it. A test must therefore create an entry for each address
            // it lets a job connect to.
            m_target = std::make_unique<FakeClient>(m_readers.at(ip));
            return m_target->connectDevice(ip, adapterIp);
        }
        // This and the forwards below need a connectDevice call first, because m_target is null
        // until then.
        int sendCmd(QString c) override { return m_target->sendCmd(c); }
        int catFile(QString p, QString& t) override { return m_target->catFile(p, t); }
        int sendFile(QString l, QString r) override { return m_target->sendFile(l, r); }
        int startUpgrade(QString r) override { return m_target->startUpgrade(r); }
        int startUpgradeMCU() override { return m_target->startUpgradeMCU(); }
        int startUpgradeRV1106() override { return m_target->startUpgradeRV1106(); }
        int startUpgradeRK3566() override { return m_target->startUpgradeRK3566(); }
        int close() override { return m_target->close(); }

    private:
        FakeReader m_unused;
        std::map<QString, FakeReader>& m_readers;
        std::unique_ptr<FakeClient> m_target;
    };

    void show(const DevicesTypeMap& map) { window->listScannedDevices(map); }
    // The serial number must be listed: rowOf gives a negative row otherwise, and there is no
    // check box to tick there. Where a serial number fills several rows, use checkBox with the row
    // number.
    void check(const char* sn) { checkBox(rowOf(*window, sn))->setChecked(true); }
    // Column 0 holds a container with the check box inside it and column 4 one with the progress
    // bar, hence the search among the children. The status in column 5 is a plain table item.
    QCheckBox* checkBox(int row) { return table(*window)->cellWidget(row, 0)->findChild<QCheckBox*>(); }
    QProgressBar* bar(int row) { return table(*window)->cellWidget(row, 4)->findChild<QProgressBar*>(); }
    QString status(const char* sn) { return table(*window)->item(rowOf(*window, sn), 5)->text(); }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(name); }
    void setPath(const QString& path) { window->findChild<QLineEdit*>("lineEdit")->setText(path); }

    // Clicks Update and waits until the click has queued its rows or refused them.
    void clickUpdate()
    {
        QSignalSpy handled(window.get(), &MainWindow::updateClickHandled);
        button("pushButton_update")->click();
        // The click may be handled before click() returns. Waiting for a further signal would then
        // run into the timeout, so the spy, set up before the click, is checked first. A failed
        // assertion here leaves just this helper, not the test.
        ASSERT_TRUE(!handled.isEmpty() || handled.wait(30000));
    }

    ConfigHome home;
    qeltest::InMemoryDeviceManager cameras;
    qeltest::TempDir dir{"multiupdate_run"};
    QString package;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::map<QString, FakeReader> readers;
    int prompts = 0;
    bool promptAnswer = true;
    // Declared last and so destroyed first, while the readers, clock and folder that its jobs and
    // callbacks use still exist.
    std::unique_ptr<MainWindow> window;
};

TEST_F(UpdateRunTest, RefusalsTable)
{
    qeltest::writeFile(dir / "update.BIN", "x");
    qeltest::writeFile(dir / "my update.bin", "x");
    struct Case {
        const char* name;
        std::string file; // below the test folder; empty: no path
        bool checked;
        const char* message;
    };
    // Each file case passes the checks ahead of the one it aims at: update.BIN exists, so its
    // suffix alone is at fault, and "my update.bin" has the right suffix. The unselected case uses
    // the good package.
    const Case cases[] = {
        {"no path", "", true, "Please select a bin file."},
        {"missing file", "gone.bin", true, "The file is not exists."},
        {"upper-case suffix", "update.BIN", true, "It is not a bin file."},
        {"nothing selected", "LxD2_V2.4.1.bin", false, "Please select device."},
        {"blank in the name", "my update.bin", true, "File name exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show({{"M05_E", {device("E24M05000001", "192.168.1.21", '0')}}});
        const int row = rowOf(*window, "E24M05000001");
        // Leftovers of an earlier run, put in so that the clearing can be seen even though the
        // click is refused.
        table(*window)->item(row, 5)->setText("old text");
        bar(row)->setValue(40);
        checkBox(row)->setChecked(c.checked);
        // An empty name must give an empty path; joined to the folder it would name the folder
        // itself.
        setPath(c.file.empty() ? QString() : QString::fromStdString((dir / c.file).string()));
        auto seen = std::make_shared<tooltest::SeenBox>();
        // Set up before the click, because the message box blocks inside the click handler until
        // something answers it.
        tooltest::answerNextModal(seen, tooltest::clickButton("Yes"));
        clickUpdate();
        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(seen->text, c.message);
        EXPECT_EQ(seen->title, "Lx MultiUpdate Tool");
        EXPECT_EQ(seen->buttons, "Yes");
        EXPECT_EQ(seen->icon, QMessageBox::Information);
        EXPECT_EQ(status("E24M05000001"), "") << "cleared before any check";
        EXPECT_EQ(bar(row)->value(), 0);
        EXPECT_FALSE(window->updateRunning());
        EXPECT_TRUE(button("pushButton_update")->isEnabled());
    }
    EXPECT_EQ(prompts, 0) << "the password is asked only once the package and the selection pass";
}

TEST_F(UpdateRunTest, BusyAndConflictingRowsAreRefused)
{
    show({{"M05_E",
           {device("E24M05000001", "192.168.1.21", '1'), device("E24M05000002", "192.168.1.22", '0'),
            device("E24M05000003", "192.168.1.22", '0')}}});
    for (const char* sn : {"E24M05000001", "E24M05000002", "E24M05000003"})
        check(sn);
    setPath(package);
    clickUpdate();
    EXPECT_EQ(status("E24M05000001"), "The Device is in use");
    // A busy row keeps its tick, while the rows in conflict lose theirs.
    EXPECT_TRUE(checkBox(rowOf(*window, "E24M05000001"))->isChecked());
    for (const char* sn : {"E24M05000002", "E24M05000003"}) {
        EXPECT_EQ(status(sn), "Device IP address conflict");
        EXPECT_FALSE(checkBox(rowOf(*window, sn))->isChecked());
    }
    EXPECT_FALSE(window->updateRunning()) << "no job, no run";
    EXPECT_TRUE(button("pushButton_update")->isEnabled());
    EXPECT_TRUE(button("pushButton_scan")->isEnabled());
}

TEST_F(UpdateRunTest, RunShowsEachRowsOwnOutcomeAndGivesTheControlsBack)
{
    // The bare subscript registers a reader with default behaviour, the one that succeeds. The
    // next three fail at different stages: a connect result of 0 is a failed connection, cpu
    // rv1106 does not fit the rk3566 package although the project name does, and the "failed"
    // output stops the run at extraction.
    readers["192.168.1.21"];
    readers["192.168.1.22"].connectResult = 0;
    readers["192.168.1.23"].files["/root/MachineConfiguration.xml"] =
        "<ConfigurationInfo><project_name value=\"LxD2\"/><cpu value=\"rv1106\"/></ConfigurationInfo>";
    readers["192.168.1.24"].upgradeOut = "failed";
    show({{"M05_E",
           {device("E24M05000001", "192.168.1.21", '0'), device("E24M05000002", "192.168.1.22", '0'),
            device("E24M05000003", "192.168.1.23", '0'), device("E24M05000004", "192.168.1.24", '0')}}});
    for (const char* sn : {"E24M05000001", "E24M05000002", "E24M05000003", "E24M05000004"})
        check(sn);
    setPath(package);
    QSignalSpy finished(window.get(), &MainWindow::updateRunFinished);
    clickUpdate();
    EXPECT_EQ(prompts, 1);
    // The run may already be over when clickUpdate returns, so the locked controls are checked
    // just when no end has been signalled yet.
    if (finished.isEmpty()) {
        EXPECT_TRUE(window->updateRunning());
        EXPECT_FALSE(button("pushButton_update")->isEnabled());
        EXPECT_FALSE(button("pushButton_scan")->isEnabled());
        EXPECT_FALSE(button("pushButton_selectBinFile")->isEnabled());
        EXPECT_FALSE(window->findChild<QComboBox*>("comboBox_2")->isEnabled());
        ASSERT_TRUE(finished.wait(60000));
    }
    EXPECT_EQ(status("E24M05000001"), "Device upgrade successful");
    EXPECT_EQ(status("E24M05000002"), "Device connection failed");
    EXPECT_EQ(status("E24M05000003"), "The Bin file does not match your device model");
    EXPECT_EQ(status("E24M05000004"), "Upgrade failed, failed to extract the bin file");
    // The bar reaches 100 for failures too; colour and text tell the outcomes apart, red for a
    // failure and green for success.
    for (const char* sn : {"E24M05000001", "E24M05000002", "E24M05000003", "E24M05000004"})
        EXPECT_EQ(bar(rowOf(*window, sn))->value(), 100) << sn;
    EXPECT_TRUE(bar(rowOf(*window, "E24M05000002"))->styleSheet().contains("rgb(200, 0, 0)"));
    EXPECT_TRUE(bar(rowOf(*window, "E24M05000001"))->styleSheet().contains("rgb(0, 200, 0)"));
    EXPECT_TRUE(readers["192.168.1.21"].calls.contains("reboot"));
    EXPECT_FALSE(window->updateRunning());
    EXPECT_TRUE(button("pushButton_update")->isEnabled());
    EXPECT_TRUE(window->findChild<QComboBox*>("comboBox_2")->isEnabled());

    // A later run asks no password again.
    setPath(package);
    clickUpdate();
    // The spy still holds the first run's signal, so a count of two means the second run has
    // already ended; otherwise one more signal is awaited.
    ASSERT_TRUE(!finished.isEmpty() && (finished.count() == 2 || finished.wait(60000)));
    EXPECT_EQ(prompts, 1);
}

// One device in several rows (both discoveries list a reader that speaks GigE Vision, the core lists a camera once
// per adapter address), all of them ticked: one job per device, whose row leads; the other rows of the device show
// its progress and outcome as the same device's. Rows of other devices keep jobs of their own.
TEST_F(UpdateRunTest, DeviceInSeveralRowsIsUpgradedOnceAndEachRowShowsIt)
{
    readers["192.168.1.21"];
    readers["192.168.1.22"].connectResult = 0;
    readers["192.168.1.23"];
    multiupdate::DeviceRecord camera = device("E24M05000001", "192.168.1.21", '0', true);
    // The same camera seen through a second adapter: serial number and address are equal, and just
    // the adapter address differs.
    multiupdate::DeviceRecord otherAdapter = camera;
    otherAdapter.adapterIp = "192.168.1.11";
    multiupdate::DeviceRecord unreachableCamera = device("E24M05000002", "192.168.1.22", '0', true);
    show({{"M05_E",
           {camera, otherAdapter, device("E24M05000001", "192.168.1.21", '0'), unreachableCamera,
            device("E24M05000002", "192.168.1.22", '0')}},
          {"O12_U_E", {device("E24M05000003", "192.168.1.23", '0', false, "LxD2-O12-12-LQ-M4-EU")}}});
    // Connections counted per address; a job has the fake readers to itself from its connection to its end.
    std::mutex oneJob;
    std::map<std::string, int> connects;
    // Takes the mutex when it connects and keeps it until the client is destroyed, so parallel
    // jobs run one after another and connects needs no lock of its own. A client may connect once
    // only: a second call would try to lock the mutex while held still owns it.
    struct Counted : RoutedClient {
        Counted(std::map<QString, FakeReader>& r, std::mutex& m, std::map<std::string, int>& c)
            : RoutedClient(r), oneJob(m), connects(c)
        {
        }
        int connectDevice(QString ip, QString adapterIp) override
        {
            held = std::unique_lock<std::mutex>(oneJob);
            ++connects[ip.toStdString()];
            return RoutedClient::connectDevice(ip, adapterIp);
        }
        std::mutex& oneJob;
        std::map<std::string, int>& connects;
        std::unique_lock<std::mutex> held;
    };
    // The lambda refers to locals of this test, so the run has to end before they go out of scope.
    // It replaces the fixture's factory and with it the password check.
    window->setUpgradeClientFactory(
        [&](const QString&) { return std::make_unique<Counted>(readers, oneJob, connects); });
    // Rows 1-5 of the first group, row 8 of the second.
    const QList<int> first = {1, 2, 3}, second = {4, 5}, third = {8};
    for (int row : first + second + third)
        checkBox(row)->setChecked(true);
    setPath(package);
    QSignalSpy finished(window.get(), &MainWindow::updateRunFinished);
    clickUpdate();
    EXPECT_EQ(table(*window)->item(2, 5)->text().toStdString(), "Same device as above") << "queued with row 1";
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(60000));

    {
        std::lock_guard<std::mutex> lock(oneJob); // the jobs have ended
        // One connection per device although six rows were ticked. The unreachable address counts
        // as well, because the count goes up before the connection is tried.
        EXPECT_EQ(connects,
                  (std::map<std::string, int>{{"192.168.1.21", 1}, {"192.168.1.22", 1}, {"192.168.1.23", 1}}));
    }
    EXPECT_EQ(readers["192.168.1.21"].calls.count("connect 192.168.1.21 via 192.168.1.10"), 1)
        << "through the adapter of the device's first row";
    // The leading row shows the plain outcome and the rows that follow it show the same text
    // behind "Same device as above: ". Their bars take its value and colour, so rows 4 and 5 are
    // both red.
    const struct {
        int row;
        const char* text;
        bool red;
    } shown[] = {
        {1, "Device upgrade successful", false},
        {2, "Same device as above: Device upgrade successful", false},
        {3, "Same device as above: Device upgrade successful", false},
        {4, "Device connection failed", true},
        {5, "Same device as above: Device connection failed", true},
        {8, "Device upgrade successful", false},
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.row);
        EXPECT_EQ(table(*window)->item(s.row, 5)->text().toStdString(), s.text);
        EXPECT_EQ(bar(s.row)->value(), 100);
        EXPECT_EQ(bar(s.row)->styleSheet().contains("rgb(200, 0, 0)"), s.red);
        // The ticks stay: several rows with one address are no conflict when the serial number is
        // the same, unlike two serial numbers at one address.
        EXPECT_TRUE(checkBox(s.row)->isChecked());
    }
    EXPECT_FALSE(window->updateRunning());
    EXPECT_TRUE(button("pushButton_update")->isEnabled());
}

TEST_F(UpdateRunTest, CancelledPasswordQueuesNothing)
{
    // No reader is registered either, so a job queued in spite of the cancelled prompt would find
    // no address to connect to.
    promptAnswer = false;
    show({{"M05_E", {device("E24M05000001", "192.168.1.21", '0')}}});
    check("E24M05000001");
    setPath(package);
    clickUpdate();
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(window->updateRunning());
    EXPECT_TRUE(button("pushButton_update")->isEnabled());
}

} // namespace
