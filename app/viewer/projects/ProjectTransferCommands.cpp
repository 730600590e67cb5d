// Export and import of projects on the project page: the entries, the modal progress and the result tips.
#include "projects/ProjectManagerWidget.h"
#include "projects/ProjectOperationWidget.h"
#include "projects/ProjectRowWidgets.h"

#include "frame/DeviceInfoText.h"
#include "frame/ProgramGlobals.h"

#include "ui_ProjectManagerWidget.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxOperationTipWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <LxCommonGUI/LxLineEdit.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void ProjectManagerWidget::onExportButtonClicked()
{
    QPointer<ProjectManagerWidget> self(this);
    const QString folder =
        ProjectFileDialogs::current().existingDirectory(this, tr("Export Project"), lastProjectFolder());
    if (!self || folder.isEmpty())
        return;
    lastProjectFolder() = folder;
    QMap<int, QString> entries;
    for (int r = 0; r < m_rowWidgets.size(); ++r) {
        if (m_rowWidgets[r]->select->getWidget()->isChecked())
            entries.insert(r + 1, folder);
    }
    startProjectOperation(tr("Export Project"), 1, entries);
}

void ProjectManagerWidget::onItemExportButtonClicked()
{
    const int row = senderRow();
    if (row < 0)
        return;
    if (LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->isParamsModified(m_device) &&
        row == m_currentRow &&
        !askConfirm(tr("You have unsaved changes. Continue anyway?"), LxViewer::LxMessageBox::Information))
        return;
    QPointer<ProjectManagerWidget> self(this);
    const QString folder =
        ProjectFileDialogs::current().existingDirectory(this, tr("Save Project"), lastProjectFolder());
    if (!self || folder.isEmpty())
        return;
    lastProjectFolder() = folder;
    startProjectOperation(tr("Export Project"), 1, {{row + 1, folder}});
}

void ProjectManagerWidget::onImportButtonClicked()
{
    QPointer<ProjectManagerWidget> self(this);
    const QStringList files = ProjectFileDialogs::current().openFileNames(this, tr("Import Project"),
                                                                          lastProjectFolder(), tr("LXP(*.lxp)"));
    if (!self || files.isEmpty())
        return;
    lastProjectFolder() = QFileInfo(files.first()).absolutePath();
    QMap<int, QString> entries;
    for (int i = 0; i < files.size(); ++i)
        entries.insert(i + 1, files[i]);
    startProjectOperation(tr("Import Project"), 0, entries);
    if (self)
        refreshProjects();
}

bool askTransferPassword(QWidget* parent, const QString& deviceIp, QString& password)
{
    QPointer<LxViewer::LxBaseWidget> dialog =
        new LxViewer::LxBaseWidget(QCoreApplication::translate("ProjectManagerWidget", "Reader Login"), parent);
    dialog->setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    dialog->setAdjustDialogSizeEnable(false);
    auto* contents = new QWidget;
    auto* layout = new QVBoxLayout(contents);
    auto* text = new QLabel(QCoreApplication::translate("ProjectManagerWidget", "SSH password of the reader %1:")
                                .arg(deviceIp));
    text->setTextFormat(Qt::PlainText);
    auto* edit = new LxViewer::LxLineEdit;
    edit->setObjectName(QStringLiteral("passwordEdit"));
    edit->setEchoMode(QLineEdit::Password);
    auto* buttons = new QHBoxLayout;
    auto* confirm = new QPushButton(QCoreApplication::translate("ProjectManagerWidget", "Confirm"));
    auto* cancel = new QPushButton(QCoreApplication::translate("ProjectManagerWidget", "Cancel"));
    confirm->setObjectName(QStringLiteral("confirmButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    layout->addWidget(text);
    layout->addWidget(edit);
    layout->addLayout(buttons);
    dialog->setContentsWidget(contents);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->resize(360, 160);
    const int answer = dialog->exec();
    if (!dialog)
        return false;
    if (answer == QDialog::Accepted)
        password = edit->text();
    edit->clear();
    dialog->deleteLater();
    return answer == QDialog::Accepted;
}

void ProjectManagerWidget::startProjectOperation(const QString& title, int mode, const QMap<int, QString>& entries)
{
    QPointer<ProjectManagerWidget> self(this);
    // The reader's password is asked once per reader and run, here on the GUI thread, and forgotten after the run.
    const std::shared_ptr<ProjectTransport> transport = LxProjectManagementTool::getInstance()->transport();
    const _QEL_DEVICE_INFO_ info = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getDeviceInfo(m_device);
    const QString ip = dottedIpv4(info.transport.gige.currentIp);
    if (transport && info.tlType == QelCam_TLType_Gige && transport->needsPassword(ip)) {
        QString password;
        const bool given = ProjectFileDialogs::current().password(this, ip, password);
        if (!self || !given)
            return;
        transport->setPassword(ip, password);
        password.fill(QChar(u'\0'));
    }
    auto* dialog = new ProjectOperationWidget(m_device, title, this);
    connect(dialog, &ProjectOperationWidget::finished, this, [this](const QString& text, bool status) {
        auto* tip = new LxViewer::LxOperationTipWidget(this);
        tip->setPixmap(QPixmap(status ? QStringLiteral(":/resources/icons/status/right.png")
                                      : QStringLiteral(":/resources/icons/status/error.png")));
        tip->setText(text);
        tip->show();
        tip->raise();
        QPointer<LxViewer::LxOperationTipWidget> guard(tip);
        QTimer::singleShot(1500, this, [guard] {
            if (guard)
                emit guard->closeTip();
        });
    }, Qt::QueuedConnection);
    dialog->setMode(mode);
    dialog->startTransfer(entries);
    dialog->resize(300, 100);
    QPointer<ProjectOperationWidget> guard(dialog);
    dialog->exec();
    if (transport)
        transport->forgetPasswords();
    // Deleting the page deleted the dialog with it; its destructor joined the transfer.
    if (self && guard)
        guard->deleteLater();
}
