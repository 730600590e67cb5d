/*
 * Sends trigger texts over a TCP server, a TCP client or a serial port, and shows, times and
 * optionally saves what comes back. Opening a TCP channel starts a new generation number. Its
 * listener calls come on network threads, where receiveAnswer stamps the answer, advances m_chain
 * and may send the next trigger; the widget work goes through m_handOver to runPosted on the GUI
 * thread. Triggers started from the GUI run on m_sender for TCP and are written directly for
 * serial. Closing ends the generation before the socket object is deleted.
 */
#include "MainWindow.h"

#include "ProbeLog.h"
#include "TriggerProbeRules.h"
#include "ui_MainWindow.h"

#include <LxCommonGUI/LxInputRefusal.h>
#include <lxtool/ToolWindowParts.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <qelgui/SaveFileDialog.h>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>
#include <QSignalBlocker>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

using namespace QelBase;
using namespace triggerprobe;

namespace {

// What one GUI turn takes of the network threads' work, so that the window keeps answering under a flood.
constexpr int kItemsPerTurn = 64;
// A turn ends at whichever limit comes first; what is left waits for another queued call, so paint
// and input events can come in between.
constexpr std::chrono::milliseconds kTurnBudget{16};

// A value without a key in the enum is shown as its number.
QString enumName(const QMetaEnum& meta, int value)
{
    const char* key = meta.valueToKey(value);
    return key ? QString(key) : QString::number(value);
}

} // namespace

// The wake handed to m_handOver just queues a call, so a network thread may make it and runPosted
// still runs on the window's thread. runPosted is looked up by name, so it has to stay a slot or
// invokable, and renaming it means changing the string as well.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()), m_clock(systemProbeClock()),
      m_saveDialog([](QWidget* owner, const QString& title, const QString& proposed, const QString& filter) {
          return qelgui::getSaveFileName(owner, title, proposed, filter);
      }),
      m_handOver([this] { QMetaObject::invokeMethod(this, "runPosted", Qt::QueuedConnection); })
{
    ui->setupUi(this);
    ui->sBox_port->setSliderVisible(false);
    ui->cBox_buad->setCurrentText("9600");
    ui->cBox_dataBits->setCurrentText("8");

    setWindowIcon(QIcon(":/pic/Lx_Viewer.png"));
    // Stands until the stop box is clicked, which replaces it with the text of the field.
    m_chain.setStopText("failed");

    // Every address of the interfaces that are up, in the system's order: the server listens on the one chosen.
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                ui->cBox_ip->addItem(entry.ip().toString());
        }
    }
    // A server on every address is a choice of its own, never the side effect of choosing the loopback address.
    ui->cBox_ip->addItem("0.0.0.0");

    ui->pBtn_downDelete->setIcon(QIcon(":/pic/downArrow.png"));
    ui->pBtn_upDelete->setIcon(QIcon(":/pic/upArrow.png"));
    // The network threads send the text as it stands when a trigger leaves.
    connect(ui->textEdit_send, &QTextEdit::textChanged, this,
            [this] { m_chain.setSendText(ui->textEdit_send->toPlainText()); });
    // Set after the connection above, so that the chain gets this default through textChanged just
    // like typed text.
    ui->textEdit_send->setPlainText("start");
    // QRegularExpressionValidator matches the whole input, so a letter before the digits is
    // refused although the pattern itself is not anchored at its start.
    const QRegularExpression digits("[0-9]+$");
    ui->lineEdit_intervalTime->setValidator(new QRegularExpressionValidator(digits, this));
    ui->lineEdit_circulateSendTime->setValidator(new QRegularExpressionValidator(digits, this));
    ui->lineEdit_timeout->setValidator(new QRegularExpressionValidator(digits, this));
    ui->lineEdit_stopSendSymbols->setValidator(new QRegularExpressionValidator(QRegularExpression("[a-zA-Z]+$"), this));

    ui->widget_tcp->show();
    ui->widget_serial->hide();
    // Where the server channel's triggers go: the first peer still connected unless the user picks one, or all.
    connect(ui->cBox_serverPeer, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { m_peers.choose(ui->cBox_serverPeer->itemData(index).toInt()); });
    showServerPeers();
    // SerialPortCommunication picks from these tables by the index of the matching combo box, so
    // their order has to follow the entries of the boxes.
    m_dataBitsValues = dataBitsValues();
    m_parityValues = parityValues();
    m_stopBitsValues = stopBitsValues();
    m_flowControlValues = flowControlValues();

    ui->splitter->setStretchFactor(0, 5);
    ui->splitter->setStretchFactor(1, 1);
    ui->splitter->setCollapsible(0, false);
    ui->splitter->setCollapsible(1, false);

    m_recvLabel = new QLabel("RECV :0", this);
    m_sendLabel = new QLabel("SEND :0", this);
    m_resetButton = new QPushButton("reset", this);
    m_recvLabel->setObjectName("m_recvLabel");
    m_sendLabel->setObjectName("m_sendLabel");
    m_resetButton->setObjectName("m_resetButton");
    ui->statusBar->addPermanentWidget(m_recvLabel);
    ui->statusBar->addPermanentWidget(m_sendLabel);
    ui->statusBar->addPermanentWidget(m_resetButton);
    connect(m_resetButton, &QPushButton::clicked, this, &MainWindow::resetCounters);

    // Queued connections run their slots from the event loop in the order of the emits, so the
    // lines and counters of one answer keep their order on the way to the window.
    connect(this, &MainWindow::writeDataLabel, this, &MainWindow::writeDataStatusLabel, Qt::QueuedConnection);
    ui->cBox_buad->setCurrentText("9600");

    ui->cBox_communicationType->addItems({"TCP Server", "TCP Client", "Serial Port"});
    ui->cBox_communicationType->setStyleSheet("QComboBox QAbstractItemView::item {height: 25px;}");
    ui->cBox_communicationType->setView(new QListView(ui->cBox_communicationType));
    ui->cBox_ip->setStyleSheet("QComboBox QAbstractItemView::item {height: 20px;}");
    ui->cBox_ip->setView(new QListView(ui->cBox_ip));

    // A repeating timer shared by two modes: circulating sends let it run on, interval sends stop
    // it after one tick. It has no parent, so the destructor deletes it.
    m_sendTimer = new QTimer;
    connect(m_sendTimer, &QTimer::timeout, this, &MainWindow::intervalTimeoutSend);
    connect(this, &MainWindow::sendTimeoutInterval, this, &MainWindow::getTimeoutInterval, Qt::QueuedConnection);
    connect(this, &MainWindow::writeDataTextEdit, this, &MainWindow::writeDataTextEditUI, Qt::QueuedConnection);
    connect(this, &MainWindow::onTimeoutPrompt, this, &MainWindow::TimeoutPrompt, Qt::QueuedConnection);

    lxtool::boundLogView(ui->textEdit);
    m_log = std::make_unique<ProbeLog>(ui->textEdit);

    // The settings column scrolls rather than squeezing its boxes below what their rows need, and the period
    // fields show four digits.
    const int digitsWidth = ui->lineEdit_timeout->fontMetrics().horizontalAdvance("0000") + 8;
    for (QLineEdit* field : {ui->lineEdit_intervalTime, ui->lineEdit_circulateSendTime, ui->lineEdit_timeout})
        field->setMinimumWidth(digitsWidth);
    for (QGroupBox* box : {ui->groupBox_2, ui->groupBox_3})
        box->setMinimumHeight(qMax(box->minimumHeight(), box->minimumSizeHint().height()));

    // The watcher reports on the GUI thread, so onClientConnected may touch widgets. A missing
    // result counts as -1, a failed connect.
    m_connectWatcher = new QFutureWatcher<void>(this);
    connect(m_connectWatcher, &QFutureWatcher<void>::finished, this,
            [this] { onClientConnected(m_connectResult.take().value_or(-1)); });
}

