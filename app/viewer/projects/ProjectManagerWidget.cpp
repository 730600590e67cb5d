/*
 * Shows the reader's projects as table rows of editable widgets and writes edits back to the
 * reader. The values of a project are reached through one shared cursor on the reader,
 * PMEditIndex, so a row must be selected there before its values are read or written. A refresh
 * fills the rows, then marks the project in use, applies the grab locks and repeats the search, in
 * that order. Slots find their row through the "CurrentRow" property of the sending widget, which
 * is an index into both m_rowWidgets and the table.
 */
#include "projects/ProjectManagerWidget.h"

#include "devices/EditWidget.h"
#include "frame/ProgramGlobals.h"
#include "projects/ProjectRowWidgets.h"
#include "projects/ProjectRules.h"
#include "projects/ProjectValidators.h"

#include "ui_ProjectManagerWidget.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxScrollBar.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>

#include <memory>
#include <vector>

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// The titles are only marked for translation here; retranslate() passes them through tr(). Their
// order must match kWidths and the cell order of ProjectRowWidgets::widgets(), and the length of
// all three must agree with kColumns.
const char* const kHeaders[] = {
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "Select"),
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "Project Name"),
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "Status"),
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "Modify Time"),
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "Switch"),
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "Command Switching Configuration"),
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "Command Format"),
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "Communication Character"),
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "Return Value"),
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "IO Switching Terminal"),
    QT_TRANSLATE_NOOP("ProjectManagerWidget", "Operation"),
};
const int kWidths[] = {45, 265, 150, 200, 200, 160, 160, 160, 160, 160, 200};
constexpr int kColumns = 11;
constexpr int kRowHeight = 50;

// Replaces the two entries, for example after a language change, and keeps the chosen index.
// Signals are blocked because clear() and the new selection would otherwise run the slots that
// write to the reader.
void fillCombo(QComboBox* combo, const QString& first, const QString& second)
{
    if (combo->count() == 2 && combo->itemText(0) == first && combo->itemText(1) == second)
        return; // a row filled again: its entries are already these
    // The earlier blocking state is put back rather than simply switched off, so a block set by
    // refreshProjects around the whole row stays in force.
    const bool blocked = combo->blockSignals(true);
    const int index = combo->currentIndex();
    combo->clear();
    combo->addItems({first, second});
    if (index >= 0)
        combo->setCurrentIndex(index);
    combo->blockSignals(blocked);
}

// A row filled again keeps a text that did not change: setting it anew elides and lays the cell out again.
void setTextIfChanged(EditWidget* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// Sets a box without stateChanged, so the selection slots do not run. Callers update the summary
// themselves, once, after all their changes.
void setChecked(QCheckBox* box, bool checked)
{
    const bool blocked = box->blockSignals(true);
    box->setChecked(checked);
    box->blockSignals(blocked);
}

} // namespace

ProjectFileDialogs ProjectFileDialogs::standard()
{
    ProjectFileDialogs dialogs;
    dialogs.existingDirectory = [](QWidget* parent, const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
    };
    dialogs.openFileNames = [](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, caption, start, filter);
    };
    dialogs.password = askTransferPassword;
    dialogs.passphrase = askKeyPassphrase;
    return dialogs;
}

// One shared set of dialogs, made on the first call. It is returned by reference, so replacing one
// of its functions affects later callers too.
ProjectFileDialogs& ProjectFileDialogs::current()
{
    static ProjectFileDialogs dialogs = standard();
    return dialogs;
}

