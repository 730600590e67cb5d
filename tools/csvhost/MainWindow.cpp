#include "MainWindow.h"

#include "CsvElementParser.h"
#include "CsvFileWriter.h"
#include "CsvHostSettings.h"
#include "CsvPathPolicy.h"
#include "PeerPolicy.h"
#include "ui_MainWindow.h"

#include <QelLog.h>
#include <lxtool/PeerText.h>
#include <lxtool/PortTest.h>
#include <lxtool/ToolLog.h>
#include <lxtool/ToolSettings.h>
#include <lxtool/ToolWindowParts.h>
#include <qelplatform/Adapters.h>
#include <qelplatform/Autostart.h>
#include <qelplatform/DebugOutput.h>

#include <QCloseEvent>
#include <QDebug>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

const char* const kTitle = "Csv Host Tool";
const char* const kIcon = ":/pic/title_button.png";

const char* const kNewClient = QT_TRANSLATE_NOOP("MainWindow", "There are new client connections.");
const char* const kClientGone = QT_TRANSLATE_NOOP("MainWindow", "Client disconnects.");
const char* const kOpenFailed = QT_TRANSLATE_NOOP(
    "MainWindow", "The target file failed to open, please check whether the file is occupied by other programs.");
const char* const kCreated = QT_TRANSLATE_NOOP("MainWindow", "The service was created successfully.");
const char* const kShutDown = QT_TRANSLATE_NOOP("MainWindow", "The service was shut down successfully.");
const char* const kNotLocal =
    QT_TRANSLATE_NOOP("MainWindow", "A connection from %1 was refused: it does not come from a local network.");
const char* const kTooMany =
    QT_TRANSLATE_NOOP("MainWindow", "A connection from %1 was refused: %2 readers are connected already.");
const char* const kOverflow = QT_TRANSLATE_NOOP(
    "MainWindow", "A reader sent more than 1 MiB without completing an element and was disconnected.");
const char* const kPathRefused =
    QT_TRANSLATE_NOOP("MainWindow", "The CSV folder \"%1\" lies outside %2; the rows go to %3.");
const char* const kPathTooDeep =
    QT_TRANSLATE_NOOP("MainWindow", "The CSV folder \"%1\" has more than %2 levels or %3 bytes; the rows go to %4.");
const char* const kAddressFull = QT_TRANSLATE_NOOP(
    "MainWindow", "A connection from %1 was refused: %2 connections from that address are open already.");
const char* const kNoThread =
    QT_TRANSLATE_NOOP("MainWindow", "A connection from %1 was refused: the system has no thread left to serve it.");
const char* const kOverdue =
    QT_TRANSLATE_NOOP("MainWindow", "A connection from %1 completed no element within %2 s and was closed.");
const char* const kStaysMidElement =
    QT_TRANSLATE_NOOP("MainWindow", "A connection from %1 stayed in the middle of an element for %2 s and was closed.");
const char* const kAddressShareFull = QT_TRANSLATE_NOOP(
    "MainWindow", "A connection from %1 was refused: with %2 of the %3 places taken, one address may hold %4.");
const char* const kGaveWay = QT_TRANSLATE_NOOP(
    "MainWindow", "A connection from %1, silent for %2 s, was closed to make room for a connection from %3.");
const char* const kSurplusGaveWay =
    QT_TRANSLATE_NOOP("MainWindow", "A connection from %1, one of %2 from that address, was closed in the middle of an "
                                    "element to make room for a connection from %3.");
const char* const kUnreadable = QT_TRANSLATE_NOOP("MainWindow", "Results that could not be read were not written: %1.");

// The keys of the readers' result records that have a column heading of their own.
const char* const kHeaderKeys[] = {
    QT_TRANSLATE_NOOP("MainWindow", "DectionResult"),
    QT_TRANSLATE_NOOP("MainWindow", "CodeString"),
    QT_TRANSLATE_NOOP("MainWindow", "CodeType"),
    QT_TRANSLATE_NOOP("MainWindow", "CodeLength"),
    QT_TRANSLATE_NOOP("MainWindow", "PPM"),
    QT_TRANSLATE_NOOP("MainWindow", "QualityGrade"),
    QT_TRANSLATE_NOOP("MainWindow", "DectionTimestamp"),
    QT_TRANSLATE_NOOP("MainWindow", "TriggerTimestamp"),
    QT_TRANSLATE_NOOP("MainWindow", "TriggerNumber"),
    QT_TRANSLATE_NOOP("MainWindow", "ImageNumber"),
    QT_TRANSLATE_NOOP("MainWindow", "ROINumber"),
    QT_TRANSLATE_NOOP("MainWindow", "ParamGroupNumber"),
    QT_TRANSLATE_NOOP("MainWindow", "AcquisitionElapsedTime"),
    QT_TRANSLATE_NOOP("MainWindow", "DetectElapsedTime"),
    QT_TRANSLATE_NOOP("MainWindow", "DecodingElapsedTime"),
    QT_TRANSLATE_NOOP("MainWindow", "DecodingScore"),
};

