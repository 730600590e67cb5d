// Pictures of Lx MultiUpdate Tool's windows: the main window with a table of two device groups (a camera and
// readers: free, held by another host, out of the adapter's subnet), in English and in Chinese, the same window in
// the middle of an update run and after it (readers answered in memory; one reader listed by both discoveries, its
// second row following the first row's job), and the IP dialog with a host number typed.
#include "IPConfig.h"
#include "MainWindow.h"
#include "upgrade/IUpgradeClient.h"
#include "upgrade/UpgradeClock.h"

#include "qel/Screenshot.h"
#include "qeltest/InMemoryReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>

using multiupdate::DeviceRecord;
using multiupdate::DevicesTypeMap;

namespace {

DeviceRecord record(const char* model, const char* key, const char* sn, const char* ip, char status, bool camera)
{
    DeviceRecord r;
    r.fullType = QLatin1String(model);
    r.deviceType = QLatin1String(key);
    r.sn = QLatin1String(sn);
    r.ip = QLatin1String(ip);
    r.mask = QStringLiteral("255.255.255.0");
    r.adapterIp = QStringLiteral("192.168.1.10");
    r.adapterMask = QStringLiteral("255.255.255.0");
    r.mac = QStringLiteral("02:56:59:4B:00:01");
    r.status = status;
    r.isGige = camera;
    return r;
}

DevicesTypeMap sampleDevices()
{
    DevicesTypeMap map;
    map[QStringLiteral("M05_E")] = {
        record("LxD2-M05-12-LQ-K5-E", "M05_E", "E24M05000007", "192.168.1.31", '0', true),
        record("LxD2-M05-12-LQ-K5-E", "M05_E", "E24M05000001", "192.168.1.21", '0', false),
        record("LxD2-M05-12-LQ-K5-E", "M05_E", "E24M05000002", "192.168.1.22", '1', false),
    };
    map[QStringLiteral("O12_U_E")] = {
        record("LxD2-O12-12-LQ-M4-EU", "O12_U_E", "E24O12000001", "192.168.1.40", '0', false),
        record("LxD2-O12-12-LQ-M4-EU", "O12_U_E", "E24O12000002", "10.20.0.5", '2', false),
    };
    return map;
}

// A reader whose answer carries an escape sequence and a line break in its type and serial number.
DevicesTypeMap devicesWithControlCharacters()
{
    DevicesTypeMap map;
    map[QStringLiteral("M05_E")] = {
        record("LxD2-M05-12-LQ-K5-E", "M05_E", "E24M05000001", "192.168.1.21", '0', false),
        record("LxD2-M05-12-LQ-K5-E\x1b[2J", "M05_E", "E24M05\x1b[31m000077\r\n", "192.168.1.23", '0', false),
    };
    return map;
}

void renderMainWindow(int language, const QString& name, const DevicesTypeMap& devices = sampleDevices())
{
    MainWindow window;
    window.setLanguageByArgument(QByteArray::number(language).constData());
    // Shown first, as after a scan: the rows take their heights from the laid-out columns.
    window.show();
    QApplication::processEvents();
    window.DisplayDevicesInfo(devices);
    window.findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("/opt/packages/LxD2_V2.4.1.bin"));
    const QList<MainWindow::GroupCheckBoxes> groups = window.groupBoxes();
    groups[0].rowBoxes[1]->setChecked(true);
    qel::saveScreenshot(window, name);
}

// Jobs that stop where the picture wants them until they are let go.
struct Holds {
    std::mutex mutex;
    std::condition_variable changed;
    int held = 0;
    bool released = false;