ProjectManagerWidget::ProjectManagerWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::ProjectManagerWidgetClass)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ProjectManagerWidgetClass"));
    ui->setupUi(this);
    resize(600, 400);
    QFile style(QStringLiteral(":/projects/styles/ProjectManagerWidget.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));

    QTableWidget* table = ui->tableWidget;
    table->setColumnCount(kColumns);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView* header = table->horizontalHeader();
    // All sections stretch at first, then every one but the last is fixed. The Operation column
    // therefore takes the remaining width, and its entry in kWidths does not hold.
    header->setSectionResizeMode(QHeaderView::Stretch);
    for (int c = 0; c < kColumns - 1; ++c)
        header->setSectionResizeMode(c, QHeaderView::Fixed);
    header->setFixedHeight(36);
    // The long titles ("Command Switching Configuration") take two lines in their fixed widths rather than being
    // cut; each title is also its tool tip.
    header->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    header->setTextElideMode(Qt::ElideNone);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    for (int c = 0; c < kColumns; ++c)
        table->setColumnWidth(c, kWidths[c]);
    table->setHorizontalScrollBar(new LxViewer::LxScrollBar(Qt::Horizontal, this));
    table->setVerticalScrollBar(new LxViewer::LxScrollBar(Qt::Vertical, this));
    ui->searchLineEdit->addAction(QIcon(QStringLiteral(":/resources/icons/search/normal.png")),
                                  QLineEdit::LeadingPosition);

    // Only the interval is set here; the constructor does not start the timer.
    paramUpdateTimer.setInterval(1500);
    connect(&paramUpdateTimer, &QTimer::timeout, this, &ProjectManagerWidget::onParamUpdateTimeout);
    connect(ui->refreshButton, &QPushButton::clicked, this, &ProjectManagerWidget::onRefreshButtonClicked);
    connect(ui->newButton, &QPushButton::clicked, this, &ProjectManagerWidget::onNewButtonClicked);
    connect(ui->importButton, &QPushButton::clicked, this, &ProjectManagerWidget::onImportButtonClicked);
    connect(ui->exportButton, &QPushButton::clicked, this, &ProjectManagerWidget::onExportButtonClicked);
    connect(ui->deleteButton, &QPushButton::clicked, this, &ProjectManagerWidget::onDeleteButtonClicked);
    connect(ui->checkBox, &QCheckBox::stateChanged, this, &ProjectManagerWidget::onSelectedAllChanged);
    connect(ui->searchLineEdit, &QLineEdit::textChanged, this, &ProjectManagerWidget::onSearchTextChanged);
    // This needs the column count set above: the header items it gives tool tips to exist only for
    // existing columns.
    retranslate();
}

ProjectManagerWidget::~ProjectManagerWidget()
{
    // Destroying the children takes the focus from an editor, which would report its edit to this page mid-way
    // through its destruction.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    for (ProjectRowWidgets* record : m_rowWidgets)
        delete record; // the widgets belong to the table
    delete ui;
}

// Takes the device and its grab state without reading any project. The rows follow at the next
// refresh, such as the one in showEvent.
void ProjectManagerWidget::setIDevice(Device* device)
{
    m_device = device;
    m_grabbing = devices()->isGrabbing(device) ? 1 : 0;
}

void ProjectManagerWidget::showEvent(QShowEvent* event)
{
    refreshProjects();
    QWidget::showEvent(event);
}

void ProjectManagerWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

// Rows count from 0 and the reader's index from 1, so row 0 writes 1. The choice holds for the
// parameter calls that follow until another row is selected; callers that need the right project
// check the result.
bool ProjectManagerWidget::selectEditIndex(int row)
{
    return devices()->setParamInt(m_device, QStringLiteral("PMEditIndex"), row + 1) == 0;
}

// Reuses existing row records from the top, makes records for additional rows and drops surplus
// ones from the end. A row thus keeps its index for its whole life, which is why "CurrentRow" is
// set only once.
void ProjectManagerWidget::refreshProjects()
{
    QTableWidget* table = ui->tableWidget;
    int quantity = 0, min = 0, max = 0, inc = 0;
    devices()->getParamInt(m_device, QStringLiteral("PMQuantity"), quantity, min, max, inc);
    // The count is limited before it sizes the table, so an excessive number from the reader
    // cannot create that many rows; the cut is logged.
    const int rows = projects::listedProjects(quantity);
    if (rows < quantity)
        LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
            m_device, QStringLiteral("PMQuantity %1 is more than %2 projects; the first %2 are listed")
                          .arg(quantity).arg(projects::kMaxProjects), true);
    // A row's widgets are made once and filled again by every rebuild: making eleven styled widgets per row cost
    // more than reading the row from the reader. Rows beyond the new count are released.
    while (m_rowWidgets.size() > rows)
        releaseRowWidgets(m_rowWidgets.takeLast());
    if (rows == 0) {
        // No row stays behind without its widgets, and no selection of rows that went.
        table->clearContents();
        table->setRowCount(0);
        updateSelectionSummary();
        return;
    }
    // The rows keep their order: the cells hold widgets only, so sorting has nothing to sort by.
    table->setRowCount(rows);
    // Nothing is painted before the loop ends (the reader calls block and run no events), so updates stay on:
    // turning them on again walks every cell widget of the table.
    for (int r = 0; r < rows; ++r) {
        // fillRow reads whichever project is selected on the reader, so this has to come first.
        selectEditIndex(r);
        // A search hides rows by giving them height 0. All rows are shown again here, and the
        // search is repeated at the end.
        if (table->rowHeight(r) != kRowHeight)
            table->setRowHeight(r, kRowHeight);
        if (r < m_rowWidgets.size()) {
            ProjectRowWidgets* widgets = m_rowWidgets[r];
            // Filled as a new row would be: no edit of the user's reaches the reader from here.
            std::vector<std::unique_ptr<QSignalBlocker>> quiet;
            // The blockers live until the end of this loop pass, so they cover both resetRow and
            // fillRow. The cells and the inner widgets that send the signals are blocked
            // separately, because blocking a parent does not silence its children.
            for (QWidget* cell : widgets->widgets())
                quiet.push_back(std::make_unique<QSignalBlocker>(cell));
            for (QObject* o : rowSenders(widgets))
                quiet.push_back(std::make_unique<QSignalBlocker>(o));
            resetRow(widgets);
            fillRow(r, widgets);
            continue;
        }
        // The order of the steps for a new row matters. translateRow gives the combo boxes their
        // entries, which fillRow needs to select one, and connectRow comes last so that filling
        // the row does not write its values back to the reader.
        ProjectRowWidgets* widgets = createRowWidgets(table->viewport());
        const QList<QWidget*> cells = widgets->widgets();
        // The table takes ownership of the cell widgets; the record only points to them.
        for (int c = 0; c < kColumns; ++c)
            table->setCellWidget(r, c, cells[c]);
        for (QObject* o : rowSenders(widgets))
            o->setProperty("CurrentRow", r);
        translateRow(widgets);
        fillRow(r, widgets);
        connectRow(widgets);
        m_rowWidgets.append(widgets);
    }
    // Resetting the row makes the next call see a change and mark the row in use again. If
    // PMCurrentIndex is 3, next is 2, which differs from -1, so row 2 is marked. It also schedules
    // the UserSetLoad event, as a real switch does.
    m_currentRow = -1;
    onParamUpdateTimeout();
    updateSelectionSummary();
    // Must follow the marking, because the lock of a row depends on whether it is m_currentRow.
    setGrabbing(m_grabbing);
    if (!ui->searchLineEdit->text().isEmpty())
        applySearch(ui->searchLineEdit->text(), false);
}

