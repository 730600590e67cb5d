#pragma once

#include "ProbeClock.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QSerialPort>
#include <QVector>

#include <QelTcpClient.h>
#include <QelTcpServer.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace Ui {
class MainWindow;
}

// TriggerProbe's window: one channel to a reader (TCP server, TCP client or serial line), the trigger text sent once,
// on every answer, after an interval or in a cycle, every answer timed and logged, late answers reported, and the
// answers optionally saved to a daily CSV file.
//
// The network library calls the listener operations on its own threads; each takes the arrival time and a copy of
// the bytes there and hands the rest to the GUI thread together with the generation of the channel it came from.
// Work of a channel closed in the meantime is dropped when it arrives.
class MainWindow : public QMainWindow, public QelBase::IQelTcpServerListener, public QelBase::IQelTcpClientListener {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void OnClientConnect(QelBase::QelTcpServer* server, int clientId, const char* ip, int port) override;
    void OnClientClose(QelBase::QelTcpServer* server, int clientId, const char* ip, int port) override;
    void OnClientRecv(QelBase::QelTcpServer* server, int clientId, const char* data, int len) override;
    void OnClose(QelBase::QelTcpClient* client) override;
    void OnRecv(QelBase::QelTcpClient* client, const char* data, int len) override;

    void TcpServerCommunication();
    void TcpClientCommunication();
    void SerialPortCommunication();
    void setBaudRateByIndex(int position);
    void setSerialControlsEnabled(bool enabled);

    // Seams for tests and the benchmark. The clock must be set before a channel opens.
    void setClock(std::shared_ptr<const ProbeClock> clock);
    using SaveDialog =
        std::function<QString(QWidget* parent, const QString& title, const QString& proposed, const QString& filter)>;
    void setSaveDialog(SaveDialog dialog);
    // The channel's state as the send paths see it.
    bool channelOpen() const;
    QString csvPath() const { return m_csvPath; }
    static constexpr int kConnectTimeoutMs = 3000;

signals:
    void writeDataTextEdit(QString data);
    void writeDataLabel(QString data, QString type);
    void sendTimeoutInterval(int msectime);
    void onTimeoutPrompt();
    // Every answer's elapsed time at the monotonic clock's own resolution (the log shows milliseconds).
    void answerTimed(qint64 elapsedNs);
    // A TCP client connection attempt has ended with this result of Connect.
    void clientConnectFinished(int result);

private slots:
    void writeDataTextEditUI(QString data);
    void writeDataStatusLabel(QString data, QString type);
    void getTimeoutInterval(int msectime);
    void TimeoutPrompt();
    void intervalTimeoutSend();
    void serialReadyRead();

    void on_pBtn_connect_clicked();
    void on_cBox_communicationType_currentIndexChanged(int index);
    void on_pBtn_downDelete_clicked();
    void on_pBtn_upDelete_clicked();
    void on_pBtn_send_clicked();
    void on_checkBox_clicked(bool checked);
    void on_checkBox_intervalTime_clicked(bool checked);
    void on_checkBox_circulateSend_clicked(bool checked);
    void on_cBox_recvSaveCSV_clicked(bool checked);
    void on_checkBox_recvStopSymbols_clicked(bool checked);
    void on_cBox_setTimeout_clicked(bool checked);

private:
    enum class Channel { TcpServer = 0, TcpClient = 1, Serial = 2 };

    Channel currentChannel() const;
    int sendBytes(Channel channel, const QByteArray& bytes);
    // Appends a log line the way the channel's answers go: queued for the TCP channels, directly for the serial line.
    void logAnswerLine(Channel channel, const QString& line);
    void logSend(Channel channel, const ProbeStamp& stamp, int result, const QString& text);
    void countSend();
    void handleAnswer(Channel channel, const QByteArray& bytes, const ProbeStamp& arrival);
    void saveRecvDataCSV(const QString& text, const QString& sendTime, const QString& recvTime, const QString& elapsed);
    void appendConnectionLine(const QString& message);
    void resetCounters();
    void onClientConnected(int result);
    void closeSerialPort();
    void setTcpControlsEnabled(bool enabled);
    void lockOtherModes(QCheckBox* chosen, bool checked);
    // Runs `work` on the GUI thread if the channel of `generation` is still the open one.
    void postToGui(quint64 generation, std::function<void()> work);
    Q_INVOKABLE void runPosted();
    quint64 openGeneration();
    void closeGeneration();

    std::unique_ptr<Ui::MainWindow> ui;
    QelBase::QelTcpServer* m_tcpServer = nullptr;
    QelBase::QelTcpClient* m_tcpClient = nullptr;
    QSerialPort* m_serialPort = nullptr;
    QLabel* m_recvLabel = nullptr;
    QLabel* m_sendLabel = nullptr;
    QPushButton* m_resetButton = nullptr;
    int m_sendCount = 0;
    int m_recvCount = 0;
    QTimer* m_sendTimer = nullptr;
    QDateTime m_sendTime;
    QDateTime m_recvTime;
    QString m_stopSendSymbols;
    int m_timeoutMs = 0;
    bool m_timeoutEnabled = false;
    QList<int> m_clientIds;
    int m_clientId = 0;
    bool m_sendOnRecv = false;
    bool m_intervalSend = false;
    bool m_circulateSend = false;
    bool m_saveCsv = false;
    QString m_csvPath;
    QVector<int> m_dataBitsValues;
    QVector<int> m_parityValues;
    QVector<int> m_stopBitsValues;
    QVector<int> m_flowControlValues;

    // The monotonic side of m_sendTime.
    ProbeStamp m_sendStamp;
    std::shared_ptr<const ProbeClock> m_clock;
    SaveDialog m_saveDialog;
    // The generation of the open TCP channel (0: none); the network threads read it.
    std::atomic<quint64> m_liveGeneration{0};
    // Work of the network threads for the GUI thread, with the generation it was posted under.
    std::mutex m_postedMutex;
    std::deque<std::pair<quint64, std::function<void()>>> m_posted;
    quint64 m_lastGeneration = 0;
    // The TCP client's connection is made on a worker; sends wait until it stands.
    QFutureWatcher<int>* m_connectWatcher = nullptr;
    bool m_clientConnected = false;
};
