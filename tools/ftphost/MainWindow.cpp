/*
 * Lets the user set up, start and stop the FTP server, and keeps its image folders in order while
 * it runs. The constructor builds the form and timers and loads the settings file; starting checks
 * the fields, locks them, opens the server and starts the timers, and stopping undoes this. One
 * timer moves the server to a new day folder by closing it and reopening it after a pause, another
 * clears images on a worker thread. m_currentPath is the folder in use, m_running says that the
 * user wants the server up, and m_serverDown that a reopen failed.
 */
#include "MainWindow.h"

#include "FtpSettings.h"
#include "ImageFolderRules.h"
#include "ui_MainWindow.h"

#include <LxCommonGUI/LxInputRefusal.h>
#include <ftpserver/FtpServerApi.h>
#include <lxtool/PortTest.h>
#include <lxtool/ToolLog.h>
#include <lxtool/ToolSettings.h>
#include <lxtool/ToolWindowParts.h>
#include <qelplatform/Autostart.h>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTranslator>
#include <QtConcurrent>

#include <cstdio>

namespace {

const QStringList kCatalogues = {":/FtpServerWidget_en.qm", ":/FtpServerWidget_zh.qm", ":/FtpServerWidget_zh_S2T.qm"};
constexpr int kReopenDelayMs = 1000;
constexpr int kQuitDelayMs = 800;

// Shown when a start or a day change could not open the server.
const char* const kStartFailed = QT_TRANSLATE_NOOP("MainWindow", "The FTP server could not be started!");
// QT_TRANSLATE_NOOP only marks the text for the catalogues; tr() translates it when it is shown,
// so it follows a language switch.
const char* const kReopenFailed = QT_TRANSLATE_NOOP("MainWindow", "The FTP server could not be reopened; retrying.");

// Checks one button of a pair and unchecks the other without their signals.
void checkSilently(QAbstractButton* on, QAbstractButton* off)
{
    const bool onBlocked = on->blockSignals(true), offBlocked = off->blockSignals(true);
    off->setChecked(false);
    on->setChecked(true);
    // The earlier state is put back rather than cleared, so a button that the caller had already
    // blocked stays blocked.
    on->blockSignals(onBlocked);
    off->blockSignals(offBlocked);
}

} // namespace

QString MainWindow::configFolder()
{
    return lxtool::toolConfigFolder("FtpHostTool");
}

QString MainWindow::serverConfigPath()
{
    return configFolder() + "/FtpServerConfig.ini";
}

QString MainWindow::languageIniPath()
{
    return configFolder() + "/LxFtpHostTool.ini";
}

QString MainWindow::diagnosticFilePath()
{
    return configFolder() + "/ftplogdebug.txt";
}

