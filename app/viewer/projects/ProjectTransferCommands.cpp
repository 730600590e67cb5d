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

// Puts every checked project into one folder. The map's keys are one-based project numbers, so
// with rows 0 and 2 checked it holds 1 and 3, both with the same folder.
void ProjectManagerWidget::onExportButtonClicked()
{
    // The page can be deleted while the folder dialog is open. After the call, self must be tested
    // before any member is used.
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
    // A negative row means that the click belongs to no row now shown, so there is nothing to
    // export.
    const int row = senderRow();
    if (row < 0)
        return;
    // The question comes up only when both conditions hold: the device has modified parameters and
    // the row is the current project. Exporting another row goes straight to the folder dialog.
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

// Here the keys only number the chosen files from 1 in the order of the dialog's list; unlike in
// the exports, they are not taken from rows.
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
    // This call returns only after the modal run, or early when a secret is refused. The page may
    // be gone by then, hence the test before the list is read again, which happens whatever the
    // outcome.
    startProjectOperation(tr("Import Project"), 0, entries);
    if (self)
        refreshProjects();
}

namespace {
// One masked question; the answer stays in memory only.
bool askSecret(QWidget* parent, const QString& question, QString& secret)
{
    // The parent owns the dialog and may be deleted during exec(), taking the dialog along; the
    // QPointer then turns null.
    QPointer<LxViewer::LxBaseWidget> dialog =
        new LxViewer::LxBaseWidget(QCoreApplication::translate("ProjectManagerWidget", "Reader Login"), parent);
    dialog->setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    dialog->setAdjustDialogSizeEnable(false);
    auto* contents = new QWidget;
    auto* layout = new QVBoxLayout(contents);
    auto* text = new QLabel(question);
    // The question contains an address or a file path. Plain text keeps the label from
    // interpreting characters such as < as markup.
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
    // With the dialog gone, edit is dangling too, so this test must come before the field is read.
    if (!dialog)
        return false;
    // The caller's string changes only on Confirm. Confirming an empty field still returns true,
    // with an empty secret.
    if (answer == QDialog::Accepted)
        secret = edit->text();
    // deleteLater() acts only once control is back in an event loop, so the field is emptied
    // first.
    edit->clear();
    dialog->deleteLater();
    return answer == QDialog::Accepted;
}
} // namespace

bool askTransferPassword(QWidget* parent, const QString& deviceIp, QString& password)
{
    return askSecret(parent,
                     QCoreApplication::translate("ProjectManagerWidget", "SSH password of the reader %1:").arg(deviceIp),
                     password);
}

bool askKeyPassphrase(QWidget* parent, const QString& keyFile, QString& passphrase)
{
    return askSecret(parent,
                     QCoreApplication::translate("ProjectManagerWidget", "Passphrase of the SSH key %1:").arg(keyFile),
                     passphrase);
}

// Asks for the secrets, then runs the transfer in a modal dialog and cleans up after it. Mode 1
// exports and mode 0 imports. If a question is declined, the method returns before a dialog
// exists.
void ProjectManagerWidget::startProjectOperation(const QString& title, int mode, const QMap<int, QString>& entries)
{
    QPointer<ProjectManagerWidget> self(this);
    // Secrets are asked once per reader and run on the GUI thread and forgotten after the run: the key file's
    // passphrase and, without a key login, the reader's password before the run; the password also during the run
    // when the reader refuses the keys.
    const std::shared_ptr<ProjectTransport> transport = LxProjectManagementTool::getInstance()->transport();
    const _QEL_DEVICE_INFO_ info = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getDeviceInfo(m_device);
    const QString ip = dottedIpv4(info.transport.gige.currentIp);
    const bool gige = transport && info.tlType == QelCam_TLType_Gige;
    // Asks one question and hands the answer to use. It returns false when the answer was refused
    // or the page was deleted meanwhile, and the caller must then return without touching a
    // member.
    const auto ask = [&](const std::function<bool(QWidget*, const QString&, QString&)>& question, const QString& what,
                         const std::function<void(const QString&)>& use) {
        QString secret;
        const bool given = question(this, what, secret);
        if (!self || !given)
            return false;
        use(secret);
        secret.fill(QChar(u'\0'));
        return true;
    };
    // The passphrase goes first, so that needsPassword() is evaluated with the key's passphrase
    // already set. An empty file name means that no passphrase is needed.
    if (gige) {
        const QString keyFile = transport->keyFileNeedingPassphrase();
        if (!keyFile.isEmpty() && !ask(ProjectFileDialogs::current().passphrase, keyFile,
                                       [&](const QString& secret) { transport->setKeyPassphrase(secret); }))
            return;
        if (transport->needsPassword(ip) && !ask(ProjectFileDialogs::current().password, ip, [&](const QString& secret) {
                transport->setPassword(ip, secret);
            }))
            return;
    }
    // On the heap because the page is its parent: deleting the page during exec() deletes the
    // dialog as well, which a stack object would not survive.
    auto* dialog = new ProjectOperationWidget(m_device, title, this);
    if (gige) {
        // Called on the transfer's thread; the question waits for the GUI thread. A dialog deleted with the page
        // drops the question and aborts the transfer, which ends the wait.
        const std::weak_ptr<ProjectTransport> weak = transport;
        // The transport stores this function, so a shared pointer captured in it would make the
        // transport keep itself alive. The weak one avoids that cycle.
        transport->setPasswordAsker([dialog, weak](const QString& deviceIp) {
            // Only posts the question and returns; the answer comes back through answerPassword().
            QMetaObject::invokeMethod(dialog, [dialog, weak, deviceIp] {
                QString password;
                const bool given = ProjectFileDialogs::current().password(dialog, deviceIp, password);
                // A refusal is reported too, with given false, so that the waiting transfer hears
                // of it. Nothing after the question uses the dialog, which may be gone.
                if (const std::shared_ptr<ProjectTransport> via = weak.lock())
                    via->answerPassword(deviceIp, given, password);
                password.fill(QChar(u'\0'));
            }, Qt::QueuedConnection);
        });
    }
    // Connected before startTransfer(), so that an early end is not missed. The queued call runs
    // from the event loop, and is dropped if the page is deleted first.
    connect(dialog, &ProjectOperationWidget::finished, this, [this](const QString& text, bool status) {
        auto* tip = new LxViewer::LxOperationTipWidget(this);
        tip->setPixmap(QPixmap(status ? QStringLiteral(":/resources/icons/status/right.png")
                                      : QStringLiteral(":/resources/icons/status/error.png")));
        tip->setText(text);
        tip->show();
        tip->raise();
        QPointer<LxViewer::LxOperationTipWidget> guard(tip);
        // The tip closes after 1.5 seconds, unless it has already been deleted.
        QTimer::singleShot(1500, this, [guard] {
            if (guard)
                emit guard->closeTip();
        });
    }, Qt::QueuedConnection);
    // The mode and the password asker must be in place before the transfer starts, and it starts
    // before exec() because exec() blocks until the dialog closes.
    dialog->setMode(mode);
    dialog->startTransfer(entries);
    dialog->resize(300, 100);
    QPointer<ProjectOperationWidget> guard(dialog);
    dialog->exec();
    // Runs even when the page is gone, since transport is a local shared pointer. Removing the
    // asker drops its raw pointer to the dialog before the dialog is deleted.
    if (transport) {
        transport->setPasswordAsker(nullptr);
        transport->forgetPasswords();
    }
    // Deleting the page deleted the dialog with it; its destructor joined the transfer.
    if (self && guard)
        guard->deleteLater();
}