MainWindow::~MainWindow()
{
    // Close the open channel first, so that no listener call can reach the window afterwards. Deleting a socket
    // object waits for a listener call in progress; a connection still being made is waited for.
    closeGeneration();
    // The worker holds a raw pointer to the client and writes to m_connectResult, so it has to be
    // done before closeTcpClient deletes the client.
    m_connectWatcher->waitForFinished();
    closeTcpServer();
    closeTcpClient();
    if (m_serialPort) {
        m_serialPort->close();
        delete m_serialPort;
        m_serialPort = nullptr;
    }
    delete m_sendTimer;
}

// Call this before a channel is opened: the network threads read m_clock without a lock.
void MainWindow::setClock(std::shared_ptr<const ProbeClock> clock)
{
    m_clock = std::move(clock);
}

void MainWindow::setSaveDialog(SaveDialog dialog)
{
    m_saveDialog = std::move(dialog);
}

// 0 is kept for "no channel open". Work posted under generation 4 is discarded by a turn that runs
// under 5, so lines of a closed connection do not show up in the next one.
quint64 MainWindow::openGeneration()
{
    m_liveGeneration.store(++m_lastGeneration);
    return m_lastGeneration;
}

void MainWindow::closeGeneration()
{
    // Stored before the waiters are woken, because they compare the generation again on waking and
    // would go back to sleep if it still looked live.
    m_liveGeneration.store(0);
    m_handOver.wakeWaiters(); // a network thread waiting to send on receive lets go of its socket
}

void MainWindow::closeTcpServer()
{
    if (!m_tcpServer)
        return;
    m_tcpServer->Close(); // wakes a send blocked on a peer that takes nothing
    // Queued sends hold a raw pointer to the server, so the sender stops before the delete below.
    // Close comes before that, since a send may be blocked in the socket.
    m_sender.stop();
    m_peers.clear();
    showServerPeers();
    delete m_tcpServer;
    m_tcpServer = nullptr;
}

void MainWindow::closeTcpClient()
{
    if (!m_tcpClient)
        return;
    // Same order as for the server: Close, stop the sender, then delete what its queued sends
    // point to.
    m_tcpClient->Close();
    m_sender.stop();
    delete m_tcpClient;
    m_tcpClient = nullptr;
    m_clientConnected = false;
}

void MainWindow::runPosted()
{
    m_handOver.runTurn(m_liveGeneration.load(), kItemsPerTurn, kTurnBudget);
    const HandOver::Dropped dropped = m_handOver.takeDropped();
    // A dropped answer leaves no item in the queue, so one line sums up the drops since the last
    // turn.
    if (dropped.chunks > 0) {
        qDebug().noquote() << "[MainWindow]:runPosted dropped" << dropped.chunks << "chunks," << dropped.bytes
                           << "bytes";
        appendConnectionLine(QString("%1 received chunks (%2 bytes) were dropped: they came faster than the window "
                                     "can show them.")
                                 .arg(dropped.chunks)
                                 .arg(dropped.bytes));
    }
}

// ---- channels ----

MainWindow::Channel MainWindow::currentChannel() const
{
    // The index is cast as it is, so the entries added in the constructor must keep the order of
    // Channel's values. With nothing selected the index is -1, which matches no case in the
    // switches.
    return static_cast<Channel>(ui->cBox_communicationType->currentIndex());
}

bool MainWindow::channelOpen() const
{
    switch (currentChannel()) {
    case Channel::TcpServer:
        return m_tcpServer != nullptr;
    case Channel::TcpClient:
        // The client object exists from the start of the attempt, so the flag tells a finished
        // connection from one still being made.
        return m_tcpClient != nullptr && m_clientConnected;
    case Channel::Serial:
        return m_serialPort != nullptr;
    }
    return false;
}

