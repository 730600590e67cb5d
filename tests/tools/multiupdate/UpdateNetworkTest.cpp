// Lx MultiUpdate Tool against virtual readers in a namespace of their own behind a veth pair (the PC side is
// qveth1a, 10.77.1.1/24) and cameras from the core's test device manager: the scan and its groups, marks and
// filter, the IP change of a reader and of a camera with the rescan that follows, and a discovery that never
// reports.
#include "UpdateTestSupport.h"

#include "IPConfig.h"

#include "ModalAnswer.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/InMemoryReader.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>

using namespace updatetest;
using namespace std::chrono_literals;

namespace {

void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Cameras behind the core's device manager that can also fall silent (a discovery that never reports its list)
// and that count every address change asked of them, also those without a device.
class TestCameras : public qeltest::InMemoryDeviceManager {
public:
    QList<Device*> discoveryDevices(QFlags<QelCamTLType> flags) override
    {
        if (silent)
            return {};
        return InMemoryDeviceManager::discoveryDevices(flags);
    }
    long modifyIp(Device* device, const QString& ip, const QString& mask, const QString& gateway) override
    {
        ++modifyCalls;
        return InMemoryDeviceManager::modifyIp(device, ip, mask, gateway);
    }

    std::atomic<bool> silent{false};
    std::atomic<int> modifyCalls{0};
};

void setCamera(qeltest::InMemoryReader& camera, const char* model, const char* ip, char access)
{
    _QEL_DEVICE_INFO_ info = camera.info();
    auto& g = info.transport.gige;
    std::memset(g.modelName, 0, sizeof g.modelName);
    std::strncpy(g.modelName, model, sizeof g.modelName - 1);
    in_addr a{};
    inet_pton(AF_INET, ip, &a);
    g.currentIp = a.s_addr;
    inet_pton(AF_INET, "10.77.1.1", &a);
    g.adapterIp = a.s_addr;
    g.accessStatus = access;
    camera.setInfo(info);
}

class UpdateNetworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            return;
        // The readers' side: qveth1b in a namespace of its own, with addresses in the PC's subnet and one outside.
        run("ip netns add mu_readers");
        run("ip link set qveth1b netns mu_readers");
        run("ip netns exec mu_readers ip link set lo up");
        for (const char* address :
             {"10.77.1.2/24", "10.77.1.3/24", "10.77.1.10/24", "10.77.1.20/24", "192.168.50.7/24"})
            run(std::string("ip netns exec mu_readers ip addr add ") + address + " dev qveth1b");
        run("ip netns exec mu_readers ip link set qveth1b up");
        ASSERT_TRUE(qeltest::waitForLinkUp("qveth1a"));