QString translated(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// The key of each heading in every language of the tool: a file keeps the header rows it was given in any of them.
QMap<QString, QString> headingKeysOfEveryLanguage()
{
    QMap<QString, QString> keys;
    for (const QString& catalogue : csvhost::catalogues()) {
        QTranslator translator;
        const bool loaded = translator.load(catalogue);
        for (const char* key : kHeaderKeys) {
            const QString heading = loaded ? translator.translate("MainWindow", key) : QString();
            keys.insert(heading.isEmpty() ? QString::fromLatin1(key) : heading, QString::fromLatin1(key));
        }
    }
    return keys;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_clock([] { return QDate::currentDate(); }),
      m_exit([](int code) { QCoreApplication::exit(code); })
{
    ui->setupUi(this);
    lxtool::boundLogView(ui->textBrowser);
    logFeed = std::make_unique<lxtool::LogViewFeed>(ui->textBrowser);
    tableTimer = new QTimer(this);
    tableTimer->setSingleShot(true);
    tableTimer->setInterval(lxtool::kLogViewBatchMs);
    connect(tableTimer, &QTimer::timeout, this, &MainWindow::updateClientTable);
    lxtool::writeLog("[MainWindow]:MainWindow start ... ");
    initAdapterList();

    connect(ui->pushButton_close, &QPushButton::clicked, this, &MainWindow::on_pushButton_clicked);
    showState(false);

    clientModel = new QStandardItemModel(0, 3, this);
    setClientTableHeadings();
    ui->treeView->setModel(clientModel);
    ui->treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->treeView->setColumnWidth(0, 130);
    ui->treeView->setColumnWidth(1, 130);
    ui->treeView->setRootIsDecorated(false); // a flat list of readers

    on_comboBox_activated(lxtool::LanguageIni(csvhost::languageIniPath()).readOrCreate());

    const QIcon icon(kIcon);
    setWindowIcon(icon);
    setWindowTitle(kTitle);
    const lxtool::TrayParts tray = lxtool::makeTray(this, icon, kTitle);
    trayIcon = tray.icon;
    trayMenu = tray.menu;
    openWindowAction = tray.openWindow;
    quitAction = tray.exit;
    openWindowAction->setText(tr("Open window"));
    quitAction->setText(tr("Quit"));
    connect(trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::on_activatedTrayIcon);
    connect(openWindowAction, &QAction::triggered, this, &MainWindow::on_openWindowAction);
    connect(quitAction, &QAction::triggered, this, &MainWindow::on_exitAction);

    // The server's threads use both as soon as it listens.
    connect(this, &MainWindow::parseDeviceInformation, this, &MainWindow::onParseDeviceInformation,
            Qt::QueuedConnection);
    connect(this, &MainWindow::apppendTextBrowser, this, &MainWindow::onApppendTextBrowser, Qt::QueuedConnection);
    connect(this, &MainWindow::clientsChanged, this, &MainWindow::scheduleClientTable, Qt::QueuedConnection);
    connect(this, &MainWindow::folderRefused, this, &MainWindow::onFolderRefused, Qt::QueuedConnection);
    fillHeaderNames();
    idleTimer = new QTimer(this);
    connect(idleTimer, &QTimer::timeout, this, &MainWindow::closeOverdueClients);
    setElementTimeout(m_elementTimeout);

    autoStartRead();
    lxtool::writeLog("[MainWindow]:MainWindow end ... ");
}

MainWindow::~MainWindow()
{
    stopServer();
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    delete ui;
}

void MainWindow::setLanguageByArgument(const QString& argument)
{
    if (argument == "0" || argument == "1" || argument == "2")
        on_comboBox_activated(argument.toInt());
}

void MainWindow::setElementTimeout(std::chrono::milliseconds timeout)
{
    m_elementTimeout = timeout;
    // Looked at a few times per time-out, and at least once a second: overdue connections go soon after it passes.
    const qint64 period = std::clamp<qint64>(timeout.count() / 4, 20, 1000);
    idleTimer->setInterval(static_cast<int>(period));
}

bool MainWindow::isRunning()
{
    std::lock_guard<std::recursive_mutex> lock(clientMutex);
    return tcpServer != nullptr;
}

QList<CsvClientConfig> MainWindow::registeredClients()
{
    std::lock_guard<std::recursive_mutex> lock(clientMutex);
    return clientConfigs;
}

int MainWindow::connectedClients()
{
    std::lock_guard<std::recursive_mutex> lock(clientMutex);
    return clientIds.size();
}

// --- Tray, language, closing -------------------------------------------------------------------------------------

void MainWindow::on_activatedTrayIcon(QSystemTrayIcon::ActivationReason reason)
{
    if (lxtool::opensWindow(reason))
        lxtool::showFromTray(this);
}

void MainWindow::on_openWindowAction()
{
    lxtool::showFromTray(this);
}

void MainWindow::on_exitAction()
{
    // No handler may reach the window once the event loop has ended.
    stopServer();
    m_exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    lxtool::answerCloseEvent(
        this, event,
        {kTitle, tr("Are you sure you want to exit the program?"), tr("Minimize"), tr("Confirm"), tr("Cancel")},
        [this] {
            lxtool::LanguageIni(csvhost::languageIniPath()).write(ui->comboBox->currentIndex());
            stopServer();
            // The tray keeps the program alive without windows, so the end is said explicitly.
            m_exit(0);
        });
}

void MainWindow::on_comboBox_activated(int index)
{
    translator = lxtool::switchCatalogue(translator, index, csvhost::catalogues());
    const bool blocked = ui->comboBox->blockSignals(true);
    ui->comboBox->setCurrentIndex(index >= 0 && index < ui->comboBox->count() ? index : -1);
    ui->comboBox->blockSignals(blocked);
    lxtool::LanguageIni(csvhost::languageIniPath()).write(ui->comboBox->currentIndex());
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        const int index = ui->comboBox->currentIndex();
        const bool blocked = ui->comboBox->blockSignals(true);
        ui->retranslateUi(this);
        fillHeaderNames();
        ui->comboBox->setCurrentIndex(index);
        ui->comboBox->blockSignals(blocked);
        setClientTableHeadings();
        if (clientModel)
            updateClientTable(); // the reasons shown with refused folders
        if (openWindowAction) {
            openWindowAction->setText(tr("Open window"));
            quitAction->setText(tr("Quit"));
        }
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::fillHeaderNames()
{
    // The CSV writers read the headings on the server's threads.
    std::lock_guard<std::recursive_mutex> lock(clientMutex);
    headerNames.clear();
    for (const char* key : kHeaderKeys)
        headerNames.insert(key, translated(key));
    if (headingKeys.isEmpty())
        headingKeys = headingKeysOfEveryLanguage();
    csvHeadings = csvhost::CsvHeadings(headerNames, headingKeys);
}

void MainWindow::setClientTableHeadings()
{
    clientModel->setHorizontalHeaderLabels({QCoreApplication::translate("QObject", "IP Address"),
                                            QCoreApplication::translate("QObject", "Serial Number"),
                                            QCoreApplication::translate("QObject", "CSV file path")});
}

void MainWindow::on_pushButton_2_clicked()
{
    logFeed->clear();
}

QString MainWindow::logLine(const QString& message)
{
    return '[' + QTime::currentTime().toString("hh:mm:ss") + ']' + message;
}

QString MainWindow::logLine(const QString& message, const QString& serialNumber)
{
    return logLine(message) + '(' + lxtool::peerText(serialNumber) + ')';
}

void MainWindow::onApppendTextBrowser(QString line)
{
    logFeed->append(line);
}

void MainWindow::showWaitingLines()
{
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); // the lines queued from the network threads
    logFeed->flush();
    if (tableTimer->isActive())
        updateClientTable();
}

void MainWindow::showLineNow(const QString& line)
{
    logFeed->append(line);
    logFeed->flush();
}

void MainWindow::scheduleClientTable()
{
    if (!tableTimer->isActive())
        tableTimer->start();
}

// --- Server control and settings ---------------------------------------------------------------------------------

void MainWindow::initAdapterList()
{
    ui->comboBox_2->addItems(lxtool::localIpv4Addresses());
}

bool MainWindow::checkPortAvailability(const std::string& host, std::string port)
{
    return lxtool::checkPortAvailability(QByteArray::fromStdString(host), QByteArray::fromStdString(port));
}

void MainWindow::showState(bool running)
{
    ui->pushButton->setVisible(!running);
    ui->pushButton_close->setVisible(running);
    ui->label->setStyleSheet(running ? "border-image: url(:/pic/openstate.png);"
                                     : "border-image: url(:/pic/closestate.png);");
}

void MainWindow::on_pushButton_clicked()
{
    lxtool::writeLog("[MainWindow]:on_pushButton_clicked  start open server ... ");
    if (isRunning()) {
        stopServer();
        showState(false);
        showLineNow(logLine(translated(kShutDown)));
    } else if (!startServer()) {
        return; // the port is in use: the message box said so, and that is all
    }
    updateClientTable();
    lxtool::writeLog("[MainWindow]:on_pushButton_clicked 2 start open server ... ");
}

bool MainWindow::startServer()
{
    const QString host = ui->comboBox_2->currentText();
    if (!checkPortAvailability(host.toStdString(), std::to_string(m_serverPort))) {
        QMessageBox box(QMessageBox::Information, QString(), tr("Port already in use!"), QMessageBox::Ok);
        box.setWindowIcon(windowIcon());
        box.button(QMessageBox::Ok)->setText(tr("ok"));
        box.exec();
        return false;
    }
    csvhost::CsvHostSettings settings;
    if (!csvhost::readCsvConfig(csvhost::csvConfigPath(), settings))
        settings = csvhost::defaultCsvHostSettings();
    auto* server = new QelBase::QelTcpServer(this, true);
    server->SetConnectionLimits(csvhost::kServerConnectionLimit, csvhost::kMaxClientsPerAddress);
    server->SetRefusalListener(this);
    {
        std::lock_guard<std::recursive_mutex> lock(clientMutex);
        tcpServer = server;
        m_csvRoot = csvhost::effectiveCsvRoot(settings.csvRoot);
        m_fallbackFolder = csvhost::fallbackCsvFolder();
        m_makeRoot = m_csvRoot == csvhost::defaultCsvRoot();
    }
    // "127.0.0.1" stands for every local address; peers are checked as they connect. Any other address listens
    // alone.
    const QByteArray address = host.toUtf8();
    const int result = server->Create(m_serverPort, host == "127.0.0.1" ? nullptr : address.constData(), false);
    if (result != 0) {
        {
            std::lock_guard<std::recursive_mutex> lock(clientMutex);
            tcpServer = nullptr;
        }
        server->Close();
        delete server;
        qDebug() << "tcp server create failed !, fd:" << result;
        return true;
    }
    showState(true);
    idleTimer->start();
    showLineNow(logLine(translated(kCreated)));
    return true;
}

void MainWindow::stopServer()
{
    QelBase::QelTcpServer* server = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(clientMutex);
        server = tcpServer;
        tcpServer = nullptr;
        clientConfigs.clear();
        clientIds.clear();
        clientIps.clear();
        clientStreams.clear();
        outsideReported.clear();
    }
    if (idleTimer)
        idleTimer->stop();
    if (server) {
        server->Close();
        delete server; // waits for the handlers still running
    }
}

void MainWindow::autoStartRead()
{
    const QString path = csvhost::csvConfigPath();
    csvhost::CsvHostSettings settings;
    if (!csvhost::readCsvConfig(path, settings)) {
        ui->auto_checkBox->setChecked(false);
        csvhost::writeCsvConfig(path, csvhost::defaultCsvHostSettings());
        show();
        return;
    }
    if (settings.autoStart.compare("true", Qt::CaseInsensitive) != 0) {
        ui->auto_checkBox->setChecked(false);
        show();
        return;
    }
    ui->auto_checkBox->setChecked(true);
    int index = ui->comboBox_2->findText(settings.ip, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        for (int i = ui->comboBox_2->count() - 1; i >= 0 && index < 0; --i) {
            if (ui->comboBox_2->itemText(i) == "127.0.0.1")
                index = i;
        }
    }
    ui->comboBox_2->setCurrentIndex(index < 0 ? 0 : index);
    // Half a second's grace for the network at logon, without holding the GUI thread.
    QTimer::singleShot(500, this, [this] {
        if (!isRunning())
            on_pushButton_clicked();
    });
    lxtool::hideToTray(this);
}

void MainWindow::on_auto_checkBox_clicked(bool checked)
{
    const QString path = csvhost::csvConfigPath();
    csvhost::CsvHostSettings settings;
    if (!csvhost::readCsvConfig(path, settings))
        settings = csvhost::defaultCsvHostSettings();
    settings.autoStart = checked ? "true" : "false";
    settings.ip = checked ? ui->comboBox_2->currentText() : QString();
    csvhost::writeCsvConfig(path, settings);
    const std::string program = QCoreApplication::applicationName().toStdString();
    if (checked) {
        qelplatform::setAutostart(program, QCoreApplication::applicationFilePath().toStdString(),
                                  csvhost::configFolder().toStdString());
    } else {
        qelplatform::removeAutostart(program);
    }
}

void MainWindow::updateClientTable()
{
    tableTimer->stop(); // what it was to show is shown
    std::lock_guard<std::recursive_mutex> lock(clientMutex);
    clientModel->removeRows(0, clientModel->rowCount());
    const QDate today = m_clock();
    for (const CsvClientConfig& record : clientConfigs) {
        // Texts only: whatever a reader names, showing it touches no file.
        csvhost::CsvTarget target = csvhost::csvTarget(record, m_csvRoot, m_fallbackFolder, today);
        QString why = refusalText(target, record.csvParameter.csvFilePath);
        if (why.isEmpty() && outsideReported.count(record.clientId)) {
            // The folder led outside the root when it was opened: the rows go to the fallback folder.
            why = translated(kPathRefused).arg(shownFolder(target), target.base, m_fallbackFolder);
            target = csvhost::fallbackTarget(target, m_fallbackFolder);
        }
        auto* path = new QStandardItem(shownFile(target));
        if (!why.isEmpty()) {
            path->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
            path->setToolTip(why);
        }
        clientModel->appendRow({new QStandardItem(record.IP), new QStandardItem(lxtool::peerText(record.SN)), path});
    }
}

// --- Push protocol and client registry ---------------------------------------------------------------------------

void MainWindow::OnClientConnect(QelBase::QelTcpServer* server, int clientId, const char* ip, int)
{
    QString refusal;
    QString gaveWay;
    int leaving = 0;
    // Judged before the registry is taken: the other connects of a crowd need not wait for it.
    const bool local = csvhost::isLocalPeer(ip);
    {
        std::lock_guard<std::recursive_mutex> lock(clientMutex);
        if (server != tcpServer)
            return; // a server being stopped
        qelplatform::debugOutputF("[MainWindow]:OnClientConnect client connect info : %p %d %d %d",
                                  static_cast<void*>(server), clientId, int(clientIds.size()), int(clientIps.size()));
        // The server itself bounds the connections per address, and in all a little above the places
        // (OnClientRefused).
        const QString address = QString::fromUtf8(ip);
        int taken = clientIds.size();
        int share = csvhost::placesPerAddress(taken);
        int held = std::count(clientIps.cbegin(), clientIps.cend(), address);
        std::optional<std::set<int>> open; // all of clientIds, unless asked
        if (held >= share || taken >= csvhost::kMaxClients) {
            // A reader that closed its connection and came back at once must not be kept out by it, nor anyone by
            // connections whose readers have gone: their closes may not have been read or reported yet (a busy
            // machine), but they hold no place. Their rows and closes come as ever.
            open = server->GetOpenClients();
            taken = placesHeld(open);
            share = csvhost::placesPerAddress(taken);
            held = placesHeld(open, address);
        }
        if (!local) {
            refusal = translated(kNotLocal).arg(address);
        } else if (!clientIds.contains(clientId)) {
            if (held >= share) {
                refusal = translated(kAddressShareFull).arg(address).arg(taken).arg(csvhost::kMaxClients).arg(share);
            } else if (taken >= csvhost::kMaxClients) {
                // Places held by connections that wait for nothing, or that an address holds beyond its first, must
                // not keep a reader out.
                leaving = placeToGive(address, open);
                if (leaving == 0) {
                    refusal = translated(kTooMany).arg(address).arg(csvhost::kMaxClients);
                } else {
                    const ClientStream& stream = clientStreams.at(leaving);
                    const QString holder = clientIps.value(leaving);
                    const auto silent = m_now() - stream.lastHeard;
                    // The element it had begun is dropped with it; the rows of every element it sent whole are
                    // written all the same, those its socket still holds too (OnClientRecv).
                    const QString line =
                        stream.assembler.pendingSize() > 0
                            ? translated(kSurplusGaveWay)
                                  .arg(holder)
                                  .arg(std::count(clientIps.cbegin(), clientIps.cend(), holder))
                                  .arg(address)
                            : translated(kGaveWay)
                                  .arg(holder)
                                  .arg(std::chrono::duration_cast<std::chrono::seconds>(silent).count())
                                  .arg(address);
                    const QString serialNumber = recordOf(leaving).SN;
                    gaveWay = serialNumber.isEmpty() ? logLine(line) : logLine(line, serialNumber);
                    letGo(leaving);
                }
            }
            if (refusal.isEmpty()) {
                clientIds.append(clientId);
                clientIps.insert(clientId, address);
                clientStreams.emplace(clientId, ClientStream(m_now()));
            }
        }
    }
    // The registry has let it go. What its socket holds is read on its own thread, without holding up this one: the
    // rows a reader sent whole just before are not lost.
    if (leaving != 0) {
        server->CloseClientAfterRead(leaving, csvhost::kMaxUnreadOnGivingWay);
        emit apppendTextBrowser(gaveWay);
    }
    if (!refusal.isEmpty()) {
        server->CloseClient(clientId);
        emit apppendTextBrowser(logLine(refusal));
    }
}

int MainWindow::placesHeld(const std::optional<std::set<int>>& open, const QString& address) const
{
    int places = 0;
    for (auto it = clientIps.cbegin(); it != clientIps.cend(); ++it)
        places += (!open || open->count(it.key())) && (address.isNull() || it.value() == address);
    return places;
}

int MainWindow::placeToGive(const QString& newcomer, const std::optional<std::set<int>>& open) const
{
    QMap<QString, int> places;
    for (auto it = clientIps.cbegin(); it != clientIps.cend(); ++it) {
        if (!open || open->count(it.key()))
            ++places[it.value()];
    }
    const auto now = m_now();
    std::vector<csvhost::PlaceHolder> holders;
    for (const auto& [id, stream] : clientStreams) {
        if (stream.leaving || (open && !open->count(id)))
            continue;
        csvhost::PlaceHolder holder;
        holder.clientId = id;
        holder.addressPlaces = places.value(clientIps.value(id));
        holder.registered = recordOf(id).clientId == id;
        holder.midElement = stream.assembler.pendingSize() > 0;
        holder.silentMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - stream.lastHeard).count();
        holder.delivered = stream.delivered;
        holder.newcomers = clientIps.value(id) == newcomer;
        holders.push_back(holder);
    }
    return csvhost::givingWay(holders, places.value(newcomer), m_elementTimeout.count());
}