// The clock, the creation time function and the exit start as the real ones and can be replaced
// through the setters. An automatic start is only queued here, so a replacement made right after
// construction still comes before it.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_clock([] { return QDateTime::currentDateTime(); }),
      m_creationTime(ftphost::fileCreationTime), m_exit([](int code) { QCoreApplication::exit(code); })
{
    // The generated setupUi creates the widgets used below and connects slots named
    // on_object_signal by their names. Renaming such a widget or slot therefore breaks the
    // connection without a compile error.
    ui->setupUi(this);
    // The empty top label carries the server's trouble line; it gets the row's height for it.
    ui->label_5->setMaximumHeight(ui->comboBox->minimumHeight());
    setFocusPolicy(Qt::StrongFocus);
    m_running = false;

    // The port takes 1 to 65535: port 0 is no port a reader can reach.
    // A port typed out of range stays as typed and refused, never cut to another port.
    LxViewer::takeWholeNumbers(ui->lineEdit_tcpPort, 1, 65535);
    // One or more printable ASCII characters other than the space.
    m_textValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[!-~]+$")), this);
    ui->lineEdit_userName->setValidator(m_textValidator);
    ui->lineEdit_password->setValidator(m_textValidator);
    // A button group is exclusive by default, so each pair switches within itself and leaves the
    // other pairs alone.
    m_autoRunGroup = new QButtonGroup(this);
    m_autoRunGroup->addButton(ui->rBtn_notEnable);
    m_autoRunGroup->addButton(ui->rBtn_enable);
    m_dateSaveGroup = new QButtonGroup(this);
    m_dateSaveGroup->addButton(ui->rBtn_dateNotEnable);
    m_dateSaveGroup->addButton(ui->rBtn_dateEnable);
    m_clearModeGroup = new QButtonGroup(this);
    m_clearModeGroup->addButton(ui->raBtn_byTimeClearImage);
    m_clearModeGroup->addButton(ui->raBtn_byNumClearImage);
    ui->pushButton_2->setEnabled(false);
    ui->ipaddr->addItems(lxtool::localIpv4Addresses());
    ui->ipaddr->setCurrentIndex(0);
    const ftphost::FtpServerSettings defaults = ftphost::defaultFtpServerSettings();
    ui->lineEdit_tcpPort->setText(defaults.port);
    ui->lineEdit_userName->setText(defaults.user);
    ui->lineEdit_password->setText(defaults.password);
    ui->lineEdit_accessPath->setText(defaults.access);
    // The timers take the access folder as the path in use, so they come after the field has its value.
    initTimers();
    // The path in use follows what the user types while the server is stopped.
    connect(ui->lineEdit_accessPath, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_currentPath = text; });
    // Besides giving the pause before a reopen, this timer marks a day change under way: dateSave
    // does nothing while it is active.
    m_reopenTimer = std::make_unique<QTimer>();
    m_reopenTimer->setSingleShot(true);
    connect(m_reopenTimer.get(), &QTimer::timeout, this, &MainWindow::reopenAfterDayChange);
    // The worker stores its report before its future finishes, so the report can be taken here.
    // The slot runs on the GUI thread, which is why the log lines and the signal come from here
    // and not from the worker.
    connect(&m_clearing, &QFutureWatcher<void>::finished, this, [this] {
        const ftphost::ClearingReport report = m_clearingReport.take().value_or(ftphost::ClearingReport{});
        for (const QString& line : report.log)
            qDebug().noquote() << line;
        emit clearingFinished(report);
    });

    const QIcon icon(":/Lx_Viewer.png");
    const lxtool::TrayParts tray = lxtool::makeTray(this, icon, "FtpServer");
    m_trayIcon = tray.icon;
    m_trayMenu = tray.menu;
    m_openWindowAction = tray.openWindow;
    m_exitAction = tray.exit;
    m_openWindowAction->setText(tr("Open window"));
    m_exitAction->setText(tr("Quit"));

    // Needs the tray to exist: a new translator brings a LanguageChange event, and changeEvent
    // then writes the tray's texts and tooltip.
    on_comboBox_currentIndexChanged(lxtool::LanguageIni(languageIniPath()).readOrCreate());

    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::on_activatedTrayIcon);
    connect(m_openWindowAction, &QAction::triggered, this, &MainWindow::on_openWindowAction);
    connect(m_exitAction, &QAction::triggered, this, &MainWindow::on_exitAction);

    // The order matters on a first run: autoStartRead writes the default file, and
    // loadServerConfig then fills the form from it. With autostart on, the first call also hides
    // the window and queues the start, which runs once the event loop does.
    autoStartRead();
    loadServerConfig();
    lxtool::writeLog("[MainWindow]:MainWindow ...");
}