// Lists the objects connectRow connects. They carry the "CurrentRow" property and are silenced
// during a refill. A control connected there but left out here would be ignored by senderRow and
// could write to the reader while its row is being filled.
QList<QObject*> ProjectManagerWidget::rowSenders(const ProjectRowWidgets* w)
{
    return {w->select->getWidget(),         w->name,
            w->switchButton->getWidget(),   w->commandEnable->getWidget(),
            w->commandFormat->getWidget(),  w->command,
            w->feedback,                    w->tools->itemExportButton,
            w->tools->itemCopyButton,       w->tools->itemDeleteButton};
}

// Undoes what markInUse and setGrabbing did to a row that may now hold another project. State 1 is
// the one markInUse gives to a row not in use.
void ProjectManagerWidget::resetRow(ProjectRowWidgets* w)
{
    // What a new row starts with; marking, grab lock and search follow as for new rows.
    QCheckBox* select = w->select->getWidget();
    select->setChecked(false);
    select->setEnabled(true);
    w->status->setState(1);
    w->switchButton->getWidget()->setEnabled(true);
    w->commandEnable->getWidget()->setEnabled(true);
    w->tools->itemDeleteButton->setEnabled(true);
}

// Reads the project selected by PMEditIndex into the row; the row number plays no part. It neither
// selects the project nor blocks signals, so the caller must do both.
void ProjectManagerWidget::fillRow(int /*row*/, ProjectRowWidgets* w)
{
    w->name->setValidator(projectNameValidator);
    QString name;
    devices()->getParamString(m_device, QStringLiteral("PMName"), name);
    setTextIfChanged(w->name, name);
    w->name->setRenameEnabled(true);

    int time = 0, min = 0, max = 0, inc = 0;
    devices()->getParamInt(m_device, QStringLiteral("PMUpdateTime"), time, min, max, inc);
    w->modifyTime->setText(projects::updateTimeText(time));

    bool enabled = false;
    devices()->getParamBool(m_device, QStringLiteral("PMCommandEnable"), enabled);
    w->commandEnable->getWidget()->setCurrentIndex(enabled ? 1 : 0);
    QString format;
    QList<QString> entries;
    devices()->getParamEnum(m_device, QStringLiteral("PMCommandFormat"), format, entries);
    // Compared with the reader's own word, not with the translated label. Any format other than
    // "HEX" selects entry 0.
    const bool hex = format == QLatin1String("HEX");
    w->commandFormat->getWidget()->setCurrentIndex(hex ? 1 : 0);
    // The format and text cells open only when command switching is enabled; setGrabbing may lock
    // them further afterwards.
    w->commandFormat->getWidget()->setEnabled(enabled);
    w->command->setEnabled(enabled);
    w->feedback->setEnabled(enabled);

    QString command, feedback, terminal;
    devices()->getParamString(m_device, QStringLiteral("PMCommand"), command);
    // The validator follows the format and also serves as its record: commandTextChanged looks at
    // it to decide whether a text is hex.
    const QValidator* validator =
        hex ? static_cast<const QValidator*>(hexValidator) : static_cast<const QValidator*>(communicationValidator);
    w->command->setValidator(validator);
    w->feedback->setValidator(validator);
    setTextIfChanged(w->command, command);
    devices()->getParamString(m_device, QStringLiteral("PMCommandFeedBack"), feedback);
    setTextIfChanged(w->feedback, feedback);
    devices()->getParamString(m_device, QStringLiteral("PMDIInfo"), terminal);
    w->ioTerminal->setText(terminal);
}