void MainWindow::OnClientRefused(QelBase::QelTcpServer* server, const char* ip, int, QelBase::QelTcpRefusal reason)
{
    {
        std::lock_guard<std::recursive_mutex> lock(clientMutex);
        if (server != tcpServer)
            return;
    }
    const QString address = QString::fromUtf8(ip ? ip : "");
    QString line;
    switch (reason) {
    case QelBase::QelTcpRefusal::ServerFull:
        line = translated(kTooMany).arg(address).arg(csvhost::kServerConnectionLimit);
        break;
    case QelBase::QelTcpRefusal::AddressFull:
        line = translated(kAddressFull).arg(address).arg(csvhost::kMaxClientsPerAddress);
        break;
    case QelBase::QelTcpRefusal::NoThread:
        line = translated(kNoThread).arg(address);
        break;
    }
    emit apppendTextBrowser(logLine(line));
}

void MainWindow::OnClientClose(QelBase::QelTcpServer* server, int clientId, const char*, int)
{
    std::lock_guard<std::recursive_mutex> lock(clientMutex);
    if (server != tcpServer)
        return;
    qelplatform::debugOutputF("[MainWindow]:OnClientClose client connect info : %p %d %d %d A client disconnects.",
                              static_cast<void*>(server), clientId, int(clientIds.size()), int(clientIps.size()));
    removeClient(clientId, true);
    clientStreams.erase(clientId); // one that gave way: its socket has been read
}