void MainWindow::on_pBtn_connect_clicked()
{
    switch (currentChannel()) {
    case Channel::TcpServer:
        TcpServerCommunication();
        break;
    case Channel::TcpClient:
        TcpClientCommunication();
        break;
    case Channel::Serial:
        SerialPortCommunication();
        break;
    }
}

// Rebuilds the box from m_peers: two fixed entries, the connected peers, then the chosen address
// if it is away. The data of each entry is the id that m_peers.choose takes when the user picks
// it.
void MainWindow::showServerPeers()
{
    QComboBox* box = ui->cBox_serverPeer;
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem("最早连接的客户端", ServerPeers::kFirstConnected);
    box->addItem("全部客户端", ServerPeers::kAll);
    for (const ServerPeers::Peer& peer : m_peers.peers())
        box->addItem(QString("%1:%2").arg(peer.address).arg(peer.port), peer.id);
    if (const QString away = m_peers.awaitedAddress(); !away.isEmpty())
        box->addItem(QString("%1 (not connected)").arg(away), ServerPeers::kAwaited);
    // findData gives -1 for a choice that is not in the list, and max turns that into entry 0, the
    // first connected peer.
    box->setCurrentIndex(std::max(0, box->findData(m_peers.choice())));
}

void MainWindow::on_cBox_communicationType_currentIndexChanged(int index)
{
    ui->label_serverPeer->setVisible(index == 0);
    ui->cBox_serverPeer->setVisible(index == 0);
    if (index == 0 || index == 1) {
        ui->widget_tcp->show();
        ui->widget_serial->hide();
    } else if (index == 2) {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            ui->cBox_serialName->addItem(info.portName());
        ui->widget_tcp->hide();
        ui->widget_serial->show();
    }
}

void MainWindow::setTcpControlsEnabled(bool enabled)
{
    ui->cBox_communicationType->setEnabled(enabled);
    ui->cBox_ip->setEnabled(enabled);
    ui->sBox_port->setEnabled(enabled);
}

// Both TCP channels ask this before they open a generation, so a refusal leaves nothing to undo.
bool MainWindow::portTyped()
{
    // A port typed out of range is refused where it stands, not replaced by the box's last port.
    if (ui->sBox_port->hasAcceptableInput())
        return true;
    LxViewer::tellInputRefused(ui->sBox_port,
                               LxViewer::numberRefusalReason(QString::number(ui->sBox_port->minimum()),
                                                             QString::number(ui->sBox_port->maximum()), -1));
    return false;
}

// Works as a toggle: with a server open it closes it, otherwise it tries to open one.
void MainWindow::TcpServerCommunication()
{
    if (m_tcpServer) {
        closeGeneration();
        setTcpControlsEnabled(true);
        closeTcpServer();
        ui->pBtn_connect->setText("Connect");
        return;
    }
    if (!portTyped())
        return;
    const int port = ui->sBox_port->value();
    const QByteArray address = ui->cBox_ip->currentText().toUtf8();
    // Done before Create, because a peer may connect on a network thread as soon as the server
    // listens. OnClientConnect would not list it while the generation is 0, and a later clear of
    // m_peers would lose it.
    openGeneration();
    m_chain.reset();
    m_peers.clear();
    auto* server = new QelTcpServer(this, true);
    // A reader or two connect here: a few places, so that no peer can take every thread of the program.
    // One place more than the window keeps: the newest connection is taken, then another gives way to it.
    server->SetConnectionLimits(kMaxServerPeers + 1, kMaxServerPeersPerAddress);
    // Triggers go to the peers: one that has shut its sending side may still wait for them, and keeps its place.
    server->SetHalfClosedPeersHoldPlaces(true);
    // Set before Create too, so that the first refusal is already reported.
    server->SetRefusalListener(this);
    // Listens on exactly the address chosen ("0.0.0.0": every address).
    const int result = server->Create(port, address.constData(), false);
    if (result != 0) {
        // The server is still known to this function alone and the sender has not been started, so
        // it is taken down here and not through closeTcpServer.
        closeGeneration();
        server->Close();
        delete server;
        appendLogLine(QString("tcp server create failed !, fd: %1").arg(result));
        return;
    }
    // Set once the server listens, so a failed attempt leaves m_tcpServer null and the next click
    // tries again. Listener calls that come earlier bring the server pointer with them.
    m_tcpServer = server;
    m_sender.start();
    setTcpControlsEnabled(false);
    ui->pBtn_connect->setText("Disconnect");
    appendConnectionLine("The service was created successfully.");
}

void MainWindow::TcpClientCommunication()
{
    // While the worker runs it uses m_tcpClient, so a further call must not close the client under
    // it.
    if (m_connectWatcher->isRunning())
        return;
    if (m_tcpClient) {
        closeGeneration();
        setTcpControlsEnabled(true);
        closeTcpClient();
        ui->pBtn_connect->setText("Connect");
        return;
    }
    if (!portTyped())
        return;
    const QByteArray address = ui->cBox_ip->currentText().toUtf8();
    const int port = ui->sBox_port->value();
    // The other side may send as soon as the connection stands, before onClientConnected has run,
    // so generation and chain have to be ready by now.
    openGeneration();
    m_chain.reset();
    m_tcpClient = new QelTcpClient(this, true);
    // The connection is made on a worker with a time-out: an unanswered connect must not freeze the window.
    setTcpControlsEnabled(false);
    ui->pBtn_connect->setEnabled(false);
    // The worker gets copies of the address and port and plain pointers, and so touches no widget
    // from its thread.
    QelTcpClient* client = m_tcpClient;
    m_connectWatcher->setFuture(QtConcurrent::run([client, address, port, result = &m_connectResult] {
        result->give(client->Connect(address.constData(), port, kConnectTimeoutMs));
    }));
}

