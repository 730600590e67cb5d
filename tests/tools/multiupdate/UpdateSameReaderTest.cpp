// Lx MultiUpdate Tool over one virtual reader in a namespace of its own behind the veth pair (the PC keeps loopback
// and qveth1a, 10.77.1.1/24), found as the program finds it: the core's GigE discovery through the camera stack
// lists the reader as a camera, the reader discovery lists it as a reader, both through the one adapter address,
// so its group holds two rows of one serial number and address. Select All and Update upgrade that reader once:
// one job over the window's own SSH client, one line in the reader's upgrade log; the second row shows that job's
// progress and outcome as the same device's.
#include "UpdateTestSupport.h"

#include "ForwardingClient.h"

#include "qeltest/ChildProcess.h"

#include <vykreadersim/DeviceSshd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>

using namespace updatetest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const char* const kPassword = "reader-root-5310";
const char* const kSerial = "E24M05000001";
const char* const kReaderIp = "10.77.1.2";
const char* const kUpgradeLog = "/root/LxResources/upgradeInfo/upgradeLog.txt";

void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The window's own client, passed through; counts the jobs that reach a reader and those still at work.
class CountedClient : public ForwardingClient {
public:
    CountedClient(std::unique_ptr<multiupdate::IUpgradeClient> client, std::atomic<int>& connects,
                  std::atomic<int>& open)
        : ForwardingClient(std::move(client)), m_connects(connects), m_open(open)
    {
        ++m_open;
    }
    ~CountedClient() override { --m_open; }

    int connectDevice(QString ip, QString adapterIp) override
    {
        ++m_connects;
        return ForwardingClient::connectDevice(ip, adapterIp);
    }

private:
    std::atomic<int>& m_connects;
    std::atomic<int>& m_open;
};

class UpdateSameReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns() || !vykreadersim::DeviceSshd::unavailableReason().empty())
            return;
        run("ip netns add mu_one");
        run("ip link set qveth1b netns mu_one");
        run("ip netns exec mu_one ip link set lo up");
        run(std::string("ip netns exec mu_one ip addr add ") + kReaderIp + "/24 dev qveth1b");
        run("ip netns exec mu_one ip link set qveth1b up");
        ASSERT_TRUE(qeltest::waitForLinkUp("qveth1a"));
        reader = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"ip", "netns", "exec", "mu_one", qeltest::binPath("vykreadersim"), "--interface",
                                     kReaderIp, "--ssh", "--root-password", kPassword, "--reboot-ms", "500"});
        ASSERT_TRUE(reader->waitForOutput("ready", 60s)) << reader->output();
    }
    static void TearDownTestSuite() { reader.reset(); }

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "moves a veth end and runs sshd on the reader: runs in a private network namespace only";
        if (const std::string why = vykreadersim::DeviceSshd::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(reader && reader->running()) << (reader ? reader->output() : std::string());
        home.writeSettings("Language=0\n");
        window = std::make_unique<MainWindow>();
        window->setPasswordPrompt([](QString& password) {
            password = kPassword;
            return true;
        });
        const MainWindow::UpgradeClientFactory own = window->upgradeClientFactory();
        window->setUpgradeClientFactory([this, own](const QString& password) {
            return std::make_unique<CountedClient>(own(password), connects, openClients);
        });
        window->show();
        settle();
    }
    void TearDown() override { window.reset(); }

    // The table rows of the reader, in table order.
    QList<int> readerRows()
    {
        QList<int> rows;
        for (int row = 0; row < table(*window)->rowCount(); ++row) {
            if (QTableWidgetItem* item = table(*window)->item(row, 2); item && item->text() == kSerial)
                rows << row;
        }
        return rows;
    }

    // Scans until both discoveries have listed the reader (its first answers may still be on their way).
    QList<int> scanUntilBothRows()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            QSignalSpy finished(window.get(), &MainWindow::scanFinished);
            window->findChild<QPushButton*>("pushButton_scan")->click();
            if (!finished.wait(60000))
                break;
            if (readerRows().size() >= 2)
                break;
        }
        return readerRows();
    }

    QString statusOf(int row) { return table(*window)->item(row, 5)->text(); }
    QProgressBar* barOf(int row) { return table(*window)->cellWidget(row, 4)->findChild<QProgressBar*>(); }

    // The reader's upgrade log, read over SSH once the reader is back from its reboot.
    QString upgradeLog()
    {
        QString text;
        qeltest::waitUntil(
            [&] {
                std::unique_ptr<multiupdate::IUpgradeClient> client = window->upgradeClientFactory()(kPassword);
                const bool read =
                    client->connectDevice(kReaderIp, "10.77.1.1") >= 2 && client->catFile(kUpgradeLog, text) == 0;
                client->close();
                return read;
            },
            60s, 200ms);
        return text;
    }

    static std::unique_ptr<qeltest::ChildProcess> reader;
    qeltest::TempDir work{"multiupdate-same-reader"};
    qeltest::ScopedCwd cwd{work.path()}; // the camera stack writes its settings and logs below the working folder
    ConfigHome home;
    std::atomic<int> connects{0};
    std::atomic<int> openClients{0};
    std::unique_ptr<MainWindow> window;
};