MainWindow::~MainWindow()
{
    closeFtpServer();
    // The worker writes into m_clearingReport, a member of this window, so the window must not go
    // before it has finished.
    m_clearing.waitForFinished();
    // The timers go before the form, because their slots read its widgets.
    m_reopenTimer.reset();
    m_dateSaveTimer.reset();
    m_clearImageTimer.reset();
    m_createFolderTimer.reset();
    if (m_translator) {
        // The application must stop using the translator before it is deleted.
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
    delete ui;
}

void MainWindow::setLanguageByArgument(const QString& argument)
{
    // Only these three texts are taken; "3", "01" or an empty text leaves the language alone. An
    // accepted one is also stored, because the slot writes it to the language file.
    if (argument == "0" || argument == "1" || argument == "2")
        on_comboBox_currentIndexChanged(argument.toInt());
}

void MainWindow::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void MainWindow::setCreationTime(ftphost::CreationTime creationTime)
{
    m_creationTime = std::move(creationTime);
}

void MainWindow::setExitHandler(std::function<void(int)> exit)
{
    m_exit = std::move(exit);
}

QString MainWindow::today() const
{
    return ftphost::dayName(m_clock().date());
}

void MainWindow::initTimers()
{
    m_dateSaveTimer = std::make_unique<QTimer>();
    m_clearImageTimer = std::make_unique<QTimer>();
    m_createFolderTimer = std::make_unique<QTimer>();
    connect(m_dateSaveTimer.get(), &QTimer::timeout, this, &MainWindow::dateSave);
    connect(m_clearImageTimer.get(), &QTimer::timeout, this, &MainWindow::clearImage);
    connect(m_createFolderTimer.get(), &QTimer::timeout, this, &MainWindow::createFolder);
    // setText does not emit textEdited, so the path in use has to be copied from the field once by
    // hand.
    m_currentPath = ui->lineEdit_accessPath->text();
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
    m_exit(0);
}

void MainWindow::on_comboBox_currentIndexChanged(int index)
{
    m_translator = lxtool::switchCatalogue(m_translator, index, kCatalogues);
    // The slot is also called directly, by the constructor and by setLanguageByArgument, so the
    // box has to be brought in line. Without the block, setting the index would enter this slot
    // again.
    const bool blocked = ui->comboBox->blockSignals(true);
    ui->comboBox->setCurrentIndex(index);
    ui->comboBox->blockSignals(blocked);
    lxtool::LanguageIni(languageIniPath()).write(index);
}

void MainWindow::writeLanguage()
{
    lxtool::LanguageIni(languageIniPath()).write(ui->comboBox->currentIndex());
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange) {
        QMainWindow::changeEvent(event);
        return;
    }
    // The index is kept and put back with signals blocked, so renewing the box's texts cannot
    // count as another choice of language.
    const int index = ui->comboBox->currentIndex();
    const bool blocked = ui->comboBox->blockSignals(true);
    ui->retranslateUi(this);
    // retranslateUi writes the designer's texts again, so the texts that depend on the current
    // state are set anew after it: this label, the tray menu and the trouble line.
    ui->label_saveTimeNum->setText(ui->raBtn_byNumClearImage->isChecked() ? tr("Image Save Number")
                                                                          : tr("Image Save Time"));
    if (m_openWindowAction) {
        m_openWindowAction->setText(tr("Open window"));
        m_exitAction->setText(tr("Quit"));
    }
    showServerProblem(m_serverDown);
    ui->comboBox->setCurrentIndex(index);
    ui->comboBox->blockSignals(blocked);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    lxtool::answerCloseEvent(
        this, event,
        {"FtpServer", tr("Are you sure you want to exit the program?"), tr("Minimize"), tr("Confirm"), tr("Cancel")},
        [this] {
            saveServerConfig();
            writeLanguage();
            closeFtpServer();
            // The tray keeps the program alive without windows, so the end is said explicitly.
            m_exit(0);
        });
}

// --- Server control ----------------------------------------------------------------------------------------------

bool MainWindow::checkPortAvailability(const QByteArray& ip, const QByteArray& port)
{
    lxtool::writeLog("[MainWindow]:checkPortAvailability 1 ... ");
    return lxtool::checkPortAvailability(ip, port);
}