void MainWindow::onClientConnected(int result)
{
    ui->pBtn_connect->setEnabled(true);
    if (!m_tcpClient)
        return;
    if (result != 0) {
        // Ends the generation first, so that whatever the failed attempt may have posted is
        // discarded.
        closeGeneration();
        closeTcpClient();
        setTcpControlsEnabled(true);
        appendLogLine(QString("tcp client connect failed !, fd: %1").arg(result));
    } else {
        m_clientConnected = true;
        m_sender.start();
        ui->pBtn_connect->setText("Disconnect");
        appendConnectionLine("The client was connect successfully.");
    }
    // Emitted for success and failure alike, once the state and the controls are settled.
    emit clientConnectFinished(result);
}

void MainWindow::setBaudRateByIndex(int position)
{
    if (m_serialPort)
        m_serialPort->setBaudRate(baudRateForPosition(position), QSerialPort::AllDirections);
}

void MainWindow::setSerialControlsEnabled(bool enabled)
{
    ui->cBox_communicationType->setEnabled(enabled);
    ui->cBox_serialName->setEnabled(enabled);
    ui->cBox_buad->setEnabled(enabled);
    ui->cBox_dataBits->setEnabled(enabled);
    ui->cBox_FfowControl->setEnabled(enabled);
    ui->cBox_parity->setEnabled(enabled);
    ui->cBox_stopBits->setEnabled(enabled);
}

void MainWindow::SerialPortCommunication()
{
    if (m_serialPort) {
        ui->cBox_communicationType->setEnabled(true);
        closeSerialPort();
        return;
    }
    m_serialPort = new QSerialPort;
    m_serialPort->setPortName(ui->cBox_serialName->currentText());
    // Positions count from one here, so box index 0 is passed as position 1.
    setBaudRateByIndex(ui->cBox_buad->currentIndex() + 1);
    // An index of -1 (nothing selected) or one past the table gives the fallback, which makes 8
    // data bits, no parity, one stop bit and no flow control the defaults.
    const auto pick = [](const QVector<int>& values, int index, int fallback) {
        return index >= 0 && index < values.size() ? values[index] : fallback;
    };
    m_serialPort->setDataBits(static_cast<QSerialPort::DataBits>(
        pick(m_dataBitsValues, ui->cBox_dataBits->currentIndex(), QSerialPort::Data8)));
    m_serialPort->setParity(
        static_cast<QSerialPort::Parity>(pick(m_parityValues, ui->cBox_parity->currentIndex(), QSerialPort::NoParity)));
    m_serialPort->setStopBits(static_cast<QSerialPort::StopBits>(
        pick(m_stopBitsValues, ui->cBox_stopBits->currentIndex(), QSerialPort::OneStop)));
    m_serialPort->setFlowControl(static_cast<QSerialPort::FlowControl>(
        pick(m_flowControlValues, ui->cBox_FfowControl->currentIndex(), QSerialPort::NoFlowControl)));
    const QMetaObject& meta = QSerialPort::staticMetaObject;
    qDebug().noquote() << "[MainWindow]:SerialPortCommunication info :" << m_serialPort->portName()
                       << m_serialPort->baudRate() << m_serialPort->dataBits()
                       << enumName(meta.enumerator(meta.indexOfEnumerator("Parity")), m_serialPort->parity())
                       << enumName(meta.enumerator(meta.indexOfEnumerator("StopBits")), m_serialPort->stopBits())
                       << enumName(meta.enumerator(meta.indexOfEnumerator("FlowControl")), m_serialPort->flowControl());
    if (!m_serialPort->open(QIODevice::ReadWrite)) {
        appendLogLine("[MainWindow]:SerialPortCommunication serial port open failed !");
        m_serialPort->close();
        m_serialPort->deleteLater();
        m_serialPort = nullptr;
        ui->pBtn_connect->setText("Connect");
        return;
    }
    // No generation is opened for the serial port: its reads, writes and log lines stay on the GUI
    // thread and do not pass through m_handOver.
    m_chain.reset();
    ui->pBtn_connect->setText("Disconnect");
    appendConnectionLine("The serial port was connect successfully.");
    setSerialControlsEnabled(false);
    connect(m_serialPort, &QSerialPort::readyRead, this, &MainWindow::serialReadyRead, Qt::UniqueConnection);
    // A line that goes away (an adapter pulled out) is closed like a click on Disconnect would, and said so.
    connect(m_serialPort, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // Other errors leave the port open. The null check covers an error that comes when the
        // port has already been given up.
        if (error != QSerialPort::ResourceError || !m_serialPort)
            return;
        // Fetched before closeSerialPort, which sets the pointer to null.
        const QString reason = m_serialPort->errorString();
        qDebug().noquote() << "[MainWindow]:SerialPortCommunication resource error :" << reason;
        ui->cBox_communicationType->setEnabled(true);
        closeSerialPort();
        appendConnectionLine("The serial port was lost: " + reason);
    });
}

void MainWindow::closeSerialPort()
{
    // Cut off first, so that closing cannot call back into the error handler or serialReadyRead.
    m_serialPort->disconnect(this);
    m_serialPort->close();
    // Not a plain delete: this can run inside the port's own errorOccurred signal, and the object
    // has to outlive that call.
    m_serialPort->deleteLater();
    m_serialPort = nullptr;
    ui->pBtn_connect->setText("Connect");
    setSerialControlsEnabled(true);
}

// ---- listener calls (network threads) ----

