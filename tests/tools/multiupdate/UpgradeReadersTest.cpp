// Lx MultiUpdate Tool upgrading virtual readers over their SSH side, each reader on an address of the veth pair's
// far end (qveth1b) with its own device sshd: Scan, tick the readers, Update with a package. Eight readers take an
// application package six at a time and return from their reboot with its version; readers that must fail do so
// with their own text (a foreign platform, a wrong password, a changed host key, an upload cut by the reader going
// away, a failing MCU update of a system package). Closing the tool during a run lets every job run to its end
// before the program ends. Every job goes through the window's own SSH client, watched by a thin wrapper that counts
// the jobs at work and can cut one upload.
#include "UpdateTestSupport.h"

#include "ForwardingClient.h"
#include "ModalAnswer.h"
#include "upgrade/SshUpgradeClient.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/InMemoryReader.h"

#include <vykreadersim/DeviceSshd.h>
#include <vykreadersim/VirtualReader.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <set>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace updatetest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const char* const kPassword = "reader-root-8472";
const char* const kNewVersion = "V2.5.0.20260101";
const char* const kUpgradeLog = "/root/LxResources/upgradeInfo/upgradeLog.txt";
// A package that holds its run on the reader: it leaves the mark, then waits for the gate before it installs.
const char* const kRunningMark = "/root/package-running";
const char* const kRunGate = "/root/package-may-end";
constexpr int kReaders = 8;

void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// What the jobs of one run do, as the wrapper around each job's client sees it.
struct RunWatch {
    std::mutex mutex;
    std::condition_variable changed;
    int holdUntil = 0; // connections wait until this many jobs have started
    int active = 0, mostActive = 0, started = 0, ended = 0;
    QStringList startOrder;
    QList<int> endedBeforeStart; // per start: how many jobs had ended before it
    QString cutIp;                     // the reader whose upload is cut
    std::function<bool()> uploadBegun; // whether bytes of it are on that reader
    std::function<void()> cut;         // makes that reader go away
    bool wasCut = false;
    std::chrono::steady_clock::time_point cutAt, cutUploadReturned;
    int endedWhenTheProgramEnded = -1;
    std::chrono::steady_clock::time_point programEnded;

    void starting(const QString& ip)
    {
        std::unique_lock<std::mutex> lock(mutex);
        startOrder << ip;
        endedBeforeStart << ended;
        ++started;
        mostActive = std::max(mostActive, ++active);
        changed.notify_all();
        changed.wait_for(lock, 60s, [&] { return started >= holdUntil; });
    }
    void ending()
    {
        std::lock_guard<std::mutex> lock(mutex);
        --active;
        ++ended;
        changed.notify_all();
    }
};

// The window's own client, passed through; its upload can be cut while it streams.
class WatchedClient : public ForwardingClient {
public:
    WatchedClient(std::unique_ptr<multiupdate::IUpgradeClient> client, RunWatch& watch, fs::path scratch)
        : ForwardingClient(std::move(client)), m_watch(watch), m_scratch(std::move(scratch))
    {
    }
    ~WatchedClient() override
    {
        if (m_started)
            m_watch.ending();
    }

    int connectDevice(QString ip, QString adapterIp) override
    {
        m_ip = ip;
        m_started = true;
        m_watch.starting(ip);
        return ForwardingClient::connectDevice(ip, adapterIp);
    }
    int sendFile(QString localPath, QString remotePath) override
    {
        if (m_ip != m_watch.cutIp)
            return ForwardingClient::sendFile(localPath, remotePath);
        return cutUpload(remotePath);
    }

private:
    // The package streams from a pipe that never ends on its own: once its first bytes are on the reader, the
    // reader goes away; the pipe goes on giving bytes until the upload has given up.
    int cutUpload(const QString& remotePath)
    {
        const fs::path fifo = m_scratch / "cut.fifo";
        if (::mkfifo(fifo.c_str(), 0600) != 0)
            return -1;
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); // never waits for the other end
        std::atomic<bool> returned{false};
        std::thread writer([&] {
            const std::string block(64 * 1024, 'x');
            bool cut = false;
            while (!returned) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 50) > 0)
                    (void)!::write(fd, block.data(), block.size());
                if (!cut && m_watch.uploadBegun()) {
                    cut = true;
                    m_watch.cut();
                    std::lock_guard<std::mutex> lock(m_watch.mutex);
                    m_watch.wasCut = true;
                    m_watch.cutAt = std::chrono::steady_clock::now();
                    m_watch.changed.notify_all();
                }
            }
        });
        const int result = ForwardingClient::sendFile(QString::fromStdString(fifo.string()), remotePath);
        {
            std::lock_guard<std::mutex> lock(m_watch.mutex);
            m_watch.cutUploadReturned = std::chrono::steady_clock::now();
        }
        returned = true;
        writer.join();
        ::close(fd);
        return result;
    }

    RunWatch& m_watch;
    fs::path m_scratch;
    QString m_ip;
    bool m_started = false;
};