void MainWindow::on_pushButton_clicked()
{
    lxtool::writeLog("[MainWindow]: start 1 ftp ...");
    // The clearing keeps what the box holds: not the last number the typing passed through on its way to a refused
    // one.
    if (LxViewer::holdsRefusedInput({ui->spBox_daySum}))
        return;
    const QString ip = ui->ipaddr->currentText();
    const QString port = ui->lineEdit_tcpPort->text();
    const QString user = ui->lineEdit_userName->text();
    const QString password = ui->lineEdit_password->text();
    const QString access = ui->lineEdit_accessPath->text();

    if (!checkPortAvailability(ip.toUtf8(), port.toUtf8())) {
        QMessageBox box(QMessageBox::Information, QString(), tr("Port already in use!"), QMessageBox::Ok, this);
        box.button(QMessageBox::Ok)->setText(tr("ok"));
        box.exec();
        return;
    }
    bool portOk = false;
    // toInt clears portOk for a text such as "21x", and the range check below refuses 0 and 65536,
    // which do convert.
    const int portNumber = port.toInt(&portOk);
    const bool portBad = port.isEmpty() || !portOk || portNumber < 1 || portNumber > 65535;
    if (portBad || access.isEmpty() || user.isEmpty() || password.isEmpty()) {
        const bool accessExists = QFileInfo(access).isDir();
        qDebug() << "[MainWindow]:on_pushButton_clicked() start status:" << port.isEmpty() << access.isEmpty()
                 << accessExists << user.isEmpty() << password.isEmpty();
        // Truncating keeps only the latest refused start in the file. The password is written as
        // asterisks or as nothing, enough to see whether one was given.
        QFile diagnostic(diagnosticFilePath());
        if (diagnostic.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            diagnostic.write(QString("%1, %2, %3, %4, %5")
                                 .arg(port, access, accessExists ? "1" : "0", user, password.isEmpty() ? "" : "***")
                                 .toUtf8());
        }
        // Each refused field by its caption, with the reason, under the box's own words.
        QStringList refused;
        if (portBad)
            refused << ui->label->text() + QLatin1Char(' ') +
                           LxViewer::numberRefusalReason(QStringLiteral("1"), QStringLiteral("65535"), -1);
        if (user.isEmpty())
            refused << ui->label_2->text() + QLatin1Char(' ') + tr("Enter a user name.");
        if (password.isEmpty())
            refused << ui->label_3->text() + QLatin1Char(' ') + tr("Enter a password.");
        if (access.isEmpty())
            refused << ui->label_11->text() + QLatin1Char(' ') + tr("Choose the folder that the server shares.");
        QMessageBox box(QMessageBox::Information, QString(), tr("Some parameter error!"), QMessageBox::Ok, this);
        box.setInformativeText(refused.join(QLatin1Char('\n')));
        box.button(QMessageBox::Ok)->setText(tr("Confirm"));
        box.exec();
        return;
    }

    // The form is locked before the server opens, so the failure branch below has to unlock it
    // again before it returns.
    lockSettings();
    // The pointers come from temporary byte arrays that live until this call has returned, so they
    // are valid during the call only.
    const int result = openFtpServer(ip.toUtf8().constData(), port.toUtf8().constData(), user.toUtf8().constData(),
                                     password.toUtf8().constData(), access.toUtf8().constData());
    qDebug() << "[MainWindow]:on_pushButton_clicked() start ret1 : " << result << "  path:" << access;
    std::printf("%s%s%s%s\n", ip.toUtf8().constData(), port.toUtf8().constData(), user.toUtf8().constData(),
                access.toUtf8().constData());
    std::fflush(stdout);
    if (result < 0) {
        // A server that did not open is not shown as running.
        unlockSettings();
        QMessageBox box(QMessageBox::Warning, QString(), tr(kStartFailed), QMessageBox::Ok, this);
        box.button(QMessageBox::Ok)->setText(tr("Confirm"));
        box.exec();
        return;
    }
    // Set only after a successful open. dateSave and reopenAfterDayChange both ask m_running
    // before they touch the server.
    m_running = true;
    // With date saving on, the field holds the day folder, so from here on the path in use is that
    // day folder as well.
    m_currentPath = access;
    showServerProblem(false);
    // lockSettings leaves this pair out; it is locked here and freed again by the stop button. The
    // choice decides which of the two folder timers runs, so it must not change while one is
    // active.
    ui->rBtn_dateEnable->setEnabled(false);
    ui->rBtn_dateNotEnable->setEnabled(false);
    // With date saving the 5 second tick watches for a new day; without it the tick only makes
    // sure that the folder is still there.
    if (ui->rBtn_dateEnable->isChecked())
        m_dateSaveTimer->start(5000);
    else if (ui->rBtn_dateNotEnable->isChecked())
        m_createFolderTimer->start(5000);
    // The switch is read once, here. lockSettings has disabled it, so the choice holds until the
    // server is stopped.
    if (ui->widget_autoClearImage->getIsToggled())
        m_clearImageTimer->start(15000);
    if (!QFileInfo(access).isDir() && !QDir().mkpath(access))
        qDebug() << "[MainWindow]:on_pushButton_clicked() cannot create" << access;
    // Stores the values this start used and registers the autostart again, so the next automatic
    // start gets the same ones.
    if (ui->rBtn_enable->isChecked())
        on_checkBox_clicked(true);
    lxtool::writeLog("[MainWindow]: start 2 ftp ...");
}

void MainWindow::on_pushButton_2_clicked()
{
    lxtool::writeLog("[MainWindow]: stop 1 ftp ...");
    unlockSettings();
    closeFtpServer();
    m_running = false;
    // A stop during the pause of a day change must also drop the pending reopen; otherwise its
    // timer would still fire after the stop.
    m_reopenTimer->stop();
    showServerProblem(false);
    ui->rBtn_dateEnable->setEnabled(true);
    ui->rBtn_dateNotEnable->setEnabled(true);
    // The timers serve a running server only, and the next start chooses afresh which of them to
    // use.
    for (QTimer* timer : {m_dateSaveTimer.get(), m_clearImageTimer.get(), m_createFolderTimer.get()}) {
        if (timer->isActive())
            timer->stop();
    }
    lxtool::writeLog("[MainWindow]: stop 2 ftp ...");
}