void MainWindow::OnClientConnect(QelTcpServer* server, int clientId, const char* ip, int port)
{
    // Read once, so that the peer list and the posted line go by the same channel even if the
    // window closes it meanwhile.
    const quint64 generation = m_liveGeneration.load();
    // Copied now, because the closure below runs later, when the caller's buffer may be gone.
    const QString address = QString::fromUtf8(ip ? ip : "");
    QString gaveWay;
    if (generation != 0) {
        m_peers.add(clientId, address, port);
        if (const int other = m_peers.giveWay(kMaxServerPeers)) {
            // The name has to be read before remove takes the peer off the list. An id of 0 from
            // giveWay means that nobody has to go.
            gaveWay = m_peers.name(other);
            m_peers.remove(other);
            server->CloseClient(other); // reports no close of its own
        }
    }
    m_handOver.post(generation, [this, clientId, address, port, gaveWay] {
        appendConnectionLine(QString("Client ip: %1 ,port: %2").arg(address).arg(port));
        if (!gaveWay.isEmpty())
            appendConnectionLine(QString("Client closed: %1 gave way to the new connection (%2 peers are connected)")
                                     .arg(gaveWay)
                                     .arg(kMaxServerPeers));
        qDebug().noquote() << "[MainWindow]:OnClientConnect id :" << clientId << address << port;
        showServerPeers();
    });
}

// The peer leaves the list right here and not in the posted work, so a trigger sent before the
// window catches up is no longer aimed at it.
void MainWindow::OnClientClose(QelTcpServer*, int clientId, const char* ip, int port)
{
    // The next trigger goes to the first peer still connected, or, when this was the chosen one, nowhere until its
    // address connects again.
    m_peers.remove(clientId);
    const QString address = QString::fromUtf8(ip ? ip : "");
    m_handOver.post(m_liveGeneration.load(), [this, clientId, address, port] {
        qDebug().noquote() << "[MainWindow]:OnClientClose id :" << clientId << address << port;
        appendConnectionLine(QString("Client closed ip: %1 ,port: %2").arg(address).arg(port));
        showServerPeers();
    });
}

void MainWindow::OnClientRecv(QelTcpServer* server, int clientId, const char* data, int len)
{
    SendTarget target;
    target.server = server;
    target.peers = &m_peers;
    m_peers.touch(clientId);
    // The next trigger may leave from this thread if it goes back to the peer that answered;
    // otherwise the GUI thread sends it.
    receiveAnswer(Channel::TcpServer, clientId, target, m_peers.target() == clientId, data, len);
}

// A refused connection comes without a client id, so the peer list and its box stay as they are
// and the refusal is just logged.
void MainWindow::OnClientRefused(QelTcpServer*, const char* ip, int port, QelTcpRefusal reason)
{
    const QString why = reason == QelTcpRefusal::ServerFull ? QString("%1 peers are connected").arg(kMaxServerPeers)
                        : reason == QelTcpRefusal::AddressFull
                            ? QString("%1 peers of that address are connected").arg(kMaxServerPeersPerAddress)
                            : QString("no thread is left to serve it");
    const QString line =
        QString("Client refused ip: %1 ,port: %2 (%3)").arg(QString::fromUtf8(ip ? ip : "")).arg(port).arg(why);
    m_handOver.post(m_liveGeneration.load(), [this, line] { appendConnectionLine(line); });
}

void MainWindow::OnClose(QelTcpClient*)
{
    // The client object stays until the user clicks Disconnect, which also unlocks the controls.
    m_handOver.post(m_liveGeneration.load(), [this] {
        qDebug().noquote() << "[MainWindow]:OnClose the peer closed the connection";
        appendConnectionLine("The server closed the connection.");
    });
}

void MainWindow::OnRecv(QelTcpClient* client, const char* data, int len)
{
    SendTarget target;
    target.client = client;
    // A client has a single peer, so source 0 stands for it. sendFromGui uses the same 0 for a
    // target without a peer list, and waitForSends relies on the two being equal.
    receiveAnswer(Channel::TcpClient, 0, target, true, data, len);
}

// Does on the network thread what depends on timing: the stamp, the step of the chain and, if
// possible, the next send. Formatting, log and CSV are left to showAnswer on the GUI thread.
void MainWindow::receiveAnswer(Channel channel, int source, const SendTarget& target, bool targetIsSource,
                               const char* data, int len)
{
    // Taken before any wait or lock, whose time would otherwise count as the device's answer time.
    const ProbeStamp arrival = m_clock->now(StampFor::Arrival);
    const quint64 generation = m_liveGeneration.load();
    // Compares with the generation seen at arrival, so a wait also ends if the channel was closed
    // and another one opened since.
    const auto live = [this, generation] { return m_liveGeneration.load() == generation; };
    // A quick answer to a send of the sender thread may come before that send's lines are handed over.
    m_handOver.waitForSends(source, live);
    // Comes before m_chain.answer, so a dropped answer neither changes the chain nor sets off a
    // trigger.
    if (generation == 0 || !m_handOver.reserveAnswer(source, len))
        return; // a closed channel's, or more than the window can take from this peer: dropped (and counted)
    const QByteArray bytes(data, len);
    TriggerChain::Answer answer = m_chain.answer(answerText(bytes, false), arrival);
    // The next trigger leaves from here, before anything is shown (to another peer than this one, which might take
    // nothing and so hold this thread, the GUI thread sends it after showing the answer). The answer is handed over
    // first, with the place of the send's lines, so that nothing of the hand-over lies between the send and the next
    // arrival.
    const bool sendHere = answer.sendNext && targetIsSource && m_handOver.waitForRoom(kChainAhead, kChainResume, live);
    // The closure below copies answer, so the flag has to be cleared by now, or showAnswer would
    // send the same trigger again. It is cleared as well when the wait for room ended because the
    // channel closed: no trigger is due then.
    if (answer.sendNext && targetIsSource)
        answer.sendNext = false;
    // Shared by the queued answer and the send below, so that the send is shown once. If the send
    // is done first, the answer's closure takes it and shows it right behind its own lines. If the
    // window gets there first, take finds nothing and the send's lines are posted by themselves.
    const auto pending = sendHere ? std::make_shared<TriggerChain::PendingSend>() : nullptr;
    m_handOver.postAnswer(generation, source, len, [this, channel, bytes, arrival, answer, pending] {
        showAnswer(channel, bytes, arrival, answer);
        if (pending) {
            if (const std::optional<TriggerChain::Send> sent = pending->take())
                showSent(channel, *sent);
        }
    });
    if (sendHere) {
        TriggerChain::Send sent = m_chain.send(*m_clock, target, false);
        // Calling the target filled in the names of the peers reached; they are copied into the
        // result because it is shown later on another thread.
        sent.sentTo = *target.sentTo;
        // Only where the window got to the answer before the send was made.
        if (pending->made(sent))
            m_handOver.post(generation, [this, channel, sent] { showSent(channel, sent); });
    }
}