        const std::string sim = qeltest::binPath("vykreadersim");
        auto start = [&](std::vector<std::string> options) {
            std::vector<std::string> argv = {"ip", "netns", "exec", "mu_readers", sim, "--manage-addresses"};
            argv.insert(argv.end(), options.begin(), options.end());
            readers.push_back(std::make_unique<qeltest::ChildProcess>(argv));
            ASSERT_TRUE(readers.back()->waitForOutput("ready", 30s)) << readers.back()->output();
        };
        // The demo readers as they start without options: E24M05000001, ...02.
        start({"--count", "2", "--interface", "10.77.1.2"});
        start({"--preset", "ocr", "--interface", "10.77.1.10", "--busy", "--mac", "02:56:59:4B:01:01"});
        start({"--preset", "quad", "--interface", "192.168.50.7", "--mac", "02:56:59:4B:02:01"});
        start({"--serial-prefix", "VYKSIM", "--interface", "10.77.1.20", "--mac", "02:56:59:4B:03:01"}); // not listed
    }
    static void TearDownTestSuite() { readers.clear(); }

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "broadcasts and probes addresses: runs in a private network namespace only";
        home.writeSettings("Language=0\n");
        setCamera(cameras.addReader("E24M05000009", "10.77.1.30"), "LxD2-M05-12-LQ-K5-E", "10.77.1.30", '0');
        setCamera(cameras.addReader("XCAM000001", "10.77.1.31"), "LxD2-M05-12-LQ-K5-E", "10.77.1.31", '0');
        setCamera(cameras.addReader("E24C04000009", "10.77.1.32"), "LxD1-C04-16-CP-1-EB", "10.77.1.32", '3');
        window = std::make_unique<MainWindow>();
        window->show();
        settle();
    }

    // Clicks Scan and waits until the table is rebuilt.
    void scan()
    {
        QSignalSpy finished(window.get(), &MainWindow::scanFinished);
        QPushButton* button = window->findChild<QPushButton*>("pushButton_scan");
        ASSERT_TRUE(button->isEnabled());
        button->click();
        EXPECT_FALSE(button->isEnabled()) << "disabled until the result is in";
        EXPECT_FALSE(window->findChild<QPushButton*>("pushButton_update")->isEnabled());
        EXPECT_FALSE(window->findChild<QComboBox*>("comboBox_2")->isEnabled());
        ASSERT_TRUE(finished.wait(30000));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(window->findChild<QComboBox*>("comboBox_2")->isEnabled());
    }

    // Scans until the reader shows at the address (a reader that just moved may miss one listening window).
    bool scanUntilListedAt(const QString& sn, const QString& ip)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int row = rowOf(*window, sn);
            if (row >= 0 && ipLabel(*window, row)->text() == ip)
                return true;
            scan();
        }
        return false;
    }

    QStringList groupSerials(int group)
    {
        QStringList serials;
        const MainWindow::GroupRow g = window->groups()[group];
        for (int row = g.firstRow; row < g.endRow - 1; ++row)
            serials << table(*window)->item(row, 2)->text();
        return serials;
    }

    // Opens the IP dialog of a device, types the host number and confirms; returns once the dialog has answered.
    void changeAddress(const QString& sn, const char* host)
    {
        const int row = rowOf(*window, sn);
        ASSERT_GE(row, 0) << sn.toStdString();
        doubleClickAddress(*window, row);
        settle();
        IPConfig* dialog = window->ipDialog();
        ASSERT_TRUE(dialog->isVisible());
        QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit_ip3"), host);
        QSignalSpy sent(dialog, &IPConfig::setDeviceIP);
        QPushButton* configure = dialog->findChild<QPushButton*>("pushButton_Configure");
        configure->click();
        EXPECT_FALSE(configure->isEnabled()) << "waits disabled for the probe";
        ASSERT_TRUE(!sent.isEmpty() || sent.wait(30000));
        EXPECT_FALSE(dialog->isVisible());
    }

    static std::vector<std::unique_ptr<qeltest::ChildProcess>> readers;
    ConfigHome home;
    TestCameras cameras;
    std::unique_ptr<MainWindow> window;
};

std::vector<std::unique_ptr<qeltest::ChildProcess>> UpdateNetworkTest::readers;

TEST_F(UpdateNetworkTest, ScanGroupsCamerasFirstWithMarksAndFilter)
{
    scan();
    // Readers answer each in their own time: scan again until all four listed ones have.
    for (int attempt = 0; attempt < 5 && window->deviceKeys().size() < 6; ++attempt)
        scan();

    const multiupdate::DevicesTypeMap& all = window->allDevices();
    EXPECT_EQ(all.keys(), QStringList({"C04_E_B", "M05_E", "O12_U_E"}));
    ASSERT_EQ(window->groups().size(), 3);
    EXPECT_EQ(groupSerials(0), QStringList({"E24C04000009", "E24C04000001"})) << "cameras before readers";
    const QStringList m05 = groupSerials(1);
    ASSERT_EQ(m05.size(), 3);
    EXPECT_EQ(m05[0], "E24M05000009");
    QStringList readersOfM05 = {m05[1], m05[2]};
    readersOfM05.sort();
    EXPECT_EQ(readersOfM05, QStringList({"E24M05000001", "E24M05000002"}));
    EXPECT_EQ(groupSerials(2), QStringList({"E24O12000001"}));
    EXPECT_EQ(rowOf(*window, "VYKSIM000001"), -1) << "serials not beginning with E are not listed";
    EXPECT_EQ(window->cameraIpList(), QStringList({"10.77.1.31"}));
    EXPECT_EQ(window->deviceKeys().size(), 6);

    struct Mark {
        const char* sn;
        char status;
        bool occupied, warning;
    };
    const Mark marks[] = {
        {"E24C04000009", '3', true, false}, // a camera in use in the adapter's subnet
        {"E24C04000001", '2', false, true}, // a reader outside the adapter's subnet
        {"E24M05000009", '0', false, false}, {"E24M05000001", '0', false, false},
        {"E24O12000001", '1', true, false}, // a busy reader
    };
    for (const Mark& m : marks) {
        const int row = rowOf(*window, m.sn);
        ASSERT_GE(row, 0) << m.sn;
        const QString name = ipLabel(*window, row)->objectName();
        EXPECT_EQ(name.startsWith("occupy_"), m.occupied) << m.sn;
        EXPECT_EQ(hasMark(statusLabel(*window, row)), m.occupied || m.warning) << m.sn;
        if (!m.occupied && !m.warning) {
            EXPECT_EQ(name, QString::number(row)) << m.sn;
        }
        for (const multiupdate::DeviceRecord& r :
             all.value(multiupdate::deviceTypeKey(table(*window)->item(row, 1)->text()))) {
            if (r.sn == m.sn) {
                EXPECT_EQ(r.status, m.status) << m.sn;
            }
        }
    }
    EXPECT_EQ(ipLabel(*window, rowOf(*window, "E24M05000009"))->property("GIGE").toString(), "Gige");

    // Connectable devices only: the free ones of the M05 group.
    window->findChild<QComboBox*>("comboBox_2")->setCurrentIndex(1);
    EXPECT_EQ(window->deviceDisplayChoice(), 1);
    ASSERT_EQ(window->groups().size(), 1);
    EXPECT_EQ(window->groups()[0].button->property("type").toString(), "M05_E");
    EXPECT_EQ(table(*window)->rowCount(), 5);
    window->findChild<QComboBox*>("comboBox_2")->setCurrentIndex(0);
    EXPECT_EQ(table(*window)->rowCount(), 3 + 4 + 5);
}