// Used for new rows and after a language change. It also fills the combo boxes, so it must run
// before their index is set.
void ProjectManagerWidget::translateRow(ProjectRowWidgets* w)
{
    w->status->retranslate();
    w->switchButton->getWidget()->setText(tr("Use Current"));
    fillCombo(w->commandEnable->getWidget(), tr("Disable"), tr("Enable"));
    fillCombo(w->commandFormat->getWidget(), tr("String"), tr("Hex"));
    w->tools->itemExportButton->setToolTip(tr("Export Project"));
    w->tools->itemCopyButton->setToolTip(tr("Copy Project"));
    w->tools->itemDeleteButton->setToolTip(tr("Delete Project"));
}

// Runs once for each record. A refilled row keeps its connections, and connecting it again would
// run each slot twice for one signal.
void ProjectManagerWidget::connectRow(ProjectRowWidgets* w)
{
    connect(w->select->getWidget(), &QCheckBox::stateChanged, this, &ProjectManagerWidget::onSelectedChanged);
    connect(w->name, &EditWidget::editFinished, this, &ProjectManagerWidget::onProjectNameChanged);
    connect(w->switchButton->getWidget(), &QPushButton::clicked, this, &ProjectManagerWidget::onSwitchButtonClicked);
    connect(w->commandEnable->getWidget(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ProjectManagerWidget::onCmdSwitchCfgIndexChanged);
    connect(w->commandFormat->getWidget(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ProjectManagerWidget::OnCmdFormatIndexChanged);
    connect(w->command, &EditWidget::editFinished, this, &ProjectManagerWidget::onCommunicationCharacterChanged);
    connect(w->feedback, &EditWidget::editFinished, this, &ProjectManagerWidget::onReturnValueChanged);
    connect(w->tools->itemExportButton, &QPushButton::clicked, this, &ProjectManagerWidget::onItemExportButtonClicked);
    connect(w->tools->itemCopyButton, &QPushButton::clicked, this, &ProjectManagerWidget::onItemCopyButtonClicked);
    connect(w->tools->itemDeleteButton, &QPushButton::clicked, this, &ProjectManagerWidget::onItemDeleteButtonClikced);
}

// Compares the reader's current project with the row marked last and acts only on a difference. A
// failed read changes nothing, so the last known mark stays.
void ProjectManagerWidget::onParamUpdateTimeout()
{
    int index = 0, min = 0, max = 0, inc = 0;
    if (devices()->getParamInt(m_device, QStringLiteral("PMCurrentIndex"), index, min, max, inc) != 0)
        return;
    const int next = index - 1;
    // The value -2 means that the next reading is only a starting point: it is stored without
    // marking a row or posting an event.
    if (m_currentRow == -2) {
        m_currentRow = next;
        return;
    }
    if (next == m_currentRow)
        return;
    // While the table is hidden only the number is kept; showEvent refreshes the list, which
    // brings the marks up to date.
    if (ui->tableWidget->isVisible())
        markInUse(m_currentRow, next);
    m_currentRow = next;
    QPointer<ProjectManagerWidget> self(this);
    // The event goes out a second after the change. The device is read when the timer fires, so
    // the event carries the one set at that moment.
    QTimer::singleShot(1000, this, [self] {
        if (!self)
            return;
        QMap<QString, QVariant> payload;
        payload.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(self->m_device));
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("UserSetLoad"), payload);
    });
}