void MainWindow::serialReadyRead()
{
    if (!m_serialPort)
        return;
    // Stamped before the read, so that reading and decoding do not add to the measured time.
    const ProbeStamp arrival = m_clock->now(StampFor::Arrival);
    const QByteArray bytes = m_serialPort->readAll();
    TriggerChain::Answer answer = m_chain.answer(answerText(bytes, true), arrival);
    const bool sendNext = answer.sendNext;
    // The trigger goes out right below, before the slower work of showing, so showAnswer must not
    // send it a second time. The log still has the answer first and the send after it.
    answer.sendNext = false;
    std::optional<TriggerChain::Send> sent;
    if (sendNext)
        sent = m_chain.send(*m_clock, sendTarget(Channel::Serial), false);
    showAnswer(Channel::Serial, bytes, arrival, answer);
    if (sent)
        showSent(Channel::Serial, *sent);
}

// ---- sending ----

int MainWindow::SendTarget::operator()(const QByteArray& bytes) const
{
    if (server) {
        sentTo->clear();
        const QList<int> ids = peers->targets();
        // A result of its own, from which logSend tells that the trigger went nowhere.
        if (ids.isEmpty())
            return kNoPeer;
        int result = 0;
        for (int id : ids) {
            // Read before Send, because the peer may close and leave the list while the send is
            // under way.
            const QString name = peers->name(id);
            const int sent = server->Send(id, bytes.constData(), bytes.size());
            if (!name.isEmpty())
                sentTo->append(name);
            // With results 5, -1 and 5 the send counts as -1: the third peer still gets the bytes,
            // but the failure is not overwritten.
            if (result >= 0)
                result = sent; // the first failure stands for the send
        }
        return result;
    }
    if (client)
        return client->Send(bytes.constData(), bytes.size());
    // The port buffers the bytes and returns how many it took. A target without any channel ends
    // here too, with -1.
    return serial ? static_cast<int>(serial->write(bytes)) : -1;
}

// Call this on the GUI thread, the one that sets and clears these pointers.
MainWindow::SendTarget MainWindow::sendTarget(Channel channel) const
{
    SendTarget target;
    switch (channel) {
    case Channel::TcpServer:
        target.server = m_tcpServer;
        target.peers = &m_peers;
        break;
    case Channel::TcpClient:
        target.client = m_tcpClient;
        break;
    case Channel::Serial:
        target.serial = m_serialPort;
        break;
    }
    return target;
}

void MainWindow::countSend()
{
    ++m_sendCount;
    emit writeDataLabel(QString("SEND :%1").arg(m_sendCount), "send");
}

// Serial lines are added directly, TCP lines through a queued signal. The lines of one answer or
// send all take the same way and so stay in order.
void MainWindow::logAnswerLine(Channel channel, const QString& line)
{
    if (channel == Channel::Serial)
        writeDataTextEditUI(line);
    else
        emit writeDataTextEdit(line);
}

void MainWindow::logSend(Channel channel, const TriggerChain::Send& send)
{
    // A failed send is logged with its text as well, so the user can see what did not leave.
    if (send.result < 0) {
        qDebug().noquote() << "[MainWindow]:send failed :" << send.result;
        logAnswerLine(channel, sendFailedLine(send.stamp.wall, send.result));
    } else {
        logAnswerLine(channel, sendLine(send.stamp.wall));
    }
    logAnswerLine(channel, sendTextLine(shownText(send.text)));
    if (channel == Channel::TcpServer && !send.sentTo.isEmpty())
        logAnswerLine(channel,
                      connectionLine(send.stamp.wall, QString("Trigger sent to %1").arg(send.sentTo.join(", "))));
    // Two cases are told apart: nobody is connected, or the chosen address is away while other
    // peers may be there.
    if (channel == Channel::TcpServer && send.result == kNoPeer) {
        const QString away = m_peers.awaitedAddress();
        logAnswerLine(channel,
                      connectionLine(send.stamp.wall,
                                     away.isEmpty()
                                         ? QString("No client is connected: the trigger went nowhere.")
                                         : QString("The chosen client %1 is not connected: the trigger went nowhere.")
                                               .arg(away)));
    }
}

