// The project commands of the project page: new, rename, switch, copy and delete, with their questions.
#include "projects/CopyProjectWidget.h"
#include "projects/ProjectManagerWidget.h"
#include "projects/ProjectRowWidgets.h"
#include "projects/ProjectRules.h"

#include "devices/EditWidget.h"
#include "frame/ProgramGlobals.h"
#include "projects/ProjectValidators.h"

#include "ui_ProjectManagerWidget.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QLabel>
#include <QPushButton>

using LxViewer::LxMessageBox;

namespace {
LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}
const char* const kSaveButtonStyle =
    "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 100px; height: 30px; "
    "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }QPushButton:disabled{ background-color: "
    "#cccccc; color: #666666; }";
} // namespace

// Runs the question in its own event loop and returns the choice. The outcome starts as Stop and
// only the two go-on buttons change it, so closing the box in another way also stops the command.
ProjectManagerWidget::SaveFirst ProjectManagerWidget::askSaveFirst(const QString& saveText, const QString& goText)
{
    // exec() runs events, so the page may be destroyed while the question is open; the guarded
    // pointers show afterwards whether page and box still exist.
    QPointer<ProjectManagerWidget> self(this);
    auto* save = new QPushButton(saveText, this);
    save->setObjectName(QStringLiteral("saveFirstButton"));
    save->setStyleSheet(QLatin1String(kSaveButtonStyle));
    QPointer<LxMessageBox> box = new LxMessageBox(
        tr("Info"), tr("The current project will be closed.Please save it first."), LxMessageBox::Information, this);
    box->insertWidget(save);
    box->setButtonText(LxMessageBox::ConfirmButton, goText);
    box->setButtonText(LxMessageBox::CancelButton, tr("Cancel"));
    SaveFirst outcome = SaveFirst::Stop;
    // The handlers write to a local variable by reference, which works because exec() keeps this
    // function on the stack while the box is open.
    connect(box, &LxMessageBox::buttonPress, box, [&outcome, box](LxMessageBox::ButtonType type) {
        if (type == LxMessageBox::ConfirmButton)
            outcome = SaveFirst::GoOn;
        box->close();
    });
    connect(save, &QPushButton::clicked, box, [&outcome, box] {
        outcome = SaveFirst::GoOnSaved;
        box->close();
    });
    box->exec();
    // With the page gone no member may be touched. Stop makes the callers return at once, without
    // using the page either.
    if (!self)
        return SaveFirst::Stop;
    if (box)
        box->deleteLater();
    return outcome;
}

// Returns true only for the Confirm button. It also returns false when the page was destroyed
// during the question, so a caller that returns on false never touches a dead page.
bool ProjectManagerWidget::askConfirm(const QString& text, int level)
{
    QPointer<ProjectManagerWidget> self(this);
    QPointer<LxMessageBox> box = new LxMessageBox(tr("Info"), text, LxMessageBox::MessageLevel(level), this);
    // The text may carry a project name from the reader: never markup.
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box->setButtonText(LxMessageBox::ConfirmButton, tr("Confirm"));
    box->setButtonText(LxMessageBox::CancelButton, tr("Cancel"));
    bool confirmed = false;
    connect(box, &LxMessageBox::buttonPress, box, [&confirmed, box](LxMessageBox::ButtonType type) {
        confirmed = type == LxMessageBox::ConfirmButton;
        box->close();
    });
    box->exec();
    if (!self)
        return false;
    if (box)
        box->deleteLater();
    return confirmed;
}

void ProjectManagerWidget::onNewButtonClicked()
{
    if (devices()->isParamsModified(m_device)) {
        const SaveFirst answer = askSaveFirst(tr("New And Save"), tr("New"));
        if (answer == SaveFirst::Stop)
            return;
        // The save comes before PMCreate, because creating a project closes the current one.
        if (answer == SaveFirst::GoOnSaved)
            devices()->executeCMD(m_device, QStringLiteral("PMSave"));
    }
    devices()->executeCMD(m_device, QStringLiteral("PMCreate"));
    refreshProjects();
    // The button rests for a second so that quick clicks do not create several projects. This must
    // follow refreshProjects, which can enable the button again through setGrabbing. The timer
    // asks for the grab state when it fires, so a grab started meanwhile keeps the button off.
    ui->newButton->setEnabled(false);
    QTimer::singleShot(1000, this, [this] { ui->newButton->setEnabled(projects::addButtonsEnabled(m_grabbing)); });
}