void MainWindow::removeClient(int clientId, bool announce)
{
    std::lock_guard<std::recursive_mutex> lock(clientMutex);
    if (!clientIds.contains(clientId))
        return;
    if (announce)
        emit apppendTextBrowser(logLine(translated(kClientGone), recordOf(clientId).SN));
    for (int i = 0; i < clientConfigs.size(); ++i) {
        if (clientConfigs[i].clientId == clientId) {
            clientConfigs.removeAt(i);
            break;
        }
    }
    clientIds.removeAll(clientId);
    clientIps.remove(clientId);
    clientStreams.erase(clientId);
    outsideReported.erase(clientId);
    emit clientsChanged();
}

void MainWindow::letGo(int clientId)
{
    std::lock_guard<std::recursive_mutex> lock(clientMutex);
    const CsvClientConfig record = recordOf(clientId);
    auto stream = clientStreams.extract(clientId);
    removeClient(clientId, false);
    if (stream.empty())
        return;
    stream.mapped().leaving = true;
    stream.mapped().record = record;
    clientStreams.insert(std::move(stream));
}

CsvClientConfig MainWindow::recordOf(int clientId) const
{
    for (const CsvClientConfig& record : clientConfigs) {
        if (record.clientId == clientId)
            return record;
    }
    return CsvClientConfig();
}