// TCP sends go to the sender thread, because a peer that takes no data can block them and would
// freeze the window. The target is worked out here, before the job is queued.
void MainWindow::sendFromGui(Channel channel, bool moveOnFailure)
{
    const SendTarget target = sendTarget(channel);
    if (channel == Channel::Serial) {
        // The serial port writes from the event loop: this never blocks.
        const TriggerChain::Send sent = m_chain.send(*m_clock, target, moveOnFailure);
        countSend();
        logSend(channel, sent);
        return;
    }
    const quint64 generation = m_liveGeneration.load();
    const bool queued = m_sender.post([this, channel, target, moveOnFailure, generation] {
        // Read once, since the choice may change during the send and sendPosted has to name the
        // same peer as sendBegins, or that peer's answers would go on waiting.
        const int peer = target.peers ? target.peers->target() : 0;
        m_handOver.sendBegins(peer);
        TriggerChain::Send sent = m_chain.send(*m_clock, target, moveOnFailure);
        sent.sentTo = *target.sentTo;
        m_handOver.post(generation, [this, channel, sent] { logSend(channel, sent); });
        // Must follow the post: released earlier, a waiting answer could be queued ahead of the
        // lines of the send it answers.
        m_handOver.sendPosted(peer);
    });
    // Counted when queued, not when sent. That is why the job posts logSend and not showSent,
    // which would count the trigger again.
    if (queued) {
        countSend();
        return;
    }
    qDebug().noquote() << "[MainWindow]:sendFromGui dropped a send:" << ProbeSender::kMaxWaiting << "are waiting";
    appendConnectionLine(
        QString("SEND DROPPED: %1 triggers are waiting for the peer to take its data.").arg(ProbeSender::kMaxWaiting));
}

void MainWindow::on_pBtn_send_clicked()
{
    // A ticked box arms its mode again at each click on Send; an unticked one is left as its own
    // handler set it.
    if (ui->checkBox->isChecked())
        m_chain.setSendOnRecv(true);
    if (ui->checkBox_intervalTime->isChecked())
        m_chain.setIntervalSend(true);
    if (!channelOpen())
        return;
    sendFromGui(currentChannel(), true);
    int period = 0;
    // If the period field holds no readable number, one trigger leaves and no timer starts.
    if (m_circulateSend && readWholeNumber(ui->lineEdit_circulateSendTime->text(), period))
        m_sendTimer->start(period);
}

void MainWindow::intervalTimeoutSend()
{
    // Closing a channel does not stop the timer, so a tick without an open channel has to be
    // ignored.
    if (!channelOpen())
        return;
    sendFromGui(currentChannel(), true);
    // In interval mode one tick is one pause: the next answer starts the timer again. Circulating
    // sends keep it running.
    if (m_chain.intervalSend())
        m_sendTimer->stop();
}

void MainWindow::getTimeoutInterval(int msectime)
{
    // Starting a running timer restarts it. With 500 ms, an answer that comes 300 ms after the
    // last one moves the trigger to 800 ms after that last one.
    m_sendTimer->start(msectime);
}

// ---- answers ----

void MainWindow::showSent(Channel channel, const TriggerChain::Send& sent)
{
    // For sends made where an answer arrived, which have not been counted yet.
    countSend();
    logSend(channel, sent);
}

// Runs on the GUI thread, possibly long after the arrival. The times come from arrival and answer,
// so waiting in the queue does not change them.
void MainWindow::showAnswer(Channel channel, const QByteArray& bytes, const ProbeStamp& arrival,
                            const TriggerChain::Answer& answer)
{
    const QString text = answerText(bytes, channel == Channel::Serial);
    m_recvTime = arrival.wall;
    // A negative time means that the chain has none to report for this answer.
    if (answer.elapsedNs >= 0)
        emit answerTimed(answer.elapsedNs);
    if (answer.timedOut) {
        // The button reads Disconnect while a channel is open, so its text serves as the test.
        if (ui->pBtn_connect->text() == "Disconnect")
            m_sendTimer->stop();
        emit onTimeoutPrompt();
    }

    logAnswerLine(channel, recvLine(arrival.wall, channel == Channel::TcpClient));
    logAnswerLine(channel, answerTextLine(shownText(text)));
    logAnswerLine(channel, elapsedLine(answer.elapsedMs));

    ++m_recvCount;
    emit writeDataLabel(QString("RECV :%1").arg(m_recvCount), "recv");

    // A stop also ends circulating sends; the next click on Send starts their timer again.
    if (answer.stop) {
        m_sendTimer->stop();
    } else {
        // Sending on receive: the next trigger left where the answer arrived (its lines follow), or leaves now.
        if (answer.sendNext)
            sendFromGui(channel, false);
        // The pause is counted from the handling of the answer, not from the last trigger. A field
        // without a readable number starts no pause.
        int interval = 0;
        if (m_chain.intervalSend() && readWholeNumber(ui->lineEdit_intervalTime->text(), interval))
            emit sendTimeoutInterval(interval);
    }

    if (m_saveCsv && !m_csvPath.isEmpty()) {
        // Without an earlier send the column stays empty.
        const QString sendTime = answer.sendTimeBefore.isNull() ? QString() : stampText(answer.sendTimeBefore);
        saveRecvDataCSV(text, sendTime, stampText(arrival.wall), QString::number(answer.elapsedMs));
    }
}

void MainWindow::saveRecvDataCSV(const QString& text, const QString& sendTime, const QString& recvTime,
                                 const QString& elapsed)
{
    // Worked out again with today's date for each row and kept, so the next row starts from the
    // path used last.
    m_csvPath = resultFilePath(m_csvPath, m_clock->now(StampFor::Display).wall.date());
    QFile file(m_csvPath);
    // Asked before open, which creates the file: a new file gets the header, an existing one just
    // more rows.
    const bool existed = file.exists();
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        qDebug().noquote() << "[MainWindow]:saveRecvDataCSV cannot open" << m_csvPath;
        return;
    }
    if (!existed)
        file.write(resultHeader());
    file.write(resultRow(text, sendTime, recvTime, elapsed));
    file.close();
}

// ---- mode boxes ----