TEST_F(UpdateNetworkTest, ReaderTakesHostFiftyThroughTheReaderDiscovery)
{
    ASSERT_TRUE(scanUntilListedAt("E24M05000002", "10.77.1.3"));
    QSignalSpy rescanned(window.get(), &MainWindow::scanFinished);
    changeAddress("E24M05000002", "50");
    EXPECT_FALSE(window->findChild<QPushButton*>("pushButton_scan")->isEnabled()) << "busy until the rescan";
    ASSERT_TRUE(!rescanned.isEmpty() || rescanned.wait(30000)) << "a rescan follows the change";
    EXPECT_TRUE(scanUntilListedAt("E24M05000002", "10.77.1.50"));
    EXPECT_EQ(cameras.modifyCalls, 0) << "a reader never goes through the core";
    EXPECT_TRUE(cameras.ipChanges().isEmpty());
}

TEST_F(UpdateNetworkTest, CameraGoesOnlyThroughTheCore)
{
    ASSERT_TRUE(scanUntilListedAt("E24M05000001", "10.77.1.2"));
    QSignalSpy rescanned(window.get(), &MainWindow::scanFinished);
    changeAddress("E24M05000009", "60");
    ASSERT_TRUE(!rescanned.isEmpty() || rescanned.wait(30000));
    EXPECT_EQ(cameras.modifyCalls, 1);
    EXPECT_EQ(cameras.ipChanges(), QStringList({"E24M05000009 10.77.1.60 255.255.255.0 10.77.1.1"}));
    EXPECT_TRUE(scanUntilListedAt("E24M05000001", "10.77.1.2")) << "no reader took the camera's address";
    EXPECT_EQ(rowOf(*window, "E24M05000009") >= 0, true);
}

TEST_F(UpdateNetworkTest, CameraMissingFromTheDeviceListGetsNoRequest)
{
    scan();
    ASSERT_GE(rowOf(*window, "E24M05000009"), 0);
    // A discovery made elsewhere no longer lists the camera: the table keeps its row, the device map does not.
    cameras.readers().first()->setPresent(false);
    cameras.discover();
    settle();
    QSignalSpy rescanned(window.get(), &MainWindow::scanFinished);
    changeAddress("E24M05000009", "61");
    ASSERT_TRUE(!rescanned.isEmpty() || rescanned.wait(30000));
    EXPECT_EQ(cameras.modifyCalls, 0);
    EXPECT_EQ(rowOf(*window, "E24M05000009"), -1) << "the rescan shows the camera gone";
}

TEST_F(UpdateNetworkTest, DoubleClickWaitsForTheScan)
{
    scan();
    const int row = rowOf(*window, "E24M05000009");
    ASSERT_GE(row, 0);
    QSignalSpy finished(window.get(), &MainWindow::scanFinished);
    window->findChild<QPushButton*>("pushButton_scan")->click();
    window->on_tableWidget_cellDoubleClicked(row, 3);
    EXPECT_FALSE(window->ipDialog()->isVisible());
    ASSERT_TRUE(finished.wait(30000));
}

TEST_F(UpdateNetworkTest, SilentDiscoveryKeepsTheLastCameras)
{
    scan();
    ASSERT_GE(rowOf(*window, "E24M05000009"), 0);
    cameras.silent = true;
    window->setDiscoveryTimeout(1500);
    scan();
    EXPECT_GE(rowOf(*window, "E24M05000009"), 0);
    EXPECT_GE(rowOf(*window, "E24C04000009"), 0);
    EXPECT_EQ(window->cameraIpList(), QStringList({"10.77.1.31"}));
}

} // namespace
