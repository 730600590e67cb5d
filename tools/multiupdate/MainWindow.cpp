// The window's construction, languages, settings file, close question and package selection.
#include "MainWindow.h"

#include "IPConfig.h"
#include "SerialWorker.h"
#include "ThreadPool.h"
#include "UpdateToolSettings.h"
#include "ui_MainWindow.h"
#include "upgrade/SshUpgradeClient.h"
#include "upgrade/UpgradeClock.h"

#include "lxtool/ToolSettings.h"

#include <lxviewercore/IDeviceManager.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoopLocker>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTranslator>

#include <cstring>

using namespace multiupdate;

namespace {
// A discovery whose device list never comes ends after this long; the cameras of the last list stay.
constexpr int kDiscoveryTimeoutMs = 10000;
// An address change takes a moment on the device before the rescan can find it there.
constexpr int kRescanDelayMs = 1000;
constexpr int kDeviceTypeColumn = 1;
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_networkWorker(std::make_unique<SerialWorker>())
{
    ui->setupUi(this);

    QTableWidget* table = ui->tableWidget;
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A device type (a model text of six parts) shows on one line, whole: its column takes what the longest one
    // needs, the others share the rest.
    table->horizontalHeader()->setSectionResizeMode(kDeviceTypeColumn, QHeaderView::ResizeToContents);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setMouseTracking(true);
    connect(table, &QTableWidget::entered, this, &MainWindow::ShowTooltip);

    // The package path is typed as well as chosen with Select: Update judges either (a read-only field let the
    // user type nothing and then asked for a file).
    ui->lineEdit->setMouseTracking(true);
    ui->mainToolBar->hide();
    ui->statusBar->hide();

    ipConfigDialog = std::make_unique<IPConfig>(nullptr);
    ipConfigDialog->hide();
    connect(ipConfigDialog.get(), &IPConfig::setDeviceIP, this, &MainWindow::onSetDeviceIP);

    appIcon = QIcon(QStringLiteral(":/Lx_Viewer.png"));
    setWindowIcon(appIcon);
    ipConfigDialog->applyIcon();

    m_discoveryTimeout.setSingleShot(true);
    m_discoveryTimeout.setInterval(kDiscoveryTimeoutMs);
    connect(&m_discoveryTimeout, &QTimer::timeout, this, &MainWindow::onDiscoveryTimeout);
    m_rescanTimer.setSingleShot(true);
    m_rescanTimer.setInterval(kRescanDelayMs);
    connect(&m_rescanTimer, &QTimer::timeout, this, [this] {
        setNetworkBusy(Busy::None);
        on_pushButton_scan_clicked();
    });

    progressTimer = new QTimer(this);
    connect(progressTimer, &QTimer::timeout, this, &MainWindow::on_updateProgress);
    threadPool = std::make_unique<ThreadPool>();
    m_clientFactory = [](const QString& password) -> std::unique_ptr<IUpgradeClient> {
        SshUpgradeClient::Settings settings;
        settings.password = password;
        return std::make_unique<SshUpgradeClient>(settings);
    };
    m_upgradeClock = std::make_shared<SteadyUpgradeClock>();

    applySettingsFile();
    initTableHeader();

    deviceManager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    qRegisterMetaType<QList<IDevice>>("QList<IDevice>");
    connect(deviceManager, &LxViewer::IDeviceManager::deviceListUpdate, this, &MainWindow::onDeviceListUpdate);
}

MainWindow::~MainWindow()
{
    // Every queued and running job runs to its end before anything it reports to goes: a reader cut in the middle
    // of a step could be left half updated. Each step has its own time-out, so a reader that stopped answering
    // holds this only for that long.
    threadPool.reset();
    progressTimer->stop();
    m_readerPassword.fill(QChar(u'\0'));
    // The network work may still report to the window: it ends before anything else goes.
    m_networkWorker.reset();
    m_discoveryTimeout.stop();
    m_rescanTimer.stop();
    ipConfigDialog.reset();
    delete currentTranslator;
    delete ui;
}

void MainWindow::applySettingsFile()
{
    const QString path = settingsFilePath();
    const StoredSettings stored = readSettings(path);
    if (stored.exists) {
        {
            const QSignalBlocker blocker(ui->comboBox_2);
            ui->comboBox_2->setCurrentIndex(stored.deviceDisplay);
        }
        ui->comboBox->setCurrentIndex(stored.language);
        on_comboBox_currentIndexChanged(stored.language);
        deviceDisplayIndex = stored.deviceDisplay;
        return;
    }
    {
        const QSignalBlocker blocker(ui->comboBox_2);
        ui->comboBox_2->setCurrentIndex(0);
    }
    deviceDisplayIndex = 0;
    on_comboBox_currentIndexChanged(1);
    createDefaultSettings(path);
}

void MainWindow::on_comboBox_currentIndexChanged(int index)
{
    ++m_languageSwitches;
    currentTranslator = lxtool::switchCatalogue(currentTranslator, index, languageCatalogues());
    const QSignalBlocker blocker(ui->comboBox);
    ui->comboBox->setCurrentIndex(index);
}

void MainWindow::setLanguageByArgument(const char* text)
{
    for (int index = 0; index < 3; ++index) {
        if (text && std::strcmp(text, QByteArray::number(index).constData()) == 0) {
            on_comboBox_currentIndexChanged(index);
            ui->comboBox->setCurrentIndex(index);
            return;
        }
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        const int language = ui->comboBox->currentIndex();
        const QSignalBlocker displayBlocker(ui->comboBox_2);
        const QSignalBlocker languageBlocker(ui->comboBox);
        ui->retranslateUi(this);
        ui->comboBox_2->setCurrentIndex(deviceDisplayIndex);
        ui->comboBox->setCurrentIndex(language);
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMessageBox box;
    box.setWindowIcon(appIcon);
    box.setWindowTitle(tr("Lx MultiUpdate Tool"));
    box.setText(tr("Do you want to close the current window"));
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setButtonText(QMessageBox::Ok, tr("OK"));
    box.setButtonText(QMessageBox::Cancel, tr("Cancel"));
    if (box.exec() != QMessageBox::Ok) {
        event->ignore();
        return;
    }
    writeSettings(settingsFilePath(), ui->comboBox_2->currentIndex(), ui->comboBox->currentIndex());
    // The window goes now; jobs queued or at work keep the program running until the last of them has ended.
    m_closing = true;
    event->accept();
}

void MainWindow::on_pushButton_selectBinFile_clicked()
{
    // Qt's file dialogs separate the patterns of one filter by blanks.
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Lx MultiUpdate Tool"), QCoreApplication::applicationDirPath(), QStringLiteral("*.xml *.bin"));
    if (!file.isEmpty())
        ui->lineEdit->setText(file);
}

void MainWindow::setActionButtonsEnabled(bool enabled)
{
    ui->pushButton_scan->setEnabled(enabled);
    ui->pushButton_selectBinFile->setEnabled(enabled);
    ui->pushButton_update->setEnabled(enabled);
}

void MainWindow::setNetworkBusy(Busy busy)
{
    m_busy = busy;
    const bool enabled = busy == Busy::None && !jobsRunning;
    ui->pushButton_scan->setEnabled(enabled);
    ui->pushButton_update->setEnabled(enabled);
    ui->comboBox_2->setEnabled(enabled);
}