void MainWindow::on_pushButton_3_clicked()
{
    lxtool::writeLog("[MainWindow]: quit 1 ftp ...");
    if (m_running) {
        QMessageBox box(QMessageBox::Information, "FtpServer", tr("The server is running, sure you want to quit?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.button(QMessageBox::Yes)->setText(tr("Confirm"));
        box.button(QMessageBox::No)->setText(tr("Cancel"));
        box.setEscapeButton(QMessageBox::No);
        // Closing the box with Escape counts as No, and the server then goes on running.
        if (box.exec() == QMessageBox::Yes) {
            saveServerConfig();
            writeLanguage();
            closeFtpServer();
            m_running = false;
            // The exit is delayed by a timer and not by a sleep, so the event loop keeps working
            // for the 800 ms after the close. Without a running server the other branch leaves at
            // once.
            QTimer::singleShot(kQuitDelayMs, this, [this] { m_exit(0); });
        }
    } else {
        saveServerConfig();
        writeLanguage();
        closeFtpServer();
        m_exit(0);
    }
    lxtool::writeLog("[MainWindow]: quit 2 ftp ...");
}

void MainWindow::on_pushButton_4_clicked()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QString(), QDir::homePath(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    ui->lineEdit_accessPath->setText(folder);
    // setText emits no textEdited, so the connection that follows the user's typing does not see
    // this change.
    m_currentPath = folder;
}

void MainWindow::lockSettings()
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->ipaddr, ui->lineEdit_tcpPort, ui->lineEdit_userName, ui->lineEdit_password, ui->rBtn_notEnable,
             ui->rBtn_enable, ui->lineEdit_accessPath, ui->pushButton_4, ui->pushButton, ui->raBtn_byTimeClearImage,
             ui->raBtn_byNumClearImage, ui->spBox_daySum, ui->widget_autoClearImage})
        w->setEnabled(false);
    // Stop is enabled exactly when the start button is disabled; unlockSettings turns both round.
    ui->pushButton_2->setEnabled(true);
}

void MainWindow::unlockSettings()
{
    for (QWidget* w : std::initializer_list<QWidget*>{ui->ipaddr, ui->lineEdit_tcpPort, ui->lineEdit_userName,
                                                      ui->lineEdit_password, ui->rBtn_notEnable, ui->rBtn_enable})
        w->setEnabled(true);
    // With date saving on, the program chooses the folder itself, so the field and its browse
    // button stay locked even after a stop.
    const bool folderByHand = ui->rBtn_dateNotEnable->isChecked();
    ui->lineEdit_accessPath->setEnabled(folderByHand);
    ui->pushButton_4->setEnabled(folderByHand);
    ui->pushButton->setEnabled(true);
    ui->pushButton_2->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->raBtn_byTimeClearImage, ui->raBtn_byNumClearImage,
                                                      ui->spBox_daySum, ui->widget_autoClearImage})
        w->setEnabled(true);
}

void MainWindow::showServerProblem(bool problem)
{
    // The state is remembered for two users: changeEvent shows the line again in a new language,
    // and dateSave tries another reopen while it is set.
    m_serverDown = problem;
    ui->label_5->setText(problem ? tr(kReopenFailed) : QString());
    ui->label_5->setStyleSheet(problem ? "color: rgb(220, 60, 60);" : QString());
    m_trayIcon->setToolTip(problem ? "FtpServer: " + tr(kReopenFailed) : QString("FtpServer"));
}

// --- Settings file and auto start --------------------------------------------------------------------------------

void MainWindow::selectStoredAddress(const QString& ip)
{
    for (int i = 0; i < ui->ipaddr->count(); ++i) {
        if (ui->ipaddr->itemText(i) == ip) {
            ui->ipaddr->setCurrentIndex(i);
            return;
        }
    }
    // The stored address may be gone, for example after a network change. The loopback address is
    // then chosen, and if that is not listed either, the selection stays as it was.
    const int loopback = ui->ipaddr->findText("127.0.0.1");
    if (loopback >= 0)
        ui->ipaddr->setCurrentIndex(loopback);
}

