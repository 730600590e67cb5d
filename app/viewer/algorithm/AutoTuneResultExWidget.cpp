/*
 * Shows what a finished tune left on the reader and turns the user's choices into parameter writes
 * and a closing command. Construction does all the result reading: it sizes the table from the
 * reader's counts, creates one combo box per row and fills the cells. From then on the combo boxes
 * hold the state, and saveTargets reads the group numbers back out of them. A change in one box
 * refills the others through offeredGroups, so two rows cannot keep the same group. Saving passes
 * the same numbers to saveWrites before the confirm command goes out.
 */
#include "algorithm/AutoTuneResultExWidget.h"

#include "algorithm/AutoTuneRules.h"
#include "devicepage/GroupNames.h"
#include "ui_AutoTuneResultExWidget.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxScrollBar.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalBlocker>

#include <optional>

namespace {

// The number a save-target entry carries: 0 "Discard", n group n.
constexpr int kGroupRole = 1000;

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// A non-zero return code becomes an empty optional, so the table can tell a failed read ("N/A")
// from a real 0. The range values are fetched only because the call fills them.
std::optional<int> readInt(Device* device, const QString& name)
{
    int value = 0, minimum = 0, maximum = 0, step = 0;
    if (manager()->getParamInt(device, name, value, minimum, maximum, step) != 0)
        return std::nullopt;
    return value;
}

std::optional<double> readFloat(Device* device, const QString& name)
{
    float value = 0, minimum = 0, maximum = 0, step = 0;
    if (manager()->getParamFloat(device, name, value, minimum, maximum, step) != 0)
        return std::nullopt;
    return double(value);
}

// The device page shows the reader's groups under these names, so both show a group alike.
QString groupName(int group)
{
    return groupDisplayName(QStringLiteral("Group%1").arg(group));
}

QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// Counts from the reader are cut to 0..limit before anything is built from them, and each cut is
// logged. With a limit of 64, a report of 100 gives 64 and a report of -1 gives 0; both leave an
// error entry.
int bounded(Device* device, const char* what, int count, int limit)
{
    const int kept = autotune::boundedCount(count, limit);
    if (kept != count)
        LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
            device, QStringLiteral("Auto tune: the reader reports %1 %2; %3 are shown").arg(count).arg(what).arg(kept),
            true);
    return kept;
}

} // namespace

AutoTuneResultExWidget::AutoTuneResultExWidget(Device* device, QWidget* parent)
    : LxViewer::LxBaseWidget(tr("AutoTuneResult"), parent), device(device), formHost(new QWidget(this)),
      ui(std::make_unique<Ui::AutoTuneResultExWidget>())
{
    ui->setupUi(formHost);
    buildTable();
    connect(ui->saveButton, &QPushButton::clicked, this, &AutoTuneResultExWidget::onConfirmButtonClicked);
    connect(ui->cancelButton, &QPushButton::clicked, this, &AutoTuneResultExWidget::onCancelButtonClicked);
    // The title bar's close shares the cancel slot, so the reader is told to reject the tune in
    // that case too.
    connect(this, &LxViewer::LxBaseWidget::closeButtonClicked, this, &AutoTuneResultExWidget::onCancelButtonClicked);
    setContentsWidget(formHost);
}

AutoTuneResultExWidget::~AutoTuneResultExWidget() = default;

