// Pictures of Lx MultiUpdate Tool's windows: the main window with a table of two device groups (a camera and
// readers: free, held by another host, out of the adapter's subnet), in English and in Chinese, and the IP dialog
// with a host number typed.
#include "IPConfig.h"
#include "MainWindow.h"

#include "qel/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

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

void renderMainWindow(int language, const QString& name)
{
    MainWindow window;
    window.setLanguageByArgument(QByteArray::number(language).constData());
    // Shown first, as after a scan: the rows take their heights from the laid-out columns.
    window.show();
    QApplication::processEvents();
    window.DisplayDevicesInfo(sampleDevices());
    window.findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("/opt/packages/LxD2_V2.4.1.bin"));
    const QList<MainWindow::GroupCheckBoxes> groups = window.groupBoxes();
    groups[0].rowBoxes[1]->setChecked(true);
    qel::saveScreenshot(window, name);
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

    IPConfig dialog;
    dialog.applyIcon();
    dialog.setDeviceAddress(QStringLiteral("192.168.1.21"), QStringLiteral("192.168.1.10"));
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_ip3"))->setText(QStringLiteral("50"));
    qel::saveScreenshot(dialog, QStringLiteral("MultiUpdateTool_IPConfig"));
    dialog.hide();
}