void ProjectManagerWidget::onProjectNameChanged(const QString& text)
{
    auto* editor = qobject_cast<EditWidget*>(sender());
    const int row = senderRow();
    if (!editor || row < 0 || !selectEditIndex(row))
        return;
    // The name goes to the project just selected by selectEditIndex. Only an accepted name is
    // announced on the event bus.
    if (devices()->setParamString(m_device, QStringLiteral("PMName"), text) == 0) {
        editor->setText(text);
        QMap<QString, QVariant> payload;
        payload.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(m_device));
        payload.insert(QStringLiteral("PMName"), text);
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("PMNameChanged"), payload);
        return;
    }
    QString name = QStringLiteral("Untitled-unknow");
    // After a refusal the cell takes the name the reader reports, so it does not go on showing one
    // that was not stored.
    devices()->getParamString(m_device, QStringLiteral("PMName"), name);
    editor->setText(name);
}

void ProjectManagerWidget::onSwitchButtonClicked()
{
    // The row is taken before any question: the question's event loop may rebuild the table.
    auto* button = qobject_cast<QPushButton*>(sender());
    const int row = senderRow();
    if (!button || row < 0)
        return;
    bool save = false;
    if (devices()->isParamsModified(m_device)) {
        const SaveFirst answer = askSaveFirst(tr("Switch And Save"), tr("Switch"));
        if (answer == SaveFirst::Stop)
            return;
        save = answer == SaveFirst::GoOnSaved;
    }
    // Without the index the command would switch to whichever project the reader had selected.
    if (!selectEditIndex(row))
        return;
    // Saving and switching go out as one command. The list is read again only when the command
    // succeeded.
    if (devices()->executeCMD(m_device, save ? QStringLiteral("PMSaveAndChange") : QStringLiteral("PMChange")) == 0)
        refreshProjects();
    ui->tableWidget->selectRow(row);
}

void ProjectManagerWidget::onItemCopyButtonClicked()
{
    const int row = senderRow();
    if (row < 0)
        return;
    // Unsaved changes concern the project in use, so copying another row asks nothing.
    if (devices()->isParamsModified(m_device) && row == m_currentRow &&
        !askConfirm(tr("You have unsaved changes. Continue anyway?"), LxMessageBox::Information))
        return;
    QStringList names;
    for (ProjectRowWidgets* w : qAsConst(m_rowWidgets))
        names << w->name->text();
    // The question above may have let a refresh shorten the list, so the row taken earlier is
    // checked against the names collected now.
    if (row >= names.size())
        return;
    QPointer<ProjectManagerWidget> self(this);
    QPointer<CopyProjectWidget> dialog = new CopyProjectWidget(tr("Copy Project"), this);
    dialog->setProjectNames(names);
    dialog->setProjectName(projects::proposeCopyName(names[row]));
    // The index is written when the name arrives, not before the dialog opens, because events
    // handled by the dialog may have selected another project on the reader. An empty name means
    // Cancel.
    connect(dialog, &CopyProjectWidget::inputNameFinish, this, [this, row](const QString& name) {
        if (name.isEmpty() || !selectEditIndex(row))
            return;
        devices()->setParamString(m_device, QStringLiteral("PMCopy"), name);
        refreshProjects();
    });
    dialog->resize(320, 200);
    dialog->exec();
    if (self && dialog)
        dialog->deleteLater();
}

void ProjectManagerWidget::onDeleteButtonClicked()
{
    // The count of every row that will be marked, hidden by the search or not, so the question tells what goes.
    int marked = 0;
    for (ProjectRowWidgets* w : qAsConst(m_rowWidgets))
        marked += w->select->getWidget()->isChecked() ? 1 : 0;
    const QString text = tr("Delete selected ") + QString::number(marked) + tr(" projects?");
    if (!askConfirm(text, LxMessageBox::Question))
        return;
    // Every mark must be written: a stale mark left by an earlier run would delete a project not selected now.
    bool allMarked = true;
    // Each row gets its mark written, true or false, and the loop ends at the first failure. With
    // three rows and only the second ticked, indexes 1, 2 and 3 receive false, true and false
    // before the delete command goes out.
    for (int r = 0; r < m_rowWidgets.size() && allMarked; ++r) {
        const bool checked = m_rowWidgets[r]->select->getWidget()->isChecked();
        allMarked = selectEditIndex(r) &&
                    devices()->setParamBool(m_device, QStringLiteral("PMSelectedStatus"), checked) == 0;
    }
    if (allMarked)
        devices()->executeCMD(m_device, QStringLiteral("PMDeleteAll"));
    // The list is read again even after a failure; this also clears the check boxes.
    refreshProjects();
}

void ProjectManagerWidget::onItemDeleteButtonClikced()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    const int row = senderRow();
    if (!button || row < 0)
        return;
    const QString text = tr("Delete the project ") + m_rowWidgets[row]->name->text() + tr("?");
    if (!askConfirm(text, LxMessageBox::Question))
        return;
    // The index is selected after the question, since events handled during it may have moved the
    // reader to another project. If selecting fails, nothing is deleted.
    if (selectEditIndex(row))
        devices()->executeCMD(m_device, QStringLiteral("PMDeleteCurrent"));
    refreshProjects();
}
