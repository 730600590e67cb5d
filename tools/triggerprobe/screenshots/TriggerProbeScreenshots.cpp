// TriggerProbe's window with each channel's controls: a TCP server with a reader connected and its answers, a TCP
// client, and the serial line's settings.
#include "MainWindow.h"

#include "qel/Screenshot.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>

namespace {

// A port nobody listens on now.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Processes events until `done` holds or a few seconds have passed (a picture is taken either way).
template <class Done> void waitFor(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        settle(10);
}

void choose(MainWindow& window, int channel)
{
    window.findChild<QComboBox*>("cBox_communicationType")->setCurrentIndex(channel);
}

} // namespace

void qel::renderScreenshots()
{
    const int port = freePort();
    {
        MainWindow window;
        window.findChild<QComboBox*>("cBox_ip")->setCurrentText("127.0.0.1");
        window.findChild<QComboBox*>("cBox_ip")->setEditText("127.0.0.1");
        window.findChild<QSpinBox*>("sBox_port")->setValue(port);
        window.findChild<QPushButton*>("pBtn_connect")->click();
        // A reader connects and answers two triggers, the second with the stop text.
        QTcpSocket reader;
        reader.connectToHost("127.0.0.1", static_cast<quint16>(port));
        reader.waitForConnected(3000);
        waitFor([&] { return window.findChild<QTextEdit*>("textEdit")->toPlainText().contains("Client ip"); });
        for (const char* answer : {"VYK-QR-0001,DM001000,C128-00042", "failed"}) {
            window.findChild<QPushButton*>("pBtn_send")->click();
            waitFor([&] { return reader.waitForReadyRead(10) && !reader.readAll().isEmpty(); });
            reader.write(answer);
            reader.flush();
            waitFor([&] { return window.findChild<QTextEdit*>("textEdit")->toPlainText().contains(answer); });
        }
        qel::saveScreenshot(window, "TriggerProbe_MainWindow_tcpServer");
    }
    {
        QTcpServer reader;
        reader.listen(QHostAddress::LocalHost);
        MainWindow window;
        choose(window, 1);
        window.findChild<QComboBox*>("cBox_ip")->setEditText("127.0.0.1");
        window.findChild<QSpinBox*>("sBox_port")->setValue(reader.serverPort());
        window.findChild<QPushButton*>("pBtn_connect")->click();
        waitFor([&] { return window.findChild<QPushButton*>("pBtn_connect")->text() == "Disconnect"; });
        qel::saveScreenshot(window, "TriggerProbe_MainWindow_tcpClient");
    }
    {
        MainWindow window;
        choose(window, 2);
        window.findChild<QComboBox*>("cBox_serialName")->setEditText("/dev/ttyUSB0");
        window.findChild<QComboBox*>("cBox_buad")->setCurrentText("115200");
        window.findChild<QComboBox*>("cBox_parity")->setCurrentIndex(2);
        qel::saveScreenshot(window, "TriggerProbe_MainWindow_serial");
    }
}
