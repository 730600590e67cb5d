#include "MainWindow.h"

#include "TriggerProbeRules.h"
#include "ui_MainWindow.h"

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
#include <QTimer>
#include <QtConcurrent>

using namespace QelBase;
using namespace triggerprobe;

namespace {

constexpr int kMaxLogBlocks = 20000;

QString enumName(const QMetaEnum& meta, int value)
{
    const char* key = meta.valueToKey(value);
    return key ? QString(key) : QString::number(value);
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()), m_clock(systemProbeClock()),
      m_saveDialog([](QWidget* owner, const QString& title, const QString& proposed, const QString& filter) {
          return qelgui::getSaveFileName(owner, title, proposed, filter);
      })
{
    ui->setupUi(this);
    ui->cBox_buad->setCurrentText("9600");
    ui->cBox_dataBits->setCurrentText("8");

    setWindowIcon(QIcon(":/pic/Lx_Viewer.png"));
    m_stopSendSymbols = "failed";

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
    ui->textEdit_send->setPlainText("start");
    const QRegularExpression digits("[0-9]+$");
    ui->lineEdit_intervalTime->setValidator(new QRegularExpressionValidator(digits, this));
    ui->lineEdit_circulateSendTime->setValidator(new QRegularExpressionValidator(digits, this));
    ui->lineEdit_timeout->setValidator(new QRegularExpressionValidator(digits, this));
    ui->lineEdit_stopSendSymbols->setValidator(new QRegularExpressionValidator(QRegularExpression("[a-zA-Z]+$"), this));

    ui->widget_tcp->show();
    ui->widget_serial->hide();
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

    connect(this, &MainWindow::writeDataLabel, this, &MainWindow::writeDataStatusLabel, Qt::QueuedConnection);
    ui->cBox_buad->setCurrentText("9600");

    ui->cBox_communicationType->addItems({"TCP Server", "TCP Client", "Serial Port"});
    ui->cBox_communicationType->setStyleSheet("QComboBox QAbstractItemView::item {height: 25px;}");
    ui->cBox_communicationType->setView(new QListView(ui->cBox_communicationType));
    ui->cBox_ip->setStyleSheet("QComboBox QAbstractItemView::item {height: 20px;}");
    ui->cBox_ip->setView(new QListView(ui->cBox_ip));

    m_sendTimer = new QTimer;
    connect(m_sendTimer, &QTimer::timeout, this, &MainWindow::intervalTimeoutSend);
    connect(this, &MainWindow::sendTimeoutInterval, this, &MainWindow::getTimeoutInterval, Qt::QueuedConnection);
    connect(this, &MainWindow::writeDataTextEdit, this, &MainWindow::writeDataTextEditUI, Qt::QueuedConnection);
    connect(this, &MainWindow::onTimeoutPrompt, this, &MainWindow::TimeoutPrompt, Qt::QueuedConnection);

    ui->textEdit->document()->setMaximumBlockCount(kMaxLogBlocks);

    // The settings column scrolls rather than squeezing its boxes below what their rows need, and the period
    // fields show four digits.
    const int digitsWidth = ui->lineEdit_timeout->fontMetrics().horizontalAdvance("0000") + 8;
    for (QLineEdit* field : {ui->lineEdit_intervalTime, ui->lineEdit_circulateSendTime, ui->lineEdit_timeout})
        field->setMinimumWidth(digitsWidth);
    for (QGroupBox* box : {ui->groupBox_2, ui->groupBox_3})
        box->setMinimumHeight(qMax(box->minimumHeight(), box->minimumSizeHint().height()));

    m_connectWatcher = new QFutureWatcher<int>(this);
    connect(m_connectWatcher, &QFutureWatcher<int>::finished, this,
            [this] { onClientConnected(m_connectWatcher->result()); });
}

MainWindow::~MainWindow()
{
    // Close the open channel first, so that no listener call can reach the window afterwards. Deleting a socket
    // object waits for a listener call in progress; a connection still being made is waited for.
    closeGeneration();
    m_connectWatcher->waitForFinished();
    if (m_tcpServer) {
        m_tcpServer->Close();
        delete m_tcpServer;
        m_tcpServer = nullptr;
    }
    if (m_tcpClient) {
        m_tcpClient->Close();
        delete m_tcpClient;
        m_tcpClient = nullptr;
    }
    if (m_serialPort) {
        m_serialPort->close();
        delete m_serialPort;
        m_serialPort = nullptr;
    }
    delete m_sendTimer;
}

void MainWindow::setClock(std::shared_ptr<const ProbeClock> clock)
{
    m_clock = std::move(clock);
}

void MainWindow::setSaveDialog(SaveDialog dialog)
{
    m_saveDialog = std::move(dialog);
}

quint64 MainWindow::openGeneration()
{
    m_liveGeneration.store(++m_lastGeneration);
    return m_lastGeneration;
}

void MainWindow::closeGeneration()
{
    m_liveGeneration.store(0);
}

// The work goes through a queue of our own under a mutex, and Qt's event only says that there is some: handed over
// inside Qt's event (a queued functor), it would be built on the network thread and run on the GUI thread with only
// Qt's own locking between the two.
void MainWindow::postToGui(quint64 generation, std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_postedMutex);
        m_posted.emplace_back(generation, std::move(work));
    }
    QMetaObject::invokeMethod(this, "runPosted", Qt::QueuedConnection);
}

