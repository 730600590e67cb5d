// Ftp Host Tool's window, stopped (a first start), running, and in Chinese. Settings go to a throw-away folder.
#include "MainWindow.h"

#include "qel/Screenshot.h"

#include <ftpserver/FtpServerApi.h>
#include <lxtool/ToolSettings.h>

#include <QDir>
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
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(variable, (home.path() + "/" + variable).toUtf8());
    {
        MainWindow window;
        qel::saveScreenshot(window, "FtpHostTool_MainWindow_stopped");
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
        MainWindow window;
        window.setLanguageByArgument("1");
        qel::saveScreenshot(window, "FtpHostTool_MainWindow_zh");
        window.setLanguageByArgument("0");
    }
}