std::unique_ptr<qeltest::ChildProcess> UpdateSameReaderTest::reader;

TEST_F(UpdateSameReaderTest, ReaderListedByBothDiscoveriesIsUpgradedOnce)
{
    const QList<int> rows = scanUntilBothRows();
    ASSERT_EQ(rows.size(), 2) << "one row from each discovery";
    // The camera row first, from the core; the reader row after it, from the reader discovery.
    EXPECT_EQ(ipLabel(*window, rows[0])->property("GIGE").toString(), "Gige");
    EXPECT_EQ(ipLabel(*window, rows[1])->property("GIGE").toString(), "");
    for (int row : rows) {
        EXPECT_EQ(ipLabel(*window, row)->text(), kReaderIp);
        EXPECT_EQ(ipLabel(*window, row)->property("AdapterIp").toString(), "10.77.1.1") << "one adapter address";
    }
    ASSERT_EQ(window->groups().size(), 1);
    window->groupBoxes()[0].selectAllBox->setChecked(true);

    const fs::path package = work.path() / "LxD2_V2.5.0.bin";
    qeltest::writeFile(package, "#!/bin/sh\n"
                                "# LxViewerBaseServiceUpdate\n"
                                "# platform=rk3566\n"
                                "# binVersion=2.5.0\n"
                                "# deviceType=null\n"
                                "mkdir -p /root/LxResources\n"
                                "echo V2.5.0.20260101 > /root/LxResources/firmware_version\n"
                                "echo ok > /root/upgrade.out\n");
    window->findChild<QLineEdit*>("lineEdit")->setText(QString::fromStdString(package.string()));
    QSignalSpy finished(window.get(), &MainWindow::updateRunFinished);
    window->findChild<QPushButton*>("pushButton_update")->click();
    ASSERT_TRUE(finished.wait(300000)) << "the run ends";
    ASSERT_TRUE(qeltest::waitUntil([&] { return openClients == 0; }, 300s)) << "every job ends";

    EXPECT_EQ(connects, 1) << "one job for the one reader";
    EXPECT_EQ(statusOf(rows[0]).toStdString(), "Device upgrade successful");
    EXPECT_EQ(statusOf(rows[1]).toStdString(), "Same device as above: Device upgrade successful");
    for (int row : rows) {
        EXPECT_EQ(barOf(row)->value(), barOf(row)->maximum());
        EXPECT_TRUE(table(*window)->cellWidget(row, 0)->findChild<QCheckBox*>()->isChecked()) << "both stay ticked";
    }
    const QString log = upgradeLog();
    EXPECT_EQ(log.count("BinFile:LxD2_V2.5.0.bin  [OK]\n"), 1) << log.toStdString();
    EXPECT_FALSE(log.contains("[NG]")) << log.toStdString();
}

} // namespace