void MainWindow::OnClientRecv(QelBase::QelTcpServer* server, int clientId, const char* data, int len)
{
    // Lines for the debugger's eye only: what a reader sent goes into them cut, and nothing of them is made unless
    // the debug output is on.
    const bool debug = qelplatform::debugOutputEnabled();
    const QByteArray received = debug ? lxtool::peerText(QString::fromUtf8(data, len)).toUtf8() : QByteArray();
    std::vector<csvhost::CsvElement> elements;
    bool overflow = false;
    bool resultBegan = false; // a csvData element now waits for its end
    // The reader's record as the elements completed here find it. Their rows are written by it even when the
    // connection is closed meanwhile to make room or for its time: what a reader delivered whole is not lost. One
    // that gave way keeps the record it had.
    CsvClientConfig reader;
    {
        std::lock_guard<std::recursive_mutex> lock(clientMutex);
        if (server != tcpServer)
            return;
        if (debug) {
            qelplatform::debugOutputF("[MainWindow]:OnClientRecv client connect info : %p %d %d %d",
                                      static_cast<void*>(server), clientId, int(clientIds.size()),
                                      int(clientIps.size()));
            qelplatform::debugOutputF("[MainWindow]:OnClientRecv data: %s", received.constData());
        }
        const auto stream = clientStreams.find(clientId);
        if (stream == clientStreams.end())
            return; // refused, closed, or forgotten by a stop
        ClientStream& client = stream->second;
        reader = client.leaving ? client.record : recordOf(clientId);
        const auto now = m_now();
        client.lastHeard = now;
        overflow = !client.assembler.feed(data, len, elements);
        resultBegan = client.assembler.dataElementBegan();
        if (client.assembler.pendingSize() == 0) {
            client.owesElement = false; // between elements
        } else if (!client.owesElement || client.assembler.fedWholeElement()) {
            // An element began between elements, or came whole at a reader's pace: the time of the next runs from
            // now.
            client.owesElement = true;
            client.owedSince = now;
            client.completedWhileOwing = false;
        } else if (!elements.empty()) {
            // The end of one element and the start of the next: still in the middle of an element, its time runs on.
            client.completedWhileOwing = true;
        }
    }
    auto saySaving = [&](const QList<CsvRecord>& written, bool began) {
        if (debug && (!written.isEmpty() || began)) {
            qelplatform::OutputDebugString("csvData");
            qelplatform::debugOutputF("[MainWindow]:OnClientRecv csvData %s", received.constData());
        }
    };
    // Elements in stream order: a csvInfo registers before the rows that follow it are written.
    QList<CsvRecord> rows;
    int unreadable = 0;
    for (const csvhost::CsvElement& element : elements) {
        if (element.kind == csvhost::CsvElement::Kind::Info) {
            saySaving(rows, false);
            onSaveCsv(server, clientId, reader, rows);
            rows.clear();
            if (debug) {
                qelplatform::debugOutputF("[MainWindow]:OnClientRecv csvInfo %s",
                                          lxtool::peerText(element.text).toUtf8().constData());
            }
            reader = registerClient(server, clientId, element.text);
            continue;
        }
        CsvRecord record;
        // What a broken element held is no result: a row of it would put wrong values under the headings.
        if (csvhost::parseCsvData(element.text, record))
            rows << record;
        else
            ++unreadable;
    }
    saySaving(rows, resultBegan);
    onSaveCsv(server, clientId, reader, rows, resultBegan);
    QString serialNumber;
    if (unreadable > 0 || overflow) {
        std::lock_guard<std::recursive_mutex> lock(clientMutex);
        if (server != tcpServer)
            return;
        const auto stream = clientStreams.find(clientId);
        serialNumber =
            stream != clientStreams.end() && stream->second.leaving ? stream->second.record.SN : recordOf(clientId).SN;
        if (overflow) {
            removeClient(clientId, false);
            clientStreams.erase(clientId); // one that gave way reads no further either
        }
    }
    if (unreadable > 0) {
        QelLog::GetInstance()->debug("[MainWindow]:OnClientRecv %d unreadable csvData elements from client %d",
                                     unreadable, clientId);
        emit apppendTextBrowser(logLine(translated(kUnreadable).arg(unreadable), serialNumber));
    }
    if (overflow) {
        server->CloseClient(clientId);
        emit apppendTextBrowser(logLine(translated(kOverflow), serialNumber));
    }
}