struct ReaderSetup {
    const char* preset;
    const char* serial;
    const char* ip;
    const char* cpu;
    const char* password;
};

// Readers 0..7 take the upgrades; the four of the OCR group are there to fail.
const ReaderSetup kSetups[] = {
    {"barcode", "E24M05000001", "10.77.1.11", "rk3566", kPassword},
    {"barcode", "E24M05000002", "10.77.1.12", "rk3566", kPassword},
    {"barcode", "E24M05000003", "10.77.1.13", "rk3566", kPassword},
    {"barcode", "E24M05000004", "10.77.1.14", "rk3566", kPassword},
    {"barcode", "E24M05000005", "10.77.1.15", "rk3566", kPassword},
    {"barcode", "E24M05000006", "10.77.1.16", "rk3566", kPassword},
    {"barcode", "E24M05000007", "10.77.1.17", "rk3566", kPassword},
    {"barcode", "E24M05000008", "10.77.1.18", "rk3566", kPassword},
    {"ocr", "E24O12000001", "10.77.1.21", "rv1106", kPassword},      // foreign platform
    {"ocr", "E24O12000002", "10.77.1.22", "rk3566", "another-8472"}, // wrong password
    {"ocr", "E24O12000003", "10.77.1.23", "rk3566", kPassword},      // changed host key
    {"ocr", "E24O12000004", "10.77.1.24", "rk3566", kPassword},      // upload cut
    {"ocr", "E24O12000005", "10.77.1.25", "rk3566", kPassword},      // falls silent mid-upload
};
enum Knob { Foreign = kReaders, WrongPassword, HostKey, Cut, Silent };

// From now on every packet to and from the reader's SSH side vanishes without an answer, as behind a pulled cable;
// the reader answers again when the object goes.
class SilentReader {
public:
    explicit SilentReader(const char* ip) : m_ip(ip) {}
    ~SilentReader() { (void)!std::system("nft delete table ip silentreader 2>/dev/null"); }
    static bool usable() { return std::system("nft list tables >/dev/null 2>&1") == 0; }
    bool fallSilent()
    {
        const std::string command = "nft add table ip silentreader && nft add chain ip silentreader out "
                                    "'{ type filter hook output priority 0; }' && nft add rule ip silentreader out "
                                    "ip daddr " +
                                    m_ip + " tcp dport 22 drop && nft add rule ip silentreader out ip saddr " + m_ip +
                                    " tcp sport 22 drop";
        return std::system(command.c_str()) == 0;
    }

private:
    std::string m_ip;
};

class UpgradeReadersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns() || !vykreadersim::DeviceSshd::unavailableReason().empty())
            return;
        int n = 0;
        for (const ReaderSetup& setup : kSetups) {
            run(std::string("ip addr add ") + setup.ip + "/24 dev qveth1b");
            vykreadersim::ReaderConfig c;
            vykreadersim::applyPreset(c, setup.preset);
            c.identity.serial = setup.serial;
            c.identity.mac[5] = static_cast<uint8_t>(0x40 + n++);
            c.ip = setup.ip;
            c.netmask = "255.255.255.0";
            c.width = 320;
            c.height = 240;
            c.rebootMs = 1000;
            c.device.ssh = true;
            c.device.rootPassword = setup.password;
            c.device.cpu = setup.cpu;
            auto reader = std::make_unique<vykreadersim::VirtualReader>(c);
            std::string error;
            ASSERT_TRUE(reader->start(&error)) << setup.serial << ": " << error;
            readers.push_back(std::move(reader));
        }
    }
    static void TearDownTestSuite() { readers.clear(); }

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "binds port 22 on the readers' addresses: runs in a private network namespace only";
        if (const std::string why = vykreadersim::DeviceSshd::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_EQ(readers.size(), std::size(kSetups));
        home.writeSettings("Language=0\n");
        window = std::make_unique<MainWindow>();
        window->setPasswordPrompt([](QString& password) {
            password = kPassword;
            return true;
        });
        const MainWindow::UpgradeClientFactory own = window->upgradeClientFactory();
        window->setUpgradeClientFactory([this, own](const QString& password) {
            return std::make_unique<WatchedClient>(own(password), watch, scratch.path());
        });
        window->show();
        settle();
        scanUntilListed();
    }

    // Scans until every reader is listed (each answers in its own time).
    void scanUntilListed()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            QSignalSpy finished(window.get(), &MainWindow::scanFinished);
            window->findChild<QPushButton*>("pushButton_scan")->click();
            ASSERT_TRUE(finished.wait(30000));
            bool all = true;
            for (size_t i = 0; i < readers.size(); ++i)
                all = all && (stopped.count(i) || rowOf(*window, kSetups[i].serial) >= 0);
            if (all)
                return;
        }
        FAIL() << "not every reader answered the scan";
    }

    // A package of the kind the readers take: a shell script that installs its version and says so.
    QString writePackage(const std::string& name, const std::string& header)
    {
        const fs::path file = scratch.path() / name;
        qeltest::writeFile(file, "#!/bin/sh\n" + header +
                                     "mkdir -p /root/LxResources\n"
                                     "echo " +
                                     kNewVersion +
                                     " > /root/LxResources/firmware_version\n"
                                     "echo ok > /root/upgrade.out\n");
        return QString::fromStdString(file.string());
    }

    // A package of the given version whose upload to the silent reader is cut once its first bytes are there.
    QString packageCutMidUpload(SilentReader& silent, const std::string& version)
    {
        const std::string name = "LxD2_V" + version + ".bin";
        const QString package = writePackage(name, "# LxViewerBaseServiceUpdate\n"
                                                   "# platform=rk3566\n"
                                                   "# binVersion=" +
                                                       version +
                                                       "\n"
                                                       "# deviceType=null\n"
                                                       "sync\n");
        watch.cutIp = kSetups[Silent].ip;
        watch.uploadBegun = [this, name] {
            std::error_code ec;
            const auto size = fs::file_size(readers[Silent]->devicePath("/root/updatefile/" + name), ec);
            return !ec && size > 0;
        };
        watch.cut = [&silent] { EXPECT_TRUE(silent.fallSilent()); };
        return package;
    }

    // Watched clients whose every step may take at most stepMs.
    void useStepOf(int stepMs)
    {
        window->setUpgradeClientFactory([this, stepMs](const QString& password) {
            multiupdate::SshUpgradeClient::Settings settings;
            settings.password = password;
            settings.commandTimeoutMs = stepMs;
            return std::make_unique<WatchedClient>(std::make_unique<multiupdate::SshUpgradeClient>(settings), watch,
                                                   scratch.path());
        });
    }

    void tick(int reader) { checkBoxOf(rowOf(*window, kSetups[reader].serial))->setChecked(true); }
    QCheckBox* checkBoxOf(int row) { return table(*window)->cellWidget(row, 0)->findChild<QCheckBox*>(); }
    QString statusOf(int reader)
    {
        QTableWidgetItem* item = table(*window)->item(rowOf(*window, kSetups[reader].serial), 5);
        return item ? item->text() : QString();
    }

    // Clicks Update with the package and waits until the run has ended and the controls are back, and then until
    // every job has closed its client: the rows show their outcome before the jobs write the readers' logs.
    void update(const QString& package)
    {
        window->findChild<QLineEdit*>("lineEdit")->setText(package);
        QSignalSpy finished(window.get(), &MainWindow::updateRunFinished);
        window->findChild<QPushButton*>("pushButton_update")->click();
        ASSERT_TRUE(finished.wait(300000)) << "the run ends";
        EXPECT_TRUE(window->findChild<QPushButton*>("pushButton_update")->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(watch.mutex);
                return watch.ended == watch.started;
            },
            300000))
            << "every job ends";
    }

    // Once `ready` holds, the user closes the tool and confirms; the program's own event loop runs (as it does
    // after the window went) until the program ends, and `afterTheClose` runs in it once the window has gone.
    // Then the window is destroyed, as the end of the program destroys it. False when the loop had to be ended
    // from outside (it did not end within minutes).
    bool closeAndRunTheProgram(std::function<bool()> ready, std::function<void()> afterTheClose)
    {
        enum { Working, Closed, AfterTheClose } phase = Working;
        bool endedFromOutside = false;
        QTimer step;
        step.setInterval(20);
        QObject::connect(&step, &QTimer::timeout, [&] {
            if (phase == Working && ready()) {
                phase = Closed;
                tooltest::answerNextModal(std::make_shared<tooltest::SeenBox>(), tooltest::clickButton("OK"));
                window->close();
            } else if (phase == Closed && !window->isVisible()) {
                phase = AfterTheClose;
                afterTheClose();
            }
        });
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&] {
            endedFromOutside = true;
            QCoreApplication::quit();
        });
        step.start();
        limit.start(400000);
        QCoreApplication::exec();
        {
            std::lock_guard<std::mutex> lock(watch.mutex);
            watch.endedWhenTheProgramEnded = watch.ended;
            watch.programEnded = std::chrono::steady_clock::now();
        }
        step.stop();
        window.reset();
        return !endedFromOutside;
    }

    std::string deviceFile(int reader, const std::string& path)
    {
        const fs::path file = readers[reader]->devicePath(path);
        return fs::exists(file) ? qeltest::readFile(file) : std::string();
    }
    // The reader has been through `count` reboots and is back.
    bool backFromReboot(int reader, uint64_t count)
    {
        return qeltest::waitUntil(
            [&] { return readers[reader]->stats().reboots == count && !readers[reader]->rebooting(); }, 60s);
    }

    static std::vector<std::unique_ptr<vykreadersim::VirtualReader>> readers;
    static std::set<size_t> stopped; // readers a test has taken away
    ConfigHome home;
    qeltest::InMemoryDeviceManager cameras;
    qeltest::TempDir scratch{"multiupdate-readers"};
    RunWatch watch;
    std::unique_ptr<MainWindow> window;
};