void MainWindow::fillServerFields(const ftphost::FtpServerSettings& s)
{
    selectStoredAddress(s.ip);
    ui->lineEdit_tcpPort->setText(s.port);
    ui->lineEdit_userName->setText(s.user);
    ui->lineEdit_password->setText(s.password);
    ui->lineEdit_accessPath->setText(s.access);
}

void MainWindow::applyLoadedClearSettings(const QString& clearImage, const QString& imageSaveTime,
                                          const QString& autoClearImage)
{
    // Any other text, such as the "false" of the default file, leaves the buttons as they are.
    if (clearImage == "byTime") {
        ui->raBtn_byTimeClearImage->setChecked(true);
        // setChecked does not emit clicked, so the slot is called by hand to bring the labels in
        // line with the button.
        on_raBtn_byTimeClearImage_clicked(true);
    } else if (clearImage == "byNum") {
        ui->raBtn_byNumClearImage->setChecked(true);
        on_raBtn_byNumClearImage_clicked(true);
    }
    // "30" gives 30; an empty text gives 0, which the box then fits into its own range.
    ui->spBox_daySum->setValue(ftphost::imageSaveTimeValue(imageSaveTime));
    if (autoClearImage == "false")
        ui->widget_autoClearImage->setIsToggled(false);
    else if (autoClearImage == "true")
        ui->widget_autoClearImage->setIsToggled(true);
}

// Decides how the program appears: the window is shown unless the file says that the server starts
// by itself, in which case it goes to the tray.
void MainWindow::autoStartRead()
{
    ftphost::FtpServerSettings s;
    if (!ftphost::readFtpServerConfig(serverConfigPath(), s)) {
        ui->rBtn_notEnable->setChecked(true);
        ftphost::writeFtpServerConfig(serverConfigPath(), ftphost::defaultFtpServerSettings());
        show();
        return;
    }
    // Anything but exactly "true" counts as no automatic start, a missing key included.
    if (s.autoRun != "true") {
        show();
        return;
    }
    ui->rBtn_enable->setChecked(true);
    fillServerFields(s);
    if (s.dateSave == "false")
        ui->rBtn_dateNotEnable->setChecked(true);
    else if (s.dateSave == "true")
        ui->rBtn_dateEnable->setChecked(true);
    applyLoadedClearSettings(s.clearImage, s.imageSaveTime, s.autoClearImage);
    // The start waits half a second without holding the GUI thread; the form is loaded meanwhile, so the
    // start locks it afterwards and nothing unlocks it while the server runs.
    QTimer::singleShot(500, this, [this] { on_pushButton_clicked(); });
    lxtool::hideToTray(this);
}

void MainWindow::loadServerConfig()
{
    ftphost::FtpServerSettings s;
    if (!ftphost::readFtpServerConfig(serverConfigPath(), s)) {
        ui->rBtn_notEnable->setChecked(true);
        ftphost::writeFtpServerConfig(serverConfigPath(), ftphost::defaultFtpServerSettings());
        return;
    }
    // Taken from the file directly, since filling the field below does not emit textEdited and
    // would leave the old path in use.
    m_currentPath = s.access;
    qDebug() << "########################## access : " << m_currentPath;
    ui->rBtn_enable->setChecked(true);
    fillServerFields(s);
    if (s.autoRun == "false")
        ui->rBtn_notEnable->setChecked(true);
    else if (s.autoRun == "true")
        ui->rBtn_enable->setChecked(true);
    // While the server runs the folder stays locked.
    if (s.dateSave == "false") {
        ui->rBtn_dateNotEnable->setChecked(true);
        ui->lineEdit_accessPath->setEnabled(!m_running);
        ui->pushButton_4->setEnabled(!m_running);
    } else if (s.dateSave == "true") {
        ui->rBtn_dateEnable->setChecked(true);
        ui->lineEdit_accessPath->setEnabled(false);
        ui->pushButton_4->setEnabled(false);
    }
    applyLoadedClearSettings(s.clearImage, s.imageSaveTime, s.autoClearImage);
}