void MainWindow::closeOverdueClients()
{
    QelBase::QelTcpServer* server = nullptr;
    std::vector<std::pair<int, QString>> overdue; // client id, the log line
    {
        std::lock_guard<std::recursive_mutex> lock(clientMutex);
        server = tcpServer;
        if (!server)
            return;
        const auto now = m_now();
        for (const auto& [clientId, stream] : clientStreams) {
            if (stream.leaving || !stream.owesElement || now - stream.owedSince < m_elementTimeout)
                continue;
            const QString line = translated(stream.completedWhileOwing ? kStaysMidElement : kOverdue)
                                     .arg(clientIps.value(clientId))
                                     .arg(std::chrono::duration<double>(m_elementTimeout).count());
            const QString serialNumber = recordOf(clientId).SN;
            overdue.emplace_back(clientId, serialNumber.isEmpty() ? logLine(line) : logLine(line, serialNumber));
        }
        for (const auto& entry : overdue)
            removeClient(entry.first, false);
    }
    // The registry has let them go: a handler that still runs for one of them finds nothing.
    for (const auto& [clientId, line] : overdue) {
        server->CloseClient(clientId);
        onApppendTextBrowser(line);
    }
}

bool MainWindow::mayMakeBase(const QString& base) const
{
    return base == m_fallbackFolder || (m_makeRoot && base == m_csvRoot);
}