void MainWindow::runPosted()
{
    std::deque<std::pair<quint64, std::function<void()>>> posted;
    {
        std::lock_guard<std::mutex> lock(m_postedMutex);
        posted.swap(m_posted);
    }
    for (const auto& [generation, work] : posted) {
        if (generation != 0 && generation == m_liveGeneration.load())
            work();
    }
}

// ---- channels ----

MainWindow::Channel MainWindow::currentChannel() const
{
    return static_cast<Channel>(ui->cBox_communicationType->currentIndex());
}

bool MainWindow::channelOpen() const
{
    switch (currentChannel()) {
    case Channel::TcpServer:
        return m_tcpServer != nullptr;
    case Channel::TcpClient:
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

void MainWindow::on_cBox_communicationType_currentIndexChanged(int index)
{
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

void MainWindow::TcpServerCommunication()
{
    if (m_tcpServer) {
        closeGeneration();
        setTcpControlsEnabled(true);
        m_clientIds.clear();
        m_clientId = 0;
        m_tcpServer->Close();
        delete m_tcpServer;
        m_tcpServer = nullptr;
        ui->pBtn_connect->setText("Connect");
        return;
    }
    const int port = ui->sBox_port->value();
    const QByteArray address = ui->cBox_ip->currentText().toUtf8();
    openGeneration();
    auto* server = new QelTcpServer(this, true);
    // Listens on exactly the address chosen ("0.0.0.0": every address).
    const int result = server->Create(port, address.constData(), false);
    if (result != 0) {
        closeGeneration();
        server->Close();
        delete server;
        ui->textEdit->append(QString("tcp server create failed !, fd: %1").arg(result));
        return;
    }
    m_tcpServer = server;
    setTcpControlsEnabled(false);
    ui->pBtn_connect->setText("Disconnect");
    appendConnectionLine("The service was created successfully.");
}

void MainWindow::TcpClientCommunication()
{
    if (m_connectWatcher->isRunning())
        return;
    if (m_tcpClient) {
        closeGeneration();
        setTcpControlsEnabled(true);
        m_tcpClient->Close();
        delete m_tcpClient;
        m_tcpClient = nullptr;
        m_clientConnected = false;
        ui->pBtn_connect->setText("Connect");
        return;
    }
    const QByteArray address = ui->cBox_ip->currentText().toUtf8();
    const int port = ui->sBox_port->value();
    openGeneration();
    m_tcpClient = new QelTcpClient(this, true);
    // The connection is made on a worker with a time-out: an unanswered connect must not freeze the window.
    setTcpControlsEnabled(false);
    ui->pBtn_connect->setEnabled(false);
    QelTcpClient* client = m_tcpClient;
    m_connectWatcher->setFuture(QtConcurrent::run(
        [client, address, port] { return client->Connect(address.constData(), port, kConnectTimeoutMs); }));
}

void MainWindow::onClientConnected(int result)
{
    ui->pBtn_connect->setEnabled(true);
    if (!m_tcpClient)
        return;
    if (result != 0) {
        closeGeneration();
        m_tcpClient->Close();
        delete m_tcpClient;
        m_tcpClient = nullptr;
        setTcpControlsEnabled(true);
        ui->textEdit->append(QString("tcp client connect failed !, fd: %1").arg(result));
    } else {
        m_clientConnected = true;
        ui->pBtn_connect->setText("Disconnect");
        appendConnectionLine("The client was connect successfully.");
    }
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
    setBaudRateByIndex(ui->cBox_buad->currentIndex() + 1);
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
        ui->textEdit->append("[MainWindow]:SerialPortCommunication serial port open failed !");
        m_serialPort->close();
        m_serialPort->deleteLater();
        m_serialPort = nullptr;
        ui->pBtn_connect->setText("Connect");
        return;
    }
    ui->pBtn_connect->setText("Disconnect");
    appendConnectionLine("The serial port was connect successfully.");
    setSerialControlsEnabled(false);
    connect(m_serialPort, &QSerialPort::readyRead, this, &MainWindow::serialReadyRead, Qt::UniqueConnection);
    // A line that goes away (an adapter pulled out) is closed like a click on Disconnect would, and said so.
    connect(m_serialPort, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::ResourceError || !m_serialPort)
            return;
        const QString reason = m_serialPort->errorString();
        qDebug().noquote() << "[MainWindow]:SerialPortCommunication resource error :" << reason;
        ui->cBox_communicationType->setEnabled(true);
        closeSerialPort();
        appendConnectionLine("The serial port was lost: " + reason);
    });
}

