// Ftp Host Tool's window, stopped (a first start, and with a port refused), running, and in Chinese. Settings go to a
// throw-away folder.
#include "MainWindow.h"

#include "qel/Screenshot.h"

#include <ftpserver/FtpServerApi.h>
#include <lxtool/ToolSettings.h>

#include <QDir>
#include <QEventLoop>
#include <QRadioButton>
#include <QTcpServer>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port nobody listens on now.
int freePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace

void qel::renderScreenshots()
{
    lxtool::applyToolFont();
    static QTemporaryDir home;
    // Nothing of the pictures' runs lands in the user's own folders.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(variable, (home.path() + "/" + variable).toUtf8());
    qputenv("HOME", home.path().toUtf8());
    {
        MainWindow window;
        qel::saveScreenshot(window, "FtpHostTool_MainWindow_stopped");
        // A port typed past 65535 stays as typed, refused with its reason.
        QLineEdit* port = window.findChild<QLineEdit*>("lineEdit_tcpPort");
        port->clear();
        for (const QChar c : QStringLiteral("70000"))
            port->insert(QString(c));
        qel::saveScreenshot(window, "FtpHostTool_MainWindow_port_refused");
    }
    {
        MainWindow window;
        window.findChild<QLineEdit*>("lineEdit_tcpPort")->setText(QString::number(freePort()));
        window.findChild<QLineEdit*>("lineEdit_password")->setText("Reader#2024");
        window.findChild<QLineEdit*>("lineEdit_accessPath")->setText(home.path() + "/FtpImages");
        window.findChild<QPushButton*>("pushButton")->click();
        qel::saveScreenshot(window, "FtpHostTool_MainWindow_running");
        window.findChild<QPushButton*>("pushButton_2")->click();
    }
    {
        // A day change whose reopen finds the port taken: the window says so and retries.
        MainWindow window;
        QDateTime now(QDate(2024, 5, 7), QTime(23, 59, 58));
        window.setClock([&now] { return now; });
        const int port = freePort();
        window.findChild<QLineEdit*>("lineEdit_tcpPort")->setText(QString::number(port));
        window.findChild<QLineEdit*>("lineEdit_password")->setText("Reader#2024");
        window.findChild<QRadioButton*>("rBtn_dateEnable")->click();
        window.findChild<QPushButton*>("pushButton")->click();
        now = now.addSecs(5);
        QEventLoop loop;
        QObject::connect(&window, &MainWindow::serverReopened, &loop, &QEventLoop::quit);
        window.dateSave();
        QTcpServer other;
        other.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        qel::saveScreenshot(window, "FtpHostTool_MainWindow_reopen_failed");
        window.findChild<QPushButton*>("pushButton_2")->click();
    }
    {
        MainWindow window;
        window.setLanguageByArgument("1");
        qel::saveScreenshot(window, "FtpHostTool_MainWindow_zh");
        window.setLanguageByArgument("0");
    }
}