// Releases the row that was in use and locks the new one, which can then not be ticked, switched
// to or deleted. Both bounds are checked because the index may be -1 or lie beyond the listed
// rows.
void ProjectManagerWidget::markInUse(int previous, int next)
{
    if (previous >= 0 && previous < m_rowWidgets.size()) {
        ProjectRowWidgets* w = m_rowWidgets[previous];
        w->select->getWidget()->setEnabled(true);
        w->status->setState(1);
        // The periodic marking keeps the grab lock.
        w->switchButton->getWidget()->setEnabled(!m_grabbing);
        w->tools->itemDeleteButton->setEnabled(true);
    }
    if (next >= 0 && next < m_rowWidgets.size()) {
        ProjectRowWidgets* w = m_rowWidgets[next];
        w->select->getWidget()->setEnabled(false);
        w->status->setState(0);
        w->switchButton->getWidget()->setEnabled(false);
        w->tools->itemDeleteButton->setEnabled(false);
    }
}

// Stores the state and works out the locks of each row from three facts: grabbing, being the row
// in use, and command switching being enabled, which is entry 1 of its combo box. Call it again
// after rows are filled, since filling sets the enabled states without regard to grabbing.
void ProjectManagerWidget::setGrabbing(int grabbing)
{
    m_grabbing = grabbing;
    for (int r = 0; r < m_rowWidgets.size(); ++r) {
        ProjectRowWidgets* w = m_rowWidgets[r];
        const projects::RowLock lock =
            projects::rowLock(grabbing != 0, r == m_currentRow, w->commandEnable->getWidget()->currentIndex() == 1);
        w->switchButton->getWidget()->setEnabled(lock.switchButton);
        w->commandEnable->getWidget()->setEnabled(lock.enableCombo);
        w->commandFormat->getWidget()->setEnabled(lock.commandCells);
        w->command->setEnabled(lock.commandCells);
        w->feedback->setEnabled(lock.commandCells);
    }
    ui->newButton->setEnabled(projects::addButtonsEnabled(grabbing != 0));
    ui->importButton->setEnabled(projects::addButtonsEnabled(grabbing != 0));
}