    void hold()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++held;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    }
    bool waitForHeld(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return held >= count; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// A reader in memory: .21 is held while its package runs, .23 during its upload and .40 while its configuration is
// read (its platform is another); .24 cannot be reached.
class PictureClient : public multiupdate::IUpgradeClient {
public:
    explicit PictureClient(Holds& holds) : m_holds(holds) {}

    int connectDevice(QString ip, QString) override
    {
        m_ip = ip;
        return ip == QLatin1String("192.168.1.24") ? 0 : 2;
    }
    int sendCmd(QString) override { return 0; }
    int catFile(QString path, QString& text) override
    {
        if (path == QLatin1String("/root/MachineConfiguration.xml")) {
            const bool other = m_ip == QLatin1String("192.168.1.40");
            if (other)
                m_holds.hold();
            text = QStringLiteral("<ConfigurationInfo><project_name value=\"LxD2\"/><cpu value=\"%1\"/>"
                                  "</ConfigurationInfo>")
                       .arg(other ? QStringLiteral("rv1106") : QStringLiteral("rk3566"));
        } else if (path == QLatin1String("/root/upgrade.out")) {
            text = QStringLiteral("ok\n");
        } else {
            text = QString::number(++m_reads);
        }
        return 0;
    }
    int sendFile(QString, QString) override
    {
        if (m_ip == QLatin1String("192.168.1.23"))
            m_holds.hold();
        return 0;
    }
    int startUpgrade(QString) override
    {
        if (m_ip == QLatin1String("192.168.1.21"))
            m_holds.hold();
        return 0;
    }
    int startUpgradeMCU() override { return 0; }
    int startUpgradeRV1106() override { return 0; }
    int startUpgradeRK3566() override { return 0; }
    int close() override { return 0; }

private:
    Holds& m_holds;
    QString m_ip;
    int m_reads = 0;
};

// Waits that take no time.
class InstantClock : public multiupdate::UpgradeClock {
public:
    void sleepMs(int ms) override { m_now += ms; }
    qint64 nowMs() override { return m_now; }

private:
    std::atomic<qint64> m_now{0};
};

void renderUpdateRun()
{
    qeltest::InMemoryDeviceManager cameras; // the window's camera refresh asks it, not the network
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("LxD2_V2.5.0.bin"));
    QFile file(package);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n# BarcodeScannerUpdate\n# platform=rk3566\n# binVersion=2.5.0\n# deviceType=null\nsync\n");
    file.close();

    DevicesTypeMap map = sampleDevices();
    // The reader at .21 also answers the GigE discovery: a camera row of its own, with the cameras.
    map[QStringLiteral("M05_E")].insert(
        1, record("LxD2-M05-12-LQ-K5-E", "M05_E", "E24M05000001", "192.168.1.21", '0', true));
    map[QStringLiteral("M05_E")].append(
        record("LxD2-M05-12-LQ-K5-E", "M05_E", "E24M05000003", "192.168.1.23", '0', false));
    map[QStringLiteral("M05_E")].append(
        record("LxD2-M05-12-LQ-K5-E", "M05_E", "E24M05000004", "192.168.1.24", '0', false));
    Holds holds;
    MainWindow window;
    window.setLanguageByArgument("0");
    window.setUpgradeClock(std::make_shared<InstantClock>());
    window.setPasswordPrompt([](QString& password) {
        password = QStringLiteral("picture");
        return true;
    });
    window.setUpgradeClientFactory([&holds](const QString&) { return std::make_unique<PictureClient>(holds); });
    window.show();
    QApplication::processEvents();
    window.listScannedDevices(map);
    window.findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(package);
    for (const MainWindow::GroupCheckBoxes& group : window.groupBoxes()) {
        for (QCheckBox* box : group.rowBoxes)
            box->setChecked(true);
    }
    // The camera and the reader outside the subnet stay out of this run.
    window.groupBoxes()[0].rowBoxes[0]->setChecked(false);
    window.groupBoxes()[1].rowBoxes[1]->setChecked(false);

    QSignalSpy handled(&window, &MainWindow::updateClickHandled);
    QSignalSpy finished(&window, &MainWindow::updateRunFinished);
    window.findChild<QPushButton*>(QStringLiteral("pushButton_update"))->click();
    if (handled.isEmpty())
        handled.wait(30000);
    holds.waitForHeld(3);
    // A few passes of the progress display, as the seconds go by.
    for (int pass = 0; pass < 8; ++pass)
        window.on_updateProgress();
    qel::saveScreenshot(window, QStringLiteral("MultiUpdateTool_MainWindow_Running"));

    holds.release();
    if (finished.isEmpty())
        finished.wait(60000);
    qel::saveScreenshot(window, QStringLiteral("MultiUpdateTool_MainWindow_Done"));
}

} // namespace

void qel::renderScreenshots()
{
    // The window keeps its settings below $XDG_CONFIG_HOME: pictures must not touch the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QDir(config.path()).mkpath(QStringLiteral("LxMultiUpdateTool"));
    QFile ini(config.filePath(QStringLiteral("LxMultiUpdateTool/LxMultiUpdateTool.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("DeviceDisplay=0\nLanguage=0\n");
    ini.close();

    renderMainWindow(0, QStringLiteral("MultiUpdateTool_MainWindow"));
    renderMainWindow(1, QStringLiteral("MultiUpdateTool_MainWindow_zh"));
    renderMainWindow(0, QStringLiteral("MultiUpdateTool_MainWindow_ReaderTexts"), devicesWithControlCharacters());
    renderUpdateRun();

    IPConfig dialog;
    dialog.applyIcon();
    dialog.setDeviceAddress(QStringLiteral("192.168.1.21"), QStringLiteral("192.168.1.10"));
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_ip3"))->setText(QStringLiteral("50"));
    qel::saveScreenshot(dialog, QStringLiteral("MultiUpdateTool_IPConfig"));
    // A whole address of another network, typed into the host field: kept as written and refused.
    QLineEdit* host = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_ip3"));
    host->setFocus();
    host->selectAll();
    QTest::keyClicks(host, QStringLiteral("10.0.0.5"));
    qel::saveScreenshot(dialog, QStringLiteral("MultiUpdateTool_IPConfig_Refused"));
    dialog.hide();
}