void MainWindow::closeSerialPort()
{
    m_serialPort->disconnect(this);
    m_serialPort->close();
    m_serialPort->deleteLater();
    m_serialPort = nullptr;
    ui->pBtn_connect->setText("Connect");
    setSerialControlsEnabled(true);
}

// ---- listener calls (network threads) ----

void MainWindow::OnClientConnect(QelTcpServer*, int clientId, const char* ip, int port)
{
    const QString address = QString::fromUtf8(ip ? ip : "");
    postToGui(m_liveGeneration.load(), [this, clientId, address, port] {
        m_clientIds.append(clientId);
        m_clientId = m_clientIds.first();
        appendConnectionLine(QString("Client ip: %1 ,port: %2").arg(address).arg(port));
        qDebug().noquote() << "[MainWindow]:OnClientConnect id :" << clientId << address << port;
    });
}

void MainWindow::OnClientClose(QelTcpServer*, int clientId, const char* ip, int port)
{
    const QString address = QString::fromUtf8(ip ? ip : "");
    postToGui(m_liveGeneration.load(), [this, clientId, address, port] {
        qDebug().noquote() << "[MainWindow]:OnClientClose id :" << clientId << address << port;
        appendConnectionLine(QString("Client closed ip: %1 ,port: %2").arg(address).arg(port));
    });
}

void MainWindow::OnClientRecv(QelTcpServer*, int, const char* data, int len)
{
    const ProbeStamp arrival = m_clock->now();
    const QByteArray bytes(data, len);
    postToGui(m_liveGeneration.load(), [this, bytes, arrival] { handleAnswer(Channel::TcpServer, bytes, arrival); });
}

void MainWindow::OnClose(QelTcpClient*)
{
    postToGui(m_liveGeneration.load(), [this] {
        qDebug().noquote() << "[MainWindow]:OnClose the peer closed the connection";
        appendConnectionLine("The server closed the connection.");
    });
}

void MainWindow::OnRecv(QelTcpClient*, const char* data, int len)
{
    const ProbeStamp arrival = m_clock->now();
    const QByteArray bytes(data, len);
    postToGui(m_liveGeneration.load(), [this, bytes, arrival] { handleAnswer(Channel::TcpClient, bytes, arrival); });
}

void MainWindow::serialReadyRead()
{
    if (!m_serialPort)
        return;
    const ProbeStamp arrival = m_clock->now();
    handleAnswer(Channel::Serial, m_serialPort->readAll(), arrival);
}