// Works only in a slot run by a signal, or in a function called directly from one. A sender
// without the property fails the conversion and gives -1, as does a row no longer in the list.
int ProjectManagerWidget::senderRow() const
{
    QObject* from = sender();
    if (!from)
        return -1;
    bool ok = false;
    const int row = from->property("CurrentRow").toInt(&ok);
    return ok && row >= 0 && row < m_rowWidgets.size() ? row : -1;
}

void ProjectManagerWidget::onCmdSwitchCfgIndexChanged()
{
    auto* combo = qobject_cast<QComboBox*>(sender());
    const int row = senderRow();
    if (!combo || row < 0)
        return;
    selectEditIndex(row);
    const bool enabled = combo->currentIndex() != 0;
    // The dependent cells change only after the reader accepted the value; on failure they keep
    // their present state.
    if (devices()->setParamBool(m_device, QStringLiteral("PMCommandEnable"), enabled) != 0)
        return;
    ProjectRowWidgets* w = m_rowWidgets[row];
    w->commandFormat->getWidget()->setEnabled(enabled);
    w->command->setEnabled(enabled);
    w->feedback->setEnabled(enabled);
}

void ProjectManagerWidget::OnCmdFormatIndexChanged()
{
    auto* combo = qobject_cast<QComboBox*>(sender());
    const int row = senderRow();
    if (!combo || row < 0)
        return;
    selectEditIndex(row);
    const bool hex = combo->currentIndex() != 0;
    // The reader's words are "HEX" and "Strings"; the labels in the combo box are translated and
    // must not be sent.
    devices()->setParamEnum(m_device, QStringLiteral("PMCommandFormat"),
                            hex ? QStringLiteral("HEX") : QStringLiteral("Strings"));
    const QValidator* validator =
        hex ? static_cast<const QValidator*>(hexValidator) : static_cast<const QValidator*>(communicationValidator);
    ProjectRowWidgets* w = m_rowWidgets[row];
    QString command, feedback;
    // The validators change first, then both texts are read from the reader again instead of being
    // converted here, so the cells show what it holds under the selected format.
    w->command->setValidator(validator);
    devices()->getParamString(m_device, QStringLiteral("PMCommand"), command);
    w->command->setText(command);
    w->feedback->setValidator(validator);
    devices()->getParamString(m_device, QStringLiteral("PMCommandFeedBack"), feedback);
    w->feedback->setText(feedback);
}

// Common path for the command and its return value. It relies on sender(), so it must be called
// directly from the slot of the editor's signal.
void ProjectManagerWidget::commandTextChanged(const QString& feature, const QString& text)
{
    auto* editor = qobject_cast<EditWidget*>(sender());
    const int row = senderRow();
    if (!editor || row < 0)
        return;
    if (!selectEditIndex(row)) {
        // The reader now addresses another project: its value would not be this row's.
        editor->setText(editor->storedText());
        editor->lineEdit()->setFocus();
        return;
    }
    // Hex text is padded before it is written, and on success the padded form is also what the
    // cell shows.
    const QString value = editor->validator() == hexValidator ? projects::padHex(text) : text;
    if (devices()->setParamString(m_device, feature, value) == 0) {
        editor->setText(value);
        return;
    }
    // A refused text gives way to the reader's value, and the editor gets the focus back so the
    // user can try again.
    QString current;
    devices()->getParamString(m_device, feature, current);
    editor->setText(current);
    editor->lineEdit()->setFocus();
}

void ProjectManagerWidget::onCommunicationCharacterChanged(const QString& text)
{
    commandTextChanged(QStringLiteral("PMCommand"), text);
}

void ProjectManagerWidget::onReturnValueChanged(const QString& text)
{
    commandTextChanged(QStringLiteral("PMCommandFeedBack"), text);
}

// These are the texts a search looks through. The combo boxes give their displayed, translated
// text, so a search matches what the user sees. The check box and button columns are left out.
QStringList ProjectManagerWidget::cellTexts(const ProjectRowWidgets* w) const
{
    return {w->name->text(),
            w->status->text(),
            w->modifyTime->text(),
            w->commandEnable->getWidget()->currentText(),
            w->commandFormat->getWidget()->currentText(),
            w->command->text(),
            w->feedback->text(),
            w->ioTerminal->text()};
}