// Gathers the form into the texts of the settings file. The path is needed only to look up the
// stored keep count when the box holds a refused number.
static ftphost::FtpServerSettings formSettings(const Ui::MainWindow* ui, const QString& path)
{
    ftphost::FtpServerSettings s;
    s.autoRun = ui->rBtn_enable->isChecked() ? "true" : "false";
    s.ip = ui->ipaddr->currentText();
    s.port = ui->lineEdit_tcpPort->text();
    s.user = ui->lineEdit_userName->text();
    s.password = ui->lineEdit_password->text();
    s.access = ui->lineEdit_accessPath->text();
    s.dateSave = ui->rBtn_dateEnable->isChecked() ? "true" : "false";
    // Without the number button checked the mode is stored as "byTime", even if neither button is.
    s.clearImage = ui->raBtn_byNumClearImage->isChecked() ? "byNum" : "byTime";
    s.imageSaveTime = QString::number(ui->spBox_daySum->value());
    // A keep count the box refuses is not stored: its value() is only the last number the typing passed through.
    // The file keeps the count it held.
    ftphost::FtpServerSettings stored;
    // If the file cannot be read either, the box's value is what gets stored.
    if (LxViewer::isInputRefused(ui->spBox_daySum) && ftphost::readFtpServerConfig(path, stored))
        s.imageSaveTime = stored.imageSaveTime;
    s.autoClearImage = ui->widget_autoClearImage->getIsToggled() ? "true" : "false";
    return s;
}

void MainWindow::saveServerConfig()
{
    // The argument is worked out before the write begins, so formSettings still reads the old file
    // when it needs the stored count.
    ftphost::writeFtpServerConfig(serverConfigPath(), formSettings(ui, serverConfigPath()));
}

void MainWindow::on_checkBox_clicked(bool checked)
{
    const std::string program = QCoreApplication::applicationName().toStdString();
    if (checked) {
        ftphost::FtpServerSettings s = formSettings(ui, serverConfigPath());
        // Set by hand so that the file says "true" whatever state the radio buttons are in at this
        // moment.
        s.autoRun = "true";
        ftphost::writeFtpServerConfig(serverConfigPath(), s);
        qelplatform::setAutostart(program, QCoreApplication::applicationFilePath().toStdString(),
                                  configFolder().toStdString());
    } else {
        // Turning autostart off empties the stored address, user, password and folder but leaves
        // the form as it is. A later saveServerConfig therefore writes the form's values back.
        ftphost::writeFtpServerConfig(serverConfigPath(), ftphost::blankedFtpServerSettings());
        qelplatform::removeAutostart(program);
    }
}

void MainWindow::on_rBtn_notEnable_clicked(bool)
{
    on_checkBox_clicked(false);
}

void MainWindow::on_rBtn_enable_clicked(bool)
{
    checkSilently(ui->rBtn_enable, ui->rBtn_notEnable);
    on_checkBox_clicked(true);
}

// --- Image folders -----------------------------------------------------------------------------------------------

void MainWindow::on_rBtn_dateEnable_clicked(bool checked)
{
    checkSilently(ui->rBtn_dateEnable, ui->rBtn_dateNotEnable);
    ui->lineEdit_accessPath->setEnabled(false);
    ui->pushButton_4->setEnabled(false);
    // A path that already ends in a date name is not given a second day folder.
    if (!checked || ftphost::isDateName(ftphost::lastPathComponent(m_currentPath)))
        return;
    const QString path = ftphost::pathWithDayFolder(m_currentPath, m_clock().date());
    // Only the field gets the day folder; m_currentPath keeps the folder without it. If /srv/in
    // was in use, switching date saving off again before a start puts /srv/in back into the field.
    ui->lineEdit_accessPath->setText(path);
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        qDebug() << "[MainWindow]:dateSave " << path << "create failed.";
}

void MainWindow::on_rBtn_dateNotEnable_clicked(bool checked)
{
    checkSilently(ui->rBtn_dateNotEnable, ui->rBtn_dateEnable);
    ui->lineEdit_accessPath->setEnabled(true);
    ui->pushButton_4->setEnabled(true);
    if (checked) {
        ui->lineEdit_accessPath->setText(m_currentPath);
        qDebug() << "[MainWindow]:on_rBtn_dateNotEnable_clicked ## ## m_currentPath :" << m_currentPath;
    }
}

void MainWindow::on_raBtn_byTimeClearImage_clicked(bool)
{
    ui->label_saveTimeNum->setText(tr("Image Save Time"));
    ui->label_daynum->setText(tr("Day"));
    ui->label_daynum->show();
}

