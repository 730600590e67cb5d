// Csv Host Tool's window: stopped (a first start), and running with two registered readers, in English and in
// Chinese. Settings and result files go to a throw-away folder; the server takes a free port.
#include "MainWindow.h"

#include "qel/Screenshot.h"

#include <lxtool/ToolLog.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeView>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A reader that introduces itself and pushes one row; the connection stays open while the picture is taken.
int pushReader(int port, const std::string& serial, const std::string& folder, const std::string& name)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const std::string text = "<csvInfo Version='1'>\n<SN value='" + serial +
                             "'/>\n<Status value='1'/>\n"
                             "<csvFilePath value='" +
                             folder + "'/>\n<Isdate value='1'/>\n<csvFileName value='" + name +
                             "'/>\n<SendCondition value=''/>\n"
                             "<KeyName><item value='CodeString'/><item value='CodeType'/></KeyName>\n"
                             "<SendText/>\n</csvInfo>\n"
                             "<csvData Version='1'>\n"
                             "<KeyName><item value='CodeString'/><item value='CodeType'/></KeyName>\n"
                             "<SendText><item value='VYK-QR-0001'/><item value='QR Code'/></SendText>\n"
                             "</csvData>\n";
    (void)!send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    return fd;
}

bool waitForRows(MainWindow& window, int rows)
{
    QAbstractItemModel* model = window.findChild<QTreeView*>("treeView")->model();
    QElapsedTimer clock;
    clock.start();
    while (model->rowCount() < rows && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return model->rowCount() >= rows;
}

} // namespace

void qel::renderScreenshots()
{
    static QTemporaryDir home;
    // The tool's log files go to the current folder.
    QDir::setCurrent(home.path());
    lxtool::setLogFileName("csvHostTool.log");
    qputenv("HOME", home.path().toUtf8());
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(variable, (home.path() + "/" + variable).toUtf8());
    {
        MainWindow window;
        qel::saveScreenshot(window, "CsvHostTool_MainWindow_stopped");
    }
    for (const char* language : {"0", "1"}) {
        MainWindow window;
        window.setLanguageByArgument(language);
        int port = 0;
        {
            QTcpServer probe; // a port nobody listens on now
            probe.listen(QHostAddress::LocalHost);
            port = probe.serverPort();
        }
        window.setServerPort(port);
        window.findChild<QComboBox*>("comboBox_2")->setCurrentText("127.0.0.1");
        window.findChild<QPushButton*>("pushButton")->click();
        const int first = pushReader(port, "E0A1B2C3D401", "line1", "lineA");
        // A folder outside the root: marked in the table and said in the status bar.
        const int second = pushReader(port, "E0A1B2C3D402", "../../line2", "lineB");
        waitForRows(window, 2);
        window.showWaitingLines();
        qel::saveScreenshot(window, QString("CsvHostTool_MainWindow_readers") + (language[0] == '1' ? "_zh" : ""));
        window.findChild<QPushButton*>("pushButton_close")->click();
        close(first);
        close(second);
        window.setLanguageByArgument("0");
    }
}
