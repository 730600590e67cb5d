#pragma once

// Shared by the window tests of Lx MultiUpdate Tool: a settings folder of the test's own, device records, and
// finding the table's rows by serial number.

#include "DeviceRecord.h"
#include "MainWindow.h"

#include "qeltest/TempDir.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <string>

namespace updatetest {

// $XDG_CONFIG_HOME pointed at a fresh folder for the object's lifetime; the settings file lies below it.
class ConfigHome {
public:
    ConfigHome() : m_previous(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_dir.path().string()));
    }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", m_previous); }

    std::filesystem::path settingsFile() const { return m_dir / "LxMultiUpdateTool" / "LxMultiUpdateTool.ini"; }
    void writeSettings(const std::string& content) const
    {
        std::filesystem::create_directories(settingsFile().parent_path());
        qeltest::writeFile(settingsFile(), content);
    }
    std::string settings() const
    {
        return std::filesystem::exists(settingsFile()) ? qeltest::readFile(settingsFile()) : std::string("(none)");
    }

private:
    qeltest::TempDir m_dir{"multiupdate_config"};
    QByteArray m_previous;
};

inline multiupdate::DeviceRecord device(const char* sn, const char* ip, char status, bool camera = false,
                                        const char* model = "LxD2-M05-12-LQ-K5-E")
{
    multiupdate::DeviceRecord r;
    r.fullType = QString::fromUtf8(model);
    r.deviceType = multiupdate::deviceTypeKey(r.fullType);
    r.sn = QString::fromUtf8(sn);
    r.ip = QString::fromUtf8(ip);
    r.mask = QStringLiteral("255.255.255.0");
    r.adapterIp = QStringLiteral("192.168.1.10");
    r.adapterMask = QStringLiteral("255.255.255.0");
    r.mac =
        QStringLiteral("02:56:59:4B:00:") + QString::fromUtf8(ip).section(QLatin1Char('.'), 3).rightJustified(2, '0');
    r.status = status;
    r.isGige = camera;
    return r;
}

inline QTableWidget* table(MainWindow& window)
{
    return window.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
}

// The row of a device by its serial number; -1 when it is not listed.
inline int rowOf(MainWindow& window, const QString& sn)
{
    QTableWidget* t = table(window);
    for (int row = 0; row < t->rowCount(); ++row) {
        if (QTableWidgetItem* item = t->item(row, 2); item && item->text() == sn)
            return row;
    }
    return -1;
}

inline QLabel* ipLabel(MainWindow& window, int row)
{
    QWidget* cell = table(window)->cellWidget(row, 3);
    return cell ? cell->findChild<QLabel*>() : nullptr;
}

inline QLabel* statusLabel(MainWindow& window, int row)
{
    QWidget* cell = table(window)->cellWidget(row, 3);
    return cell ? cell->findChild<QLabel*>(QStringLiteral("DeviceStatus")) : nullptr;
}

inline bool hasMark(QLabel* status)
{
    return status && !status->pixmap(Qt::ReturnByValue).isNull();
}

// A double click as the user makes it: on the address label of the row, through the window.
inline void doubleClickAddress(MainWindow& window, int row)
{
    QTableWidget* t = table(window);
    t->scrollToItem(t->item(row, 2));
    QLabel* label = ipLabel(window, row);
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
}

inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace updatetest