void MainWindow::lockOtherModes(QCheckBox* chosen, bool checked)
{
    // A mode that is on locks the other two and both period fields until it is off again.
    for (QCheckBox* box : {ui->checkBox, ui->checkBox_intervalTime, ui->checkBox_circulateSend}) {
        // With the interval box ticked, the other two go grey and it alone can be clicked to
        // unlock them.
        if (box != chosen)
            box->setEnabled(!checked);
    }
    ui->lineEdit_intervalTime->setEnabled(!checked);
    ui->lineEdit_circulateSendTime->setEnabled(!checked);
}

// clicked comes from the user's action and not from setChecked, so changing a box in code does not
// run these handlers.
void MainWindow::on_checkBox_clicked(bool checked)
{
    m_chain.setSendOnRecv(checked);
    lockOtherModes(ui->checkBox, checked);
}

void MainWindow::on_checkBox_intervalTime_clicked(bool checked)
{
    m_chain.setIntervalSend(checked);
    lockOtherModes(ui->checkBox_intervalTime, checked);
    if (!checked)
        m_sendTimer->stop();
}

void MainWindow::on_checkBox_circulateSend_clicked(bool checked)
{
    // Ticking the box sends nothing yet: the timer starts with the next click on Send.
    m_circulateSend = checked;
    lockOtherModes(ui->checkBox_circulateSend, checked);
    if (!checked)
        m_sendTimer->stop();
}

void MainWindow::on_cBox_setTimeout_clicked(bool checked)
{
    // Locked while the time-out is on, because the number is read here and later edits would go
    // unnoticed.
    ui->lineEdit_timeout->setEnabled(!checked);
    int timeoutMs = -1;
    readWholeNumber(ui->lineEdit_timeout->text(), timeoutMs);
    m_chain.setTimeout(checked, timeoutMs);
}

void MainWindow::on_checkBox_recvStopSymbols_clicked(bool checked)
{
    ui->lineEdit_stopSendSymbols->setEnabled(!checked);
    m_chain.setStopText(ui->lineEdit_stopSendSymbols->text());
}

void MainWindow::on_cBox_recvSaveCSV_clicked(bool checked)
{
    if (!checked) {
        m_saveCsv = false;
        return;
    }
    const QString proposed = QCoreApplication::applicationDirPath() + "/recvResults_" +
                             m_clock->now(StampFor::Display).wall.date().toString("yyyy-MM-dd") + ".csv";
    // An empty path means that the dialog was cancelled: the box is unticked again and saving
    // stays off.
    m_csvPath = m_saveDialog(this, "Save Results To CSV", proposed, "CSV(*.csv)");
    if (!m_csvPath.isEmpty()) {
        m_saveCsv = true;
    } else {
        const QSignalBlocker blocker(ui->cBox_recvSaveCSV);
        ui->cBox_recvSaveCSV->setChecked(false);
    }
}

// ---- log and status bar ----

void MainWindow::writeDataTextEditUI(QString data)
{
    // Lines are just collected here; showPending writes them together, however many have come by
    // then.
    m_log->add(data);
    askToShow();
}

// Keeps the latest text of each counter. Three sends before the next showing set the label once,
// to the third count.
void MainWindow::writeDataStatusLabel(QString data, QString type)
{
    if (type == "send")
        m_shownSendCount = data;
    else if (type == "recv")
        m_shownRecvCount = data;
    askToShow();
}

void MainWindow::askToShow()
{
    if (m_showAsked)
        return;
    // Further requests fold into the call already queued, so a hundred lines in one turn cost one
    // edit of the log. The flag needs no lock, being used on the GUI thread alone.
    m_showAsked = true;
    QMetaObject::invokeMethod(this, &MainWindow::showPending, Qt::QueuedConnection);
}

void MainWindow::showPending()
{
    // The lines and counters that came since the last time, in one edit of the log: the counters never run ahead
    // of the lines they count.
    m_showAsked = false;
    m_log->flush();
    // A null string marks a counter without news. The exchange puts it back to null, so the label
    // is not set again until the next count.
    if (!m_shownSendCount.isNull())
        m_sendLabel->setText(std::exchange(m_shownSendCount, QString()));
    if (!m_shownRecvCount.isNull())
        m_recvLabel->setText(std::exchange(m_shownRecvCount, QString()));
}

void MainWindow::appendLogLine(const QString& line)
{
    // Added behind the lines still waiting and then shown with them at once, so the order holds
    // without a trip through the event loop.
    m_log->add(line);
    showPending();
}

// GUI thread only; the listener calls reach it through m_handOver.post.
void MainWindow::appendConnectionLine(const QString& message)
{
    appendLogLine(connectionLine(m_clock->now(StampFor::Display).wall, message));
}

void MainWindow::resetCounters()
{
    m_sendCount = 0;
    m_recvCount = 0;
    // Texts still waiting are cleared too, or the next showPending would bring the old counts
    // back.
    m_shownRecvCount.clear();
    m_shownSendCount.clear();
    m_recvLabel->setText("RECV :0");
    m_sendLabel->setText("SEND :0");
}

void MainWindow::on_pBtn_downDelete_clicked()
{
    // Clearing fires textChanged, so the chain's send text becomes empty as well.
    ui->textEdit_send->clear();
}

void MainWindow::on_pBtn_upDelete_clicked()
{
    // Lines not shown yet are dropped first, or the next flush would write them into the emptied
    // log.
    m_log->drop();
    ui->textEdit->clear();
}

void MainWindow::TimeoutPrompt()
{
    // Modal for the whole program until closed, but without a nested event loop: the answers that keep arriving
    // are still handled, and each late one brings its own box.
    auto* box = new QMessageBox(QMessageBox::Information, "Trigger Probe", "Trigger timeout", QMessageBox::Yes);
    box->button(QMessageBox::Yes)->setText("Yes");
    // The box has no parent and nothing here keeps its pointer, so closing it is what deletes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}