// ---- sending ----

int MainWindow::sendBytes(Channel channel, const QByteArray& bytes)
{
    switch (channel) {
    case Channel::TcpServer:
        return m_tcpServer ? m_tcpServer->Send(m_clientId, bytes.constData(), bytes.size()) : -2;
    case Channel::TcpClient:
        return m_tcpClient ? m_tcpClient->Send(bytes.constData(), bytes.size()) : -2;
    case Channel::Serial:
        return m_serialPort ? static_cast<int>(m_serialPort->write(bytes)) : -1;
    }
    return -1;
}

void MainWindow::countSend()
{
    ++m_sendCount;
    emit writeDataLabel(QString("SEND :%1").arg(m_sendCount), "send");
}

void MainWindow::logAnswerLine(Channel channel, const QString& line)
{
    if (channel == Channel::Serial)
        writeDataTextEditUI(line);
    else
        emit writeDataTextEdit(line);
}

void MainWindow::logSend(Channel channel, const ProbeStamp& stamp, int result, const QString& text)
{
    if (result < 0) {
        qDebug().noquote() << "[MainWindow]:send failed :" << result;
        logAnswerLine(channel, sendFailedLine(stamp.wall, result));
    } else {
        logAnswerLine(channel, sendLine(stamp.wall));
    }
    logAnswerLine(channel, sendTextLine(text));
}

void MainWindow::on_pBtn_send_clicked()
{
    if (ui->checkBox->isChecked())
        m_sendOnRecv = true;
    if (ui->checkBox_intervalTime->isChecked())
        m_intervalSend = true;
    if (!channelOpen())
        return;
    const Channel channel = currentChannel();
    const QString text = ui->textEdit_send->toPlainText();
    // Stamped before the bytes leave: a quick answer is stamped on the network thread, possibly before the send call
    // returns here, and must never come out earlier than its own send.
    const ProbeStamp stamp = m_clock->now();
    const int result = sendBytes(channel, text.toUtf8());
    countSend();
    int period = 0;
    if (m_circulateSend && readWholeNumber(ui->lineEdit_circulateSendTime->text(), period))
        m_sendTimer->start(period);
    m_sendStamp = stamp;
    m_sendTime = stamp.wall;
    logSend(channel, stamp, result, text);
}

void MainWindow::intervalTimeoutSend()
{
    if (!channelOpen())
        return;
    const Channel channel = currentChannel();
    const QString text = ui->textEdit_send->toPlainText();
    const ProbeStamp stamp = m_clock->now();
    const int result = sendBytes(channel, text.toUtf8());
    countSend();
    m_sendStamp = stamp;
    m_sendTime = stamp.wall;
    logSend(channel, stamp, result, text);
    if (m_intervalSend)
        m_sendTimer->stop();
}

void MainWindow::getTimeoutInterval(int msectime)
{
    m_sendTimer->start(msectime);
}

// ---- answers ----

void MainWindow::handleAnswer(Channel channel, const QByteArray& bytes, const ProbeStamp& arrival)
{
    const QString text = answerText(bytes, channel == Channel::Serial);
    m_recvTime = arrival.wall;
    const int elapsed = elapsedMs(m_sendStamp, arrival);
    if (!m_sendStamp.isNull())
        emit answerTimed(arrival.monotonicNs - m_sendStamp.monotonicNs);

    if (m_timeoutEnabled && elapsed > m_timeoutMs) {
        if (ui->pBtn_connect->text() == "Disconnect") {
            m_sendTimer->stop();
            m_sendOnRecv = false;
            m_intervalSend = false;
        }
        m_sendStamp = ProbeStamp();
        m_sendTime = QDateTime();
        emit onTimeoutPrompt();
    }

    logAnswerLine(channel, recvLine(arrival.wall, channel == Channel::TcpClient));
    logAnswerLine(channel, answerTextLine(text));
    logAnswerLine(channel, elapsedLine(elapsed));

    ++m_recvCount;
    emit writeDataLabel(QString("RECV :%1").arg(m_recvCount), "recv");

    const QString sendTimeBefore = m_sendTime.isNull() ? QString() : stampText(m_sendTime);
    const bool stop = text == m_stopSendSymbols;
    if (stop) {
        m_sendTimer->stop();
    } else {
        if (m_sendOnRecv) {
            const QString sendText = ui->textEdit_send->toPlainText();
            const ProbeStamp stamp = m_clock->now();
            const int result = sendBytes(channel, sendText.toUtf8());
            countSend();
            if (result >= 0) {
                m_sendStamp = stamp;
                m_sendTime = stamp.wall;
            }
            logSend(channel, stamp, result, sendText);
        }
        int interval = 0;
        if (m_intervalSend && readWholeNumber(ui->lineEdit_intervalTime->text(), interval))
            emit sendTimeoutInterval(interval);
    }

    if (m_saveCsv && !m_csvPath.isEmpty())
        saveRecvDataCSV(text, sendTimeBefore, stampText(arrival.wall), QString::number(elapsed));
}