CsvClientConfig MainWindow::registerClient(QelBase::QelTcpServer* server, int clientId, const QString& text)
{
    CsvClientConfig record;
    csvhost::parseCsvInfo(text, record);
    record.clientId = clientId;
    QString refusal;
    {
        std::lock_guard<std::recursive_mutex> lock(clientMutex);
        if (server != tcpServer || !clientIds.contains(clientId)) {
            // The rows after it still go by it; those a client that gave way still had in its socket too.
            const auto stream = clientStreams.find(clientId);
            if (server == tcpServer && stream != clientStreams.end() && stream->second.leaving) {
                record.IP = stream->second.record.IP;
                stream->second.record = record;
            }
            return record;
        }
        record.IP = clientIps.value(clientId);
        // A reader that introduces itself again replaces its own record.
        bool replaced = false;
        for (CsvClientConfig& existing : clientConfigs) {
            if (existing.clientId == clientId) {
                existing = record;
                replaced = true;
            }
        }
        if (!replaced)
            clientConfigs.append(record);
        outsideReported.erase(clientId);
        const csvhost::CsvTarget target = csvhost::csvTarget(record, m_csvRoot, m_fallbackFolder, m_clock());
        refusal = refusalText(target, record.csvParameter.csvFilePath);
    }
    emit parseDeviceInformation(clientId, record.SN);
    if (!refusal.isEmpty())
        emit folderRefused(logLine(refusal, record.SN));
    return record;
}