// Height 0 is the only sign of a row filtered out, so code that changes row heights also changes
// what counts as shown.
bool ProjectManagerWidget::rowShown(int row) const
{
    return ui->tableWidget->rowHeight(row) > 0;
}

void ProjectManagerWidget::onSearchTextChanged(const QString& text)
{
    // A change reported by the search field counts as the user's and clears the ticks. A refresh
    // calls applySearch directly with false instead.
    applySearch(text, sender() == ui->searchLineEdit);
}

void ProjectManagerWidget::applySearch(const QString& text, bool fromUser)
{
    for (int r = 0; r < m_rowWidgets.size(); ++r) {
        const bool match = projects::rowMatches(cellTexts(m_rowWidgets[r]), text);
        ui->tableWidget->setRowHeight(r, match ? kRowHeight : 0);
        // A new search clears the ticks of all rows, shown or not, so no project stays selected
        // out of sight.
        if (fromUser)
            setChecked(m_rowWidgets[r]->select->getWidget(), false);
    }
    updateSelectionSummary();
}

void ProjectManagerWidget::onSelectedAllChanged()
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    const bool checked = box->isChecked();
    for (int r = 0; r < m_rowWidgets.size(); ++r) {
        QCheckBox* select = m_rowWidgets[r]->select->getWidget();
        // Rows filtered out and the row in use are skipped. Of five rows with two filtered out and
        // one of the shown rows in use, two are ticked.
        if (rowShown(r) && select->isEnabled())
            setChecked(select, checked);
    }
    updateSelectionSummary();
}

void ProjectManagerWidget::onSelectedChanged()
{
    updateSelectionSummary();
}

// Works out everything that depends on the ticks in one place, so call it after any change to
// ticks, row heights or the enabled state of the boxes that should show in the counts and buttons.
void ProjectManagerWidget::updateSelectionSummary()
{
    QList<projects::RowSelection> rows;
    for (int r = 0; r < m_rowWidgets.size(); ++r) {
        QCheckBox* select = m_rowWidgets[r]->select->getWidget();
        rows.append({rowShown(r), select->isEnabled(), select->isChecked()});
    }
    const projects::SelectionSummary s = projects::summarize(rows);
    // Must stay silent. Unticking one row of a full selection also unticks this box, and with its
    // signal on, onSelectedAllChanged would untick the other rows as well.
    setChecked(ui->checkBox, s.allChecked);
    ui->selectedLabel->setText(QStringLiteral("%1 %2/%3").arg(tr("Selected")).arg(s.checked).arg(s.shown));
    ui->selectedLabel->setProperty("checkedRows", s.checked);
    ui->selectedLabel->setProperty("shownRows", s.shown);
    ui->exportButton->setEnabled(s.actionsEnabled);
    ui->deleteButton->setEnabled(s.actionsEnabled);
    ui->checkBox->setEnabled(s.allEnabled);
    m_selectedCount = s.checked;
}

// Sets every text of the page again without reading the reader. On the first call the count
// properties do not exist yet and read as 0, so the label shows 0/0.
void ProjectManagerWidget::retranslate()
{
    ui->retranslateUi(this);
    // The counts are kept apart from the text, so a translation with spaces cannot break them.
    ui->selectedLabel->setText(QStringLiteral("%1 %2/%3")
                                   .arg(tr("Selected"))
                                   .arg(ui->selectedLabel->property("checkedRows").toInt())
                                   .arg(ui->selectedLabel->property("shownRows").toInt()));
    QStringList headers;
    for (const char* header : kHeaders)
        headers << tr(header);
    // Creates the header items that the tool tips below are set on, so it has to come before them.
    ui->tableWidget->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < headers.size(); ++c)
        ui->tableWidget->horizontalHeaderItem(c)->setToolTip(headers[c]);
    for (ProjectRowWidgets* w : qAsConst(m_rowWidgets))
        translateRow(w);
    ui->searchLineEdit->setPlaceholderText(tr("Search"));
}

void ProjectManagerWidget::onRefreshButtonClicked()
{
    refreshProjects();
}