void AutoTuneResultExWidget::buildTable()
{
    QTableWidget* table = ui->tableWidget;
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The save targets keep their whole names ("Discard", "Group12"); the value columns share the rest.
    table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setFixedHeight(36);
    table->verticalHeader()->setDefaultSectionSize(36);
    table->setVerticalScrollBar(new LxViewer::LxScrollBar(Qt::Vertical, table));

    // A failed read counts as no rows and leaves the table empty.
    const int rows = bounded(device, "result rows", readInt(device, QStringLiteral("AutotuneResultNum")).value_or(0),
                             autotune::kMaxResultRows);
    table->setRowCount(rows);
    if (rows > 0) {
        int value = 0, minimum = 0, maximum = 0, step = 0;
        // The number of groups is the parameter's maximum, not its value. If this read fails,
        // groupCount stays 0 and the boxes offer "Discard" alone.
        if (manager()->getParamInt(device, QStringLiteral("ParamGroupResult1"), value, minimum, maximum, step) == 0)
            groupCount = bounded(device, "parameter groups", maximum, autotune::kMaxGroups);
    }
    QList<int> allGroups;
    for (int group = 1; group <= groupCount; ++group)
        allGroups << group;
    // The boxes are created without a parent; setCellWidget below hands them to the table. All of
    // them must be in saveComboBoxes before the first choice is made, because the slot walks that
    // list.
    for (int row = 0; row < rows; ++row) {
        auto* box = new LxViewer::LxComboBox();
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        fillSaveComboBox(box, allGroups);
        saveComboBoxes << box;
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &AutoTuneResultExWidget::onSaveComboBoxIndexChanged);
    }

    // Row 1 starts on the group in use; that group leaves the other rows at once.
    QString current;
    QList<QString> entries;
    // The entry is found by its text, which works because both sides go through groupDisplayName.
    // The boxes are already connected, so this choice runs the slot like a user's: with three
    // groups and group 2 in use, the other rows are left with 1 and 3.
    manager()->getParamEnum(device, QStringLiteral("CurrentParamGroup"), current, entries);
    if (!saveComboBoxes.isEmpty() && !current.isEmpty())
        saveComboBoxes.first()->setCurrentText(groupDisplayName(current));

    // Parameter names count rows from 1, so table row 0 reads "ExposureResult1", "GainResult1" and
    // so on.
    for (int row = 0; row < rows; ++row) {
        const QString n = QString::number(row + 1);
        table->setItem(row, 0, centred(autotune::valueText(readInt(device, QStringLiteral("ExposureResult") + n))));
        table->setItem(row, 1, centred(autotune::valueText(readInt(device, QStringLiteral("GainResult") + n))));
        table->setItem(row, 2, centred(autotune::gammaText(readFloat(device, QStringLiteral("GammaResult") + n))));
        table->setItem(row, 3, centred(autotune::valueText(readInt(device, QStringLiteral("FocusResult") + n))));
        table->setCellWidget(row, 4, saveComboBoxes[row]);
    }

    QString lens;
    manager()->getParamEnum(device, QStringLiteral("LensType"), lens, entries);
    if (autotune::lensHidesFocus(lens))
        table->hideColumn(3);
}

// The current choice has to be read before clear() drops it. A box that is still empty counts as
// "Discard", and so does one whose group is missing from the new list, because findData then gives
// -1 and max lifts it to index 0. Without the blocker each refill would call the slot again.
void AutoTuneResultExWidget::fillSaveComboBox(LxViewer::LxComboBox* box, const QList<int>& groups)
{
    const QSignalBlocker blocker(box);
    const int own = box->currentIndex() < 0 ? 0 : box->currentData(kGroupRole).toInt();
    box->clear();
    box->addItem(tr("Discard"));
    box->setItemData(0, 0, kGroupRole);
    for (int group : groups) {
        box->addItem(groupName(group));
        box->setItemData(box->count() - 1, group, kGroupRole);
    }
    box->setCurrentIndex(std::max(0, box->findData(own, kGroupRole)));
}

// The group comes from the item data, not the index, as the two part once a group is left out: in
// "Discard", 1, 3 the entry at index 2 is group 3.
QList<int> AutoTuneResultExWidget::saveTargets() const
{
    QList<int> targets;
    for (const LxViewer::LxComboBox* box : saveComboBoxes)
        targets << box->currentData(kGroupRole).toInt();
    return targets;
}

// The changed box is skipped because its own list depends only on the other rows, whose choices
// have not moved. One snapshot of the targets serves the whole loop, since a refill keeps each
// box's choice.
void AutoTuneResultExWidget::onSaveComboBoxIndexChanged()
{
    auto* sender = qobject_cast<LxViewer::LxComboBox*>(QObject::sender());
    const QList<int> targets = saveTargets();
    for (int row = 0; row < saveComboBoxes.size(); ++row)
        if (saveComboBoxes[row] != sender)
            fillSaveComboBox(saveComboBoxes[row], autotune::offeredGroups(targets, row, groupCount));
}

// The targets go out before the confirm command. Discarded rows are written as well: targets 2 and
// 0 become ParamGroupResult1 = 2 and ParamGroupResult2 = 0, then "AutotuneConfirm".
void AutoTuneResultExWidget::onConfirmButtonClicked()
{
    // Results are not looked at: the dialog closes either way.
    for (const auto& write : autotune::saveWrites(saveTargets()))
        manager()->setParamInt(device, write.first, write.second);
    manager()->executeCMD(device, QStringLiteral("AutotuneConfirm"));
    close();
}

void AutoTuneResultExWidget::onCancelButtonClicked()
{
    manager()->executeCMD(device, QStringLiteral("AutotuneCancel"));
    close();
}
