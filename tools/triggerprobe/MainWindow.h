#pragma once

#include "HandOver.h"
#include "ProbeClock.h"
#include "ProbeSender.h"
#include "ServerPeers.h"
#include "TriggerChain.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QSerialPort>
#include <QStringList>
#include <QVector>

#include <QelTcpClient.h>
#include <QelTcpServer.h>
#include <qelplatform/ResultHandOver.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ProbeLog;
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
// The network library calls the listener operations on its own threads. An answer is stamped there, judged against
// the last send (TriggerChain) and, when sending on receive, the next trigger is stamped and sent from there at once;
// the rest (log, counters, timers, result file) goes to the GUI thread together with the generation of the channel it
// came from, through a hand-over bounded per peer. Work of a channel closed in the meantime is dropped when it
// arrives. The GUI thread never sends on a TCP channel itself: its sends go through a thread of their own
// (ProbeSender), so a peer that takes nothing never freezes the window.
class MainWindow : public QMainWindow,
                   public QelBase::IQelTcpServerListener,
                   public QelBase::IQelTcpClientListener,
                   public QelBase::IQelTcpServerRefusalListener {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void OnClientConnect(QelBase::QelTcpServer* server, int clientId, const char* ip, int port) override;
    void OnClientClose(QelBase::QelTcpServer* server, int clientId, const char* ip, int port) override;
    void OnClientRecv(QelBase::QelTcpServer* server, int clientId, const char* data, int len) override;
    void OnClose(QelBase::QelTcpClient* client) override;
    void OnRecv(QelBase::QelTcpClient* client, const char* data, int len) override;
    void OnClientRefused(QelBase::QelTcpServer* server, const char* ip, int port,
                         QelBase::QelTcpRefusal reason) override;

    // Whether the port box holds a port it takes; the reason is shown on it when not.
    bool portTyped();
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
    // Connections the server channel holds at once, in all and from one address. A connection beyond the first
    // bound takes the place of another (ServerPeers::giveWay), so idle connections cannot keep a reader out.
    static constexpr int kMaxServerPeers = 16;
    static constexpr int kMaxServerPeersPerAddress = 8;
    // Sending on receive leaves from the network thread at once while at most kChainAhead answers wait for the GUI
    // thread; beyond, the network thread waits until the window has caught up to kChainResume, so the chain keeps the
    // pace the window shows it at, in runs of round trips back to back. The wait lies before the send's stamp.
    static constexpr int kChainAhead = 192;
    static constexpr int kChainResume = 32;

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

    // Where a send goes: the TCP server's first peer, the TCP client or the serial line.
    struct SendTarget {
        QelBase::QelTcpServer* server = nullptr;
        QelBase::QelTcpClient* client = nullptr;
        QSerialPort* serial = nullptr;
        const ServerPeers* peers = nullptr;
        // The server's peers a send went to, by name ("ip:port"), filled by the send.
        std::shared_ptr<QStringList> sentTo = std::make_shared<QStringList>();
        int operator()(const QByteArray& bytes) const;
    };
    static constexpr int kNoPeer = -2; // the server channel's result without a connected peer

    Channel currentChannel() const;
    SendTarget sendTarget(Channel channel) const;
    // Appends a log line the way the channel's answers go: queued for the TCP channels, directly for the serial line.
    void logAnswerLine(Channel channel, const QString& line);
    void logSend(Channel channel, const TriggerChain::Send& send);
    // The server channel's list of peers to send to, as the peers now are.
    void showServerPeers();
    void countSend();
    // A send of the GUI thread (button, timer, a send on receive left to it). On a TCP channel it goes to the
    // sender's queue and its lines come when it is made; a full queue drops it and says so.
    void sendFromGui(Channel channel, bool moveOnFailure);
    // An answer on a TCP channel, on its network thread: `source` is the connection (0 for the client channel).
    void receiveAnswer(Channel channel, int source, const SendTarget& target, bool targetIsSource, const char* data,
                       int len);
    void showAnswer(Channel channel, const QByteArray& bytes, const ProbeStamp& arrival,
                    const TriggerChain::Answer& answer);
    // A send on receive made where its answer arrived: counted and logged after the answer.
    void showSent(Channel channel, const TriggerChain::Send& sent);
    void saveRecvDataCSV(const QString& text, const QString& sendTime, const QString& recvTime, const QString& elapsed);
    // A line of the window's own, put in the log at once after the lines gathered before it.
    void appendLogLine(const QString& line);
    void appendConnectionLine(const QString& message);
    // The log's lines and the counters go on screen at the event loop's next turn, gathered.
    void askToShow();
    void showPending();
    void resetCounters();
    void onClientConnected(int result);
    void closeSerialPort();
    void setTcpControlsEnabled(bool enabled);
    void lockOtherModes(QCheckBox* chosen, bool checked);
    Q_INVOKABLE void runPosted();
    quint64 openGeneration();
    void closeGeneration();
    // Closes the open TCP channel's socket object, then its sender (which a blocked send kept), then deletes it.
    void closeTcpServer();
    void closeTcpClient();

    std::unique_ptr<Ui::MainWindow> ui;
    QelBase::QelTcpServer* m_tcpServer = nullptr;
    QelBase::QelTcpClient* m_tcpClient = nullptr;
    QSerialPort* m_serialPort = nullptr;
    QLabel* m_recvLabel = nullptr;
    QLabel* m_sendLabel = nullptr;
    QPushButton* m_resetButton = nullptr;
    std::unique_ptr<ProbeLog> m_log;
    bool m_showAsked = false;
    // The counters' texts not yet shown (null: none).
    QString m_shownSendCount;
    QString m_shownRecvCount;
    int m_sendCount = 0;
    int m_recvCount = 0;
    QTimer* m_sendTimer = nullptr;
    QDateTime m_recvTime;
    bool m_circulateSend = false;
    bool m_saveCsv = false;
    QString m_csvPath;
    QVector<int> m_dataBitsValues;
    QVector<int> m_parityValues;
    QVector<int> m_stopBitsValues;
    QVector<int> m_flowControlValues;

    std::shared_ptr<const ProbeClock> m_clock;
    SaveDialog m_saveDialog;
    // The send time, the modes and the texts that the network threads judge answers by.
    TriggerChain m_chain;
    ServerPeers m_peers;
    // The generation of the open TCP channel (0: none); the network threads read it.
    std::atomic<quint64> m_liveGeneration{0};
    quint64 m_lastGeneration = 0;
    HandOver m_handOver;
    ProbeSender m_sender;
    // The TCP client's connection is made on a worker; sends wait until it stands.
    QFutureWatcher<void>* m_connectWatcher = nullptr;
    // The connect's result, with the client it connected; the window waits for the worker before it goes.
    qelplatform::ResultHandOver<int> m_connectResult;
    bool m_clientConnected = false;
};