std::vector<std::unique_ptr<vykreadersim::VirtualReader>> UpgradeReadersTest::readers;
std::set<size_t> UpgradeReadersTest::stopped;

TEST_F(UpgradeReadersTest, EightReadersTakeAPackageSixAtATimeAndReturnWithItsVersion)
{
    const QString package = writePackage("LxD2_V2.5.0.bin", "# LxViewerBaseServiceUpdate\n"
                                                             "# platform=rk3566\n"
                                                             "# binVersion=2.5.0\n"
                                                             "# deviceType=null\n"
                                                             "sync\n");
    // All of the M05 group, as the user ticks them: its Select All box.
    int group = 0;
    while (group < window->groups().size() && window->groups()[group].button->property("type").toString() != "M05_E")
        ++group;
    ASSERT_LT(group, window->groups().size());
    window->groupBoxes()[group].selectAllBox->setChecked(true);
    watch.holdUntil = 6;
    update(package);

    EXPECT_EQ(watch.mostActive, 6) << "six readers at once";
    ASSERT_EQ(watch.started, kReaders);
    QStringList firstSix = watch.startOrder.mid(0, 6), lastTwo = watch.startOrder.mid(6);
    firstSix.sort();
    lastTwo.sort();
    const QStringList rowsInOrder = [&] {
        QStringList ips;
        const MainWindow::GroupRow g = window->groups()[group];
        for (int row = g.firstRow; row <= g.endRow - 2; ++row)
            ips << ipLabel(*window, row)->text();
        return ips;
    }();
    QStringList expectedFirst = rowsInOrder.mid(0, 6);
    expectedFirst.sort();
    EXPECT_EQ(firstSix, expectedFirst) << "the queue is taken in row order";
    EXPECT_EQ(watch.endedBeforeStart.mid(0, 6), QList<int>({0, 0, 0, 0, 0, 0}));
    EXPECT_GE(watch.endedBeforeStart.value(6), 1) << "the seventh waits for a worker";

    for (int i = 0; i < kReaders; ++i) {
        SCOPED_TRACE(kSetups[i].serial);
        EXPECT_EQ(statusOf(i), "Device upgrade successful");
        QProgressBar* bar = table(*window)->cellWidget(rowOf(*window, kSetups[i].serial), 4)->findChild<QProgressBar*>();
        EXPECT_EQ(bar->value(), bar->maximum());
        ASSERT_TRUE(backFromReboot(i, 1));
        std::string version;
        ASSERT_TRUE(readers[i]->featureString("DeviceFirmwareVersion", version));
        EXPECT_EQ(version, kNewVersion);
        const std::string log = deviceFile(i, kUpgradeLog);
        EXPECT_NE(log.find("BinFile:LxD2_V2.5.0.bin  [OK]\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("[NG]"), std::string::npos) << log;
    }
    // Trust on first use from six clients at once: every reader's key is kept.
    const std::string known = qeltest::readFile(home.settingsFile().parent_path().parent_path() / "QelQssh/known_hosts");
    for (int i = 0; i < kReaders; ++i)
        EXPECT_NE(known.find(std::string(kSetups[i].ip) + " "), std::string::npos) << kSetups[i].ip << "\n" << known;
}

TEST_F(UpgradeReadersTest, ReadersThatCannotTakeItFailWithTheirOwnText)
{
    const QString package = writePackage("LxD2_V2.5.0.bin", "# BarcodeScannerUpdate\n"
                                                             "# platform=rk3566\n"
                                                             "# binVersion=2.5.0\n"
                                                             "# deviceType=null\n"
                                                             "sync\n");
    // A key of the right form that is not the reader's.
    const fs::path known = home.settingsFile().parent_path().parent_path() / "QelQssh/known_hosts";
    fs::create_directories(known.parent_path());
    const std::string bogus = std::string(kSetups[HostKey].ip) +
                              " ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIGJvZ3VzLWhvc3Qta2V5LW9mLWFub3RoZXItcmVhZGVy\n";
    qeltest::writeFile(known, bogus);
    ::chmod(known.c_str(), 0600);
    watch.cutIp = kSetups[Cut].ip;
    watch.uploadBegun = [&] {
        std::error_code ec;
        const auto size = fs::file_size(readers[Cut]->devicePath("/root/updatefile/LxD2_V2.5.0.bin"), ec);
        return !ec && size > 0;
    };
    watch.cut = [&] {
        stopped.insert(Cut);
        readers[Cut]->stop();
    };
    for (int reader : {Foreign, WrongPassword, HostKey, Cut})
        tick(reader);
    update(package);

    EXPECT_EQ(statusOf(Foreign), "The Bin file does not match your device model");
    const std::string log = deviceFile(Foreign, kUpgradeLog);
    EXPECT_NE(log.find("BinFile:LxD2_V2.5.0.bin  [NG] Failed Reason:The Bin file does not match your device model\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(fs::exists(readers[Foreign]->devicePath("/root/updatefile/DeviceUpgrading")));
    EXPECT_FALSE(fs::exists(readers[Foreign]->devicePath("/root/updatefile/LxD2_V2.5.0.bin"))) << "no upload";

    for (int reader : {WrongPassword, HostKey}) {
        SCOPED_TRACE(kSetups[reader].serial);
        EXPECT_EQ(statusOf(reader), "Device connection failed");
        EXPECT_FALSE(fs::exists(readers[reader]->devicePath("/root/updatefile/DeviceUpgrading")))
            << "nothing written on the reader";
        EXPECT_EQ(deviceFile(reader, kUpgradeLog), "");
    }
    EXPECT_NE(qeltest::readFile(known).find(bogus), std::string::npos) << "a changed key is not learnt";

    EXPECT_EQ(statusOf(Cut), "Upload Bin file failed");
}

TEST_F(UpgradeReadersTest, SystemPackageFlashesTheHardwareAndAFailingMcuFailsItsRow)
{
    const QString package = writePackage("LxD2_SYS_V2.5.0.bin", "# LxViewerBaseServiceUpdate\n"
                                                                 "# platform=rk3566\n"
                                                                 "# binVersion=2.5.0\n"
                                                                 "# deviceType=LxD2-M05-12-LQ-K5-E\n"
                                                                 "# HwVersion=null\n"
                                                                 "# ImageWidth=null\n"
                                                                 "# ImageHeight=null\n"
                                                                 "# vyk_system.sh\n");
    const uint64_t reboots = readers[0]->stats().reboots;
    readers[1]->setDeviceFailure(vykreadersim::DeviceFailure::Mcu, true);
    tick(0);
    tick(1);
    update(package);
    readers[1]->setDeviceFailure(vykreadersim::DeviceFailure::Mcu, false);

    EXPECT_EQ(statusOf(0), "Device upgrade successful");
    EXPECT_NE(deviceFile(0, kUpgradeLog).find("BinFile:LxD2_SYS_V2.5.0.bin  [OK]\n"), std::string::npos)
        << deviceFile(0, kUpgradeLog);
    EXPECT_EQ(readers[0]->stats().reboots, reboots) << "a system package is not followed by a reboot";
    EXPECT_EQ(statusOf(1), "Failed to upgrade hardware firmware(MCU)");
    EXPECT_NE(deviceFile(1, kUpgradeLog)
                  .find("BinFile:LxD2_SYS_V2.5.0.bin  [NG] Failed Reason:Failed to upgrade hardware firmware(MCU)\n"),
              std::string::npos)
        << deviceFile(1, kUpgradeLog);
}

// A reader that falls silent in the middle of its upload fails its row within the upload's step (here a short one
// of the client's settings), while another reader's row goes on to its end; afterwards the tool can be used again.
TEST_F(UpgradeReadersTest, AReaderFallingSilentMidUploadFailsItsRowWithinTheStepAndTheOthersGoOn)
{
    if (!SilentReader::usable())
        GTEST_SKIP() << "nft not usable here";
    constexpr int kStepMs = 8000;
    useStepOf(kStepMs);
    SilentReader silent(kSetups[Silent].ip);
    const QString package = packageCutMidUpload(silent, "2.5.1");
    const uint64_t reboots = readers[0]->stats().reboots;
    tick(0);
    tick(Silent);
    update(package);

    EXPECT_EQ(statusOf(Silent), "Upload Bin file failed");
    EXPECT_EQ(statusOf(0), "Device upgrade successful");
    EXPECT_TRUE(backFromReboot(0, reboots + 1));
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        ASSERT_TRUE(watch.wasCut);
        // One step of the client (libssh2 counts in whole seconds), not one per write and a second try.
        EXPECT_LT(std::chrono::duration<double>(watch.cutUploadReturned - watch.cutAt).count(), kStepMs / 1000.0 + 20.0)
            << "seconds from the reader's silence to the upload's failure";
    }
    for (const char* name : {"pushButton_scan", "pushButton_selectBinFile", "pushButton_update"})
        EXPECT_TRUE(window->findChild<QPushButton*>(name)->isEnabled()) << name;
    EXPECT_TRUE(window->findChild<QWidget*>("comboBox_2")->isEnabled());
}

// The tool closed (× → OK) while six readers run the package and a seventh waits for a worker: the window goes at
// once, but the program's loop runs on until every job has ended, each reader's run completes, the waiting
// reader is updated too, and only then does the program end.
TEST_F(UpgradeReadersTest, ClosingTheToolDuringAPackageRunLetsEveryJobRunToItsEnd)
{
    constexpr int kJobs = 7;
    const QString package =
        writePackage("LxD2_V2.6.0.bin", std::string("# LxViewerBaseServiceUpdate\n"
                                                    "# platform=rk3566\n"
                                                    "# binVersion=2.6.0\n"
                                                    "# deviceType=null\n"
                                                    "touch ") +
                                            kRunningMark + "\nwhile [ ! -e " + kRunGate + " ]; do sleep 0.1; done\n");
    std::vector<uint64_t> reboots;
    for (int i = 0; i < kJobs; ++i) {
        fs::remove(readers[i]->devicePath(kRunningMark));
        fs::remove(readers[i]->devicePath(kRunGate));
        reboots.push_back(readers[i]->stats().reboots);
        tick(i);
    }
    const auto openGates = [&] {
        for (int i = 0; i < kJobs; ++i)
            qeltest::writeFile(readers[i]->devicePath(kRunGate), "");
    };
    const auto running = [&] {
        int n = 0;
        for (int i = 0; i < kJobs; ++i)
            n += fs::exists(readers[i]->devicePath(kRunningMark)) ? 1 : 0;
        return n;
    };
    window->findChild<QLineEdit*>("lineEdit")->setText(package);
    window->findChild<QPushButton*>("pushButton_update")->click();

    bool gatesOpenAfterTheClose = false;
    const bool ended = closeAndRunTheProgram([&] { return running() == 6; },
                                             [&] {
                                                 gatesOpenAfterTheClose = true;
                                                 openGates();
                                             });
    openGates(); // whatever happened, no reader keeps waiting
    EXPECT_TRUE(ended) << "the program ends by itself";
    EXPECT_TRUE(gatesOpenAfterTheClose) << "the program was still running once the window had gone";
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        EXPECT_EQ(watch.started, kJobs) << "the waiting reader's job ran too";
        EXPECT_EQ(watch.endedWhenTheProgramEnded, kJobs) << "the program ended after the last job";
    }
    for (int i = 0; i < kJobs; ++i) {
        SCOPED_TRACE(kSetups[i].serial);
        const std::string log = deviceFile(i, kUpgradeLog);
        ASSERT_NE(log.find("BinFile:LxD2_V2.6.0.bin  [OK]\n"), std::string::npos) << log;
        EXPECT_TRUE(backFromReboot(i, reboots[i] + 1));
    }
}

// Closing the tool while a reader keeps an upload waiting: the program waits for that reader only as long as the
// upload's step allows (a short one of the client's settings here), not until the kernel gives the connection up.
TEST_F(UpgradeReadersTest, ClosingTheToolDuringAStalledUploadEndsOnceItsStepHasRunOut)
{
    if (!SilentReader::usable())
        GTEST_SKIP() << "nft not usable here";
    constexpr int kStepMs = 8000;
    useStepOf(kStepMs);
    SilentReader silent(kSetups[Silent].ip);
    const QString package = packageCutMidUpload(silent, "2.5.2");
    tick(Silent);
    window->findChild<QLineEdit*>("lineEdit")->setText(package);
    window->findChild<QPushButton*>("pushButton_update")->click();

    const bool ended = closeAndRunTheProgram(
        [&] {
            std::lock_guard<std::mutex> lock(watch.mutex);
            return watch.wasCut;
        },
        [] {});
    EXPECT_TRUE(ended) << "the program ends by itself";
    std::lock_guard<std::mutex> lock(watch.mutex);
    ASSERT_TRUE(watch.wasCut);
    EXPECT_EQ(watch.endedWhenTheProgramEnded, watch.started) << "every job had ended";
    // One step of the client (libssh2 counts in whole seconds), then the job's other calls fail at once.
    EXPECT_LT(std::chrono::duration<double>(watch.programEnded - watch.cutAt).count(), kStepMs / 1000.0 + 20.0)
        << "seconds from the reader's silence to the program's end";
}

} // namespace