void MainWindow::on_raBtn_byNumClearImage_clicked(bool)
{
    ui->label_saveTimeNum->setText(tr("Image Save Number"));
    // A number of images has no unit, so the word for days is hidden and shown again by the other
    // mode.
    ui->label_daynum->hide();
}

void MainWindow::on_widget_autoClearImage_checkedChanged(bool)
{
}

// Runs every 5 seconds while the server is up with date saving. It keeps the folder in place,
// moves the server when the day has changed, and otherwise retries a reopen that failed.
void MainWindow::dateSave()
{
    if (m_reopenTimer->isActive())
        return; // a day change is under way
    const QString field = ui->lineEdit_accessPath->text();
    if (!QFileInfo(field).isDir() && !QDir().mkpath(field))
        qDebug() << "[MainWindow]:dateSave " << m_currentPath << "create failed.";
    const QString dayName = today();
    // On a tick after midnight the last name is still yesterday's, so the two differ and the
    // change begins. Once m_currentPath ends in today's name the comparison stays equal until the
    // next midnight.
    if (ftphost::lastPathComponent(m_currentPath) != dayName && m_running) {
        m_currentPath = ftphost::nextDayFolder(m_currentPath, m_clock().date());
        qDebug() << "[MainWindow]:dateSave currentFolderName != folderName  m_currentPath " << m_currentPath;
        // The new folder is made before the server closes, so it is there by the time the reopen
        // serves it.
        if (!QFileInfo(m_currentPath).isDir() && !QDir().mkpath(m_currentPath))
            qDebug() << "[MainWindow]:dateSave " << m_currentPath << "create failed.";
        qDebug() << "[MainWindow]:dateSave  closeRet : " << closeFtpServer();
        // The pause before the reopen lets the readers' sessions go; the GUI thread is not held meanwhile.
        m_reopenTimer->start(kReopenDelayMs);
        return;
    }
    // After a failed reopen the path already carries today's name, so the branch above is not
    // taken again. This one repeats the attempt on each tick until the server opens.
    if (m_running && m_serverDown)
        reopenAfterDayChange();
}

void MainWindow::reopenAfterDayChange()
{
    // The user may have stopped the server during the pause.
    if (!m_running)
        return;
    // The address, port, user and password fields are locked while the server runs, so they still
    // hold what it was started with; only the folder is new.
    const int result =
        openFtpServer(ui->ipaddr->currentText().toUtf8().constData(), ui->lineEdit_tcpPort->text().toUtf8().constData(),
                      ui->lineEdit_userName->text().toUtf8().constData(),
                      ui->lineEdit_password->text().toUtf8().constData(), m_currentPath.toUtf8().constData());
    qDebug() << result << "  path :" << m_currentPath;
    // The field follows only now, so during the pause it still shows the previous day's folder.
    ui->lineEdit_accessPath->setText(m_currentPath);
    // m_running stays true after a failure, because the user still wants the server; that is what
    // lets dateSave try again.
    showServerProblem(result < 0);
    emit serverReopened(result);
}

void MainWindow::createFolder()
{
    // Brings back a folder that was deleted while the server runs without date saving.
    if (!QFileInfo(m_currentPath).isDir() && !QDir().mkpath(m_currentPath))
        qDebug() << "[MainWindow]:dateSave " << m_currentPath << "create failed.";
}

void MainWindow::clearImage()
{
    if (m_clearing.isRunning())
        return; // the last run is still walking; this tick is skipped
    if (!ui->raBtn_byTimeClearImage->isChecked() && !ui->raBtn_byNumClearImage->isChecked())
        return;
    ftphost::ClearingRequest request;
    // The folder in use, not the field: a field that can still be typed into must not choose what is deleted.
    request.servedFolder = m_currentPath;
    // Everything the worker needs is copied into the request here on the GUI thread, because
    // widgets must not be read from another thread.
    request.dateSaving = ui->rBtn_dateEnable->isChecked();
    request.byNumber = ui->raBtn_byNumClearImage->isChecked();
    request.keep = ui->spBox_daySum->value();
    request.now = m_clock();
    request.homeFolder = QDir::homePath();
    // The request and the creation time function are captured by value, so later changes in the
    // window do not reach a run under way. Only the report is a pointer to a member, and the
    // destructor waits for the worker because of it.
    m_clearing.setFuture(QtConcurrent::run([request, creationTime = m_creationTime, report = &m_clearingReport] {
        report->give(ftphost::runClearing(request, creationTime));
    }));
}
