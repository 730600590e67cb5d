/*
 * Builds the import dialog and, on confirm, sends the matching images of a local folder to the
 * reader. The confirm slot first collects everything on the GUI thread: image size, free space,
 * address, file list, mode and password. It then hands all this to one task, which connects,
 * prepares the remote folder, uploads file by file and disconnects. A folder has to be chosen
 * first, since confirm is enabled only then, and the reader used is the one last given to
 * setIDevice.
 */
#include "devicepage/ImportImageWidget.h"

#include "devicepage/ImportPlan.h"
#include "devices/RunTaskWithTip.h"
#include "frame/DeviceInfoText.h"
#include "outside/QelSsh.h"

#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxRadioButton.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <memory>

using LxViewer::Singleton;

namespace {

// Used for the upload paths only. The two shell commands in onConfirmButtonClicked spell the same
// folder out again, so all three have to change together.
const char* const remoteFolder = "/root/LxDeviceImage";

} // namespace

ImportImageWidget::ImportImageWidget(QWidget* parent) : StandardWidget(tr("Import Image"), parent)
{
    QWidget* content = contentArea();
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(12, 12, 12, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(12);
    m_modeLabel = new QLabel(tr("Import Mode"), content);
    m_modeLabel->setFixedWidth(100);
    m_appendButton = new LxViewer::LxRadioButton(tr("Append"), content);
    m_appendButton->setObjectName(QStringLiteral("appendButton"));
    m_overwriteButton = new LxViewer::LxRadioButton(tr("Overwrite"), content);
    m_overwriteButton->setObjectName(QStringLiteral("overwriteButton"));
    // Append is the default, so images already on the reader are removed only after a deliberate
    // choice.
    m_appendButton->setChecked(true);
    auto* modes = new QHBoxLayout();
    modes->setSpacing(6);
    modes->addWidget(m_appendButton);
    modes->addWidget(m_overwriteButton);
    modes->addStretch(1);
    grid->addWidget(m_modeLabel, 0, 0);
    grid->addLayout(modes, 0, 1);

    m_imageLabel = new QLabel(tr("Import Image"), content);
    m_imageLabel->setFixedWidth(100);
    m_selectPathButton = new QPushButton(tr("Select Path"), content);
    m_selectPathButton->setObjectName(QStringLiteral("selectPathButton"));
    m_selectPathButton->setFixedHeight(28);
    // Takes the confirm button's style as it is at this moment; a later change of that button's
    // style does not reach this one.
    m_selectPathButton->setStyleSheet(confirmButton()->styleSheet());
    grid->addWidget(m_imageLabel, 1, 0);
    grid->addWidget(m_selectPathButton, 1, 1);

    // The reader's root password: asked for, never stored or written anywhere.
    m_passwordLabel = new QLabel(tr("Password"), content);
    m_passwordLabel->setFixedWidth(100);
    m_passwordEdit = new LxViewer::LxLineEdit(content);
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setFixedHeight(28);
    grid->addWidget(m_passwordLabel, 2, 0);
    grid->addWidget(m_passwordEdit, 2, 1);

    // Stays off until a folder is chosen, which is what keeps onConfirmButtonClicked from running
    // with an empty m_folder.
    confirmButton()->setEnabled(false);
    connect(m_selectPathButton, &QPushButton::clicked, this, &ImportImageWidget::onSelectPathButtonClicked);
    connect(confirmButton(), &QPushButton::clicked, this, &ImportImageWidget::onConfirmButtonClicked);
    connect(cancelButton(), &QPushButton::clicked, this, &ImportImageWidget::onCancelButtonClicked);
}

ImportImageWidget::~ImportImageWidget()
{
    QString text = m_passwordEdit->text();
    text.fill(QChar(u'\0'));
    m_passwordEdit->clear();
}

void ImportImageWidget::setIDevice(Device* device)
{
    // Only the handle is kept here; the reader's parameters are asked for when the user confirms,
    // so they are those of that moment.
    m_device = device;
}

QString ImportImageWidget::chooseFolder()
{
    return QFileDialog::getExistingDirectory(this, QStringLiteral("Select Dir"), QCoreApplication::applicationDirPath(),
                                             QFileDialog::ShowDirsOnly);
}

void ImportImageWidget::onSelectPathButtonClicked()
{
    // A cancelled choice replaces an earlier folder too, and so switches confirm off again.
    m_folder = chooseFolder();
    confirmButton()->setEnabled(!m_folder.isEmpty());
}

void ImportImageWidget::onCancelButtonClicked()
{
    close();
}

void ImportImageWidget::onConfirmButtonClicked()
{
    LxViewer::IDeviceManager* manager = Singleton<LxViewer::IDeviceManager>::getInstance();
    // The minimum, maximum and step are there only because the calls below fill them; nothing
    // reads them afterwards.
    int width = 0, height = 0, diskFree = 0, minimum = 0, maximum = 0, step = 0;
    manager->getParamInt(m_device, QStringLiteral("Width"), width, minimum, maximum, step);
    manager->getParamInt(m_device, QStringLiteral("Height"), height, minimum, maximum, step);
    manager->getParamInt(m_device, QStringLiteral("DeviceDiskFree"), diskFree, minimum, maximum, step);
    const std::optional<std::int64_t> budget = importplan::budget(diskFree);
    // Without an image size there is nothing to compare files with, and without a budget nothing
    // may be sent, so the import ends before any connection is opened.
    if (width == 0 || height == 0 || !budget)
        return;
    const std::string ip = dottedIpv4(manager->getDeviceInfo(m_device).transport.gige.currentIp).toStdString();
    const QStringList files = importplan::candidates(m_folder, width, height);
    // The widgets are read here and not in the task, because the task runs outside the GUI thread,
    // where widgets must not be touched.
    const bool overwrite = m_overwriteButton->isChecked();
    // The task copies the pointer and not the characters, so the fill at the end of this method
    // reaches the same string the task used. For that reason the fill must not run before the task
    // is done with it.
    auto password = std::make_shared<std::string>(m_passwordEdit->text().toStdString());
    // Translated once, ahead of the task. The first arg fills %1 and the second %2, so the second
    // of 12 files shows as "Importing file 2 of 12...".
    const QString fileOf = tr("Importing file %1 of %2...");
    Device* device = m_device;

    runTaskWithProgressTip(
        window(),
        [=](TaskProgress& progress) {
            LxViewer::ILogger* logger = Singleton<LxViewer::ILogger>::getInstance();
            QELBASE::QelSsh ssh(nullptr);
            const int connected = ssh.SshConnect(ip, "root", *password, false);
            // Zero means connected; any other value is logged and becomes the task's result, and
            // no command is sent.
            if (connected != 0) {
                logger->error(device, QStringLiteral("SshConnect failed, ret = %1").arg(connected), true);
                return connected;
            }
            // Removes the files but keeps the folder. The number passed with the command equals
            // its 24 characters plus a terminating zero, and 29 below is 28 plus one, so a changed
            // command needs a changed number.
            if (overwrite)
                ssh.ShellExecuteCommand("rm /root/LxDeviceImage/*", 25);
            // With -p an existing folder is no error, so this runs in both modes and the uploads
            // find their folder.
            ssh.ShellExecuteCommand("mkdir -p /root/LxDeviceImage", 29);
            std::int64_t total = 0;
            for (int i = 0; i < files.size(); ++i) {
                progress.setText(fileOf.arg(i + 1).arg(files.size()));
                const QFileInfo file(files[i]);
                // The size is added before the check and never taken back, so once the limit is
                // reached all later files are passed over as well. With a budget of 100 bytes and
                // files of 60, 50 and 10, the total goes 60, 110, 120 and only the first is sent.
                total += file.size();
                if (total >= *budget) {
                    logger->error(device, QStringLiteral("Low disk space"), true);
                    continue;
                }
                // The local name becomes the last part of the remote path, so it is checked before
                // the path is built.
                if (!importplan::isSafeRemoteName(file.fileName())) {
                    logger->error(device, QStringLiteral("File name not sent: %1").arg(file.fileName()), true);
                    continue;
                }
                const QString remote = QStringLiteral("%1/%2").arg(QLatin1String(remoteFolder), file.fileName());
                const int put = ssh.put(files[i].toStdString(), remote.toStdString(), QELBASE::SFtpOverwriteAll, false);
                if (put != 0) {
                    logger->error(device, QStringLiteral("Ssh put failed, ret = %1").arg(put), true);
                    // A failed transfer ends the loop, while a refused file is only passed over;
                    // the disconnect below runs in either case.
                    break;
                }
                logger->info(device, QStringLiteral("Put file %1").arg(files[i]), false);
            }
            ssh.SshDisConnect();
            return 0;
        },
        tr("Importing..."));
    std::fill(password->begin(), password->end(), '\0');
}