QString MainWindow::refusalText(const csvhost::CsvTarget& target, const QString& folder) const
{
    if (target.tooDeep) {
        // In one step: a "%1" in the reader's folder is its text, not a place for the numbers that follow.
        return translated(kPathTooDeep)
            .arg(lxtool::peerPath(folder), QString::number(csvhost::kMaxFolderDepth),
                 QString::number(csvhost::kMaxFolderBytes), target.base);
    }
    if (target.refused)
        return translated(kPathRefused).arg(lxtool::peerPath(folder), m_csvRoot, target.base);
    return {};
}

QString MainWindow::shownFolder(const csvhost::CsvTarget& target)
{
    return target.folder.isEmpty() ? target.base : target.base + '/' + lxtool::peerPath(target.folder.join('/'));
}

QString MainWindow::shownFile(const csvhost::CsvTarget& target)
{
    return target.base + '/' + lxtool::peerPath((target.folder + QStringList(target.fileName)).join('/'));
}

void MainWindow::onFolderRefused(QString line)
{
    onApppendTextBrowser(line);
    // Where the user looks for the reader's file, not only in the log: the status bar keeps the latest refusal,
    // the client table marks the reader's file.
    statusBar()->showMessage(line);
    statusBar()->setToolTip(line); // whole, where the bar cuts it
    scheduleClientTable();
}

void MainWindow::onParseDeviceInformation(int, QString data)
{
    onApppendTextBrowser(logLine(translated(kNewClient), data));
    scheduleClientTable();
}

void MainWindow::onSaveCsv(QelBase::QelTcpServer* server, int clientId, const CsvClientConfig& record,
                           const QList<CsvRecord>& records, bool resultBegan)
{
    if (records.isEmpty() && !resultBegan)
        return;
    const int thread = static_cast<int>(::gettid());
    const int process = static_cast<int>(::getpid());
    QelLog::GetInstance()->debug("[MainWindow]:onSaveCsv currentThreadId : %d, CurrentProcessId : %d", thread, process);
    csvhost::CsvTarget target;
    csvhost::CsvHeadings headings({});
    QString fallback;
    bool makeBase = false;
    QString serialNumber;
    {
        std::lock_guard<std::recursive_mutex> lock(clientMutex);
        if (server != tcpServer)
            return; // stopped meanwhile
        const auto stream = clientStreams.find(clientId);
        if (stream != clientStreams.end())
            stream->second.delivered = true;
        serialNumber = record.SN;
        target = csvhost::csvTarget(record, m_csvRoot, m_fallbackFolder, m_clock());
        headings = csvHeadings;
        fallback = m_fallbackFolder;
        makeBase = mayMakeBase(target.base);
    }
    QelLog::GetInstance()->debug("[MainWindow]:onSaveCsv file open status currentThreadId : %d, CurrentProcessId : %d",
                                 thread, process);
    QelLog::GetInstance()->debug("[MainWindow]:onSaveCsv file open status : %d", 0); // opened only below
    // The files of one reader are written on its own thread, outside the lock that serves the others.
    csvhost::CsvWriteResult result = csvhost::appendCsvRecords(target, makeBase, records, headings, &headerLedger);
    if (!result.opened && (result.outside || result.noBase) && target.base != fallback) {
        // Found only by opening: a link in the folder leads outside the root, or the root is gone.
        bool report = false;
        {
            std::lock_guard<std::recursive_mutex> lock(clientMutex);
            // A client closed meanwhile is not remembered: nothing would forget it.
            report = !clientIds.contains(clientId) || outsideReported.insert(clientId).second;
        }
        if (report) {
            emit folderRefused(
                logLine(translated(kPathRefused).arg(shownFolder(target), target.base, fallback), serialNumber));
        }
        target = csvhost::fallbackTarget(target, fallback);
        result = csvhost::appendCsvRecords(target, true, records, headings, &headerLedger);
    }
    if (result.opened) {
        if (!result.error.isEmpty())
            QelLog::GetInstance()->debug("[MainWindow]:onSaveCsv write error: %s", qPrintable(result.error));
        return;
    }
    qDebug() << "The target file failed to open, please check whether the file is occupied by other programs.";
    QelLog::GetInstance()->debug("[MainWindow]:onSaveCsv file is not open status currentThreadId : %d, "
                                 "CurrentProcessId : %d",
                                 thread, process);
    QelLog::GetInstance()->debug("[MainWindow]:onSaveCsv error string: %s", qPrintable(result.error));
    emit apppendTextBrowser(logLine(translated(kOpenFailed)));
}