void MainWindow::saveRecvDataCSV(const QString& text, const QString& sendTime, const QString& recvTime,
                                 const QString& elapsed)
{
    m_csvPath = resultFilePath(m_csvPath, m_clock->now().wall.date());
    QFile file(m_csvPath);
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
        if (box != chosen)
            box->setEnabled(!checked);
    }
    ui->lineEdit_intervalTime->setEnabled(!checked);
    ui->lineEdit_circulateSendTime->setEnabled(!checked);
}

void MainWindow::on_checkBox_clicked(bool checked)
{
    m_sendOnRecv = checked;
    lockOtherModes(ui->checkBox, checked);
}

void MainWindow::on_checkBox_intervalTime_clicked(bool checked)
{
    m_intervalSend = checked;
    lockOtherModes(ui->checkBox_intervalTime, checked);
    if (!checked)
        m_sendTimer->stop();
}

void MainWindow::on_checkBox_circulateSend_clicked(bool checked)
{
    m_circulateSend = checked;
    lockOtherModes(ui->checkBox_circulateSend, checked);
    if (!checked)
        m_sendTimer->stop();
}

void MainWindow::on_cBox_setTimeout_clicked(bool checked)
{
    m_timeoutEnabled = checked;
    ui->lineEdit_timeout->setEnabled(!checked);
    readWholeNumber(ui->lineEdit_timeout->text(), m_timeoutMs);
}

void MainWindow::on_checkBox_recvStopSymbols_clicked(bool checked)
{
    ui->lineEdit_stopSendSymbols->setEnabled(!checked);
    m_stopSendSymbols = ui->lineEdit_stopSendSymbols->text();
}

void MainWindow::on_cBox_recvSaveCSV_clicked(bool checked)
{
    if (!checked) {
        m_saveCsv = false;
        return;
    }
    const QString proposed = QCoreApplication::applicationDirPath() + "/recvResults_" +
                             m_clock->now().wall.date().toString("yyyy-MM-dd") + ".csv";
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
    ui->textEdit->append(data);
}

void MainWindow::writeDataStatusLabel(QString data, QString type)
{
    if (type == "send")
        m_sendLabel->setText(data);
    else if (type == "recv")
        m_recvLabel->setText(data);
}

void MainWindow::appendConnectionLine(const QString& message)
{
    ui->textEdit->append(connectionLine(m_clock->now().wall, message));
}

void MainWindow::resetCounters()
{
    m_sendCount = 0;
    m_recvCount = 0;
    m_recvLabel->setText("RECV :0");
    m_sendLabel->setText("SEND :0");
}

void MainWindow::on_pBtn_downDelete_clicked()
{
    ui->textEdit_send->clear();
}

void MainWindow::on_pBtn_upDelete_clicked()
{
    ui->textEdit->clear();
}

void MainWindow::TimeoutPrompt()
{
    // Modal for the whole program until closed, but without a nested event loop: the answers that keep arriving
    // are still handled, and each late one brings its own box.
    auto* box = new QMessageBox(QMessageBox::Information, "Trigger Probe", "Trigger timeout", QMessageBox::Yes);
    box->button(QMessageBox::Yes)->setText("Yes");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}
