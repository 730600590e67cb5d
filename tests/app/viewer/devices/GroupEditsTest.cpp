// Group and name cells of the panel's table over in-memory readers: a group follows the serial number into every
// row, a batch group reaches the ticked rows (and their namesakes) with one report per row, the group-name dialog
// answers only on Confirm, and a rename writes "DeviceUserID" (an empty name shows the model; a refused write
// changes nothing).
#include "devices/DeviceGroupEdits.h"

#include "DevicesTestSupport.h"

#include "algorithm/BatchModifyGroupWidget.h"
#include "devices/EditWidget.h"

#include <LxCommonGUI/LxLineEdit.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

using devicestest::answerNextModal;
using devicestest::click;

namespace {

// Three rows: readers A, B and a second reader with A's serial number. Row 1's group cell sits in a holder
// widget that carries the reader.
struct Table {
    qeltest::InMemoryDeviceManager readers;
    // Only column 1, the group column, gets cell widgets; the other two stay empty.
    QTableWidget table{3, 3};
    QList<EditWidget*> groupCells;
    // Group names by serial number. The handlers below pass it by reference, so edits in all rows
    // gather in one map.
    QMap<QString, QString> groups;
    Table()
    {
        readers.addReader(QStringLiteral("SERIAL/A"), QStringLiteral("192.168.1.20"));
        readers.addReader(QStringLiteral("SERIAL B"), QStringLiteral("192.168.1.21"));
        readers.addReader(QStringLiteral("SERIAL/A"), QStringLiteral("192.168.1.22"));
        const QList<Device*> devices = readers.discover();
        for (int row = 0; row < 3; ++row) {
            auto* cell = new EditWidget;
            const QVariant device = QVariant::fromValue<IDevice>(devices.at(row));
            // The reader normally sits on the cell itself as the "IDevice" property. Here it sits
            // on the parent, so both finding the cell and finding its reader must cope with a
            // widget in between.
            if (row == 1) {
                auto* holder = new QWidget;
                holder->setProperty("IDevice", device);
                auto* layout = new QHBoxLayout(holder);
                layout->addWidget(cell);
                table.setCellWidget(row, 1, holder);
            } else {
                cell->setProperty("IDevice", device);
                table.setCellWidget(row, 1, cell);
            }
            cell->setText(QStringLiteral("old %1").arg(row));
            // Passes a finished edit on to groupEdited. The lambda keeps this and the cell
            // pointer, so a Table has to stay where it was built.
            QObject::connect(cell, &EditWidget::editFinished, &table, [this, cell](const QString& text) {
                devicegroups::groupEdited(&table, 1, cell, text, groups);
            });
            groupCells.append(cell);
        }
        table.show();
    }
    QStringList shown() const
    {
        QStringList texts;
        for (EditWidget* cell : groupCells)
            texts << cell->text();
        return texts;
    }
};

// Rows 0 and 2 share "SERIAL/A". An edit in row 2 must therefore show in row 0 as well, while row
// 1 keeps "old 1" until its own edit.
TEST(GroupEdits, GroupFollowsTheSerialNumberIntoEveryRow)
{
    Table t;
    EXPECT_EQ(devicegroups::editCell(&t.table, 1, 1), t.groupCells.at(1));
    // A position without a cell widget gives null.
    EXPECT_EQ(devicegroups::editCell(&t.table, 0, 2), nullptr);

    emit t.groupCells.at(2)->editFinished(QStringLiteral("Line 3"));
    EXPECT_EQ(t.shown(), QStringList({"Line 3", "old 1", "Line 3"}));
    emit t.groupCells.at(1)->editFinished(QStringLiteral("Dock"));
    EXPECT_EQ(t.shown(), QStringList({"Line 3", "Dock", "Line 3"}));
    // Two entries for three rows: the map is keyed by serial number, and the slash in it is kept
    // as it is.
    EXPECT_EQ(t.groups, (QMap<QString, QString>{{"SERIAL/A", "Line 3"}, {"SERIAL B", "Dock"}}));

    // A cell without a reader changes nothing.
    EditWidget stray;
    devicegroups::groupEdited(&t.table, 1, &stray, QStringLiteral("x"), t.groups);
    EXPECT_EQ(t.groups.size(), 2);
}

// Ticking rows 0 and 1 changes all three texts, because row 2 has row 0's serial number. Only the
// ticked rows emit editFinished, so the spies count 1, 1 and 0.
TEST(GroupEdits, BatchGroupReachesTickedRowsOncePerRow)
{
    Table t;
    // The spies watch the cells' own signal, which is also the one the table's handler is
    // connected to. A repeated report would show up as a count above 1.
    QList<QSharedPointer<QSignalSpy>> spies;
    for (EditWidget* cell : t.groupCells)
        spies.append(QSharedPointer<QSignalSpy>::create(cell, &EditWidget::editFinished));
    devicegroups::setGroupOfRows(&t.table, 1, {0, 1}, QStringLiteral("一号线"), t.groups);
    EXPECT_EQ(t.shown(), QStringList({"一号线", "一号线", "一号线"})); // row 2 follows row 0's serial number
    EXPECT_EQ(t.groups, (QMap<QString, QString>{{"SERIAL/A", "一号线"}, {"SERIAL B", "一号线"}}));
    EXPECT_EQ(spies.at(0)->size(), 1);
    EXPECT_EQ(spies.at(1)->size(), 1);
    EXPECT_EQ(spies.at(2)->size(), 0);

    devicegroups::setGroupOfRows(&t.table, 1, {1}, QString(), t.groups); // an empty name is a name too
    // The fallback "missing" tells a stored empty name from a serial number that has no entry;
    // value() alone would give an empty string for both.
    EXPECT_EQ(t.groups.value(QStringLiteral("SERIAL B"), QStringLiteral("missing")), QString());
    devicegroups::setGroupOfRows(&t.table, 1, {}, QStringLiteral("nobody"), t.groups);
    // Row 1 is empty from the call before, and "nobody" appears nowhere, because an empty row list
    // changes nothing.
    EXPECT_EQ(t.shown(), QStringList({"一号线", "", "一号线"}));
}

// The returned flag and the name are checked separately: confirming an empty field is accepted
// with "", while cancelling or closing after any typing is not accepted and leaves the caller's
// string alone.
TEST(GroupEdits, GroupNameDialogAnswersOnlyOnConfirm)
{
    QWidget panel;
    const struct {
        const char* what;
        std::function<void(BatchModifyGroupWidget*)> answer;
        bool accepted;
        QString name;
    } cases[] = {
        {"confirm",
         [](BatchModifyGroupWidget* dialog) {
             QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("Line 7"));
             click(dialog, "confirmButton");
         },
         true, "Line 7"},
        {"confirm empty", [](BatchModifyGroupWidget* dialog) { click(dialog, "confirmButton"); }, true, ""},
        {"cancel",
         [](BatchModifyGroupWidget* dialog) {
             QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("Line 7"));
             click(dialog, "cancelButton");
         },
         false, "unchanged"},
        {"title bar close",
         [](BatchModifyGroupWidget* dialog) {
             dialog->findChild<QWidget*>(QStringLiteral("backgroundWidget"))
                 ->findChildren<QPushButton*>()
                 .at(2)
                 ->click();
         },
         false, "unchanged"},
    };
    for (const auto& c : cases) {
        QPointer<BatchModifyGroupWidget> seen;
        QSize size;
        answerNextModal<BatchModifyGroupWidget>(&panel, [&](BatchModifyGroupWidget* dialog) {
            seen = dialog;
            size = dialog->size();
            c.answer(dialog);
        });
        // A start value no case types, so a name overwritten on cancel would be noticed.
        QString name = QStringLiteral("unchanged");
        EXPECT_EQ(devicegroups::askGroupName(&panel, name), c.accepted) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(size, QSize(330, 170)) << c.what;
        // Delivers the pending deleteLater, as no event loop runs here to do it; without this the
        // pointer check could fail for a dialog that is properly given up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(seen.isNull()) << c.what;
    }
}

// A name cell as the panel makes it, renamed by the user.
struct NameCell {
    // Declared before the cell, so the cell is destroyed first and the device it refers to is
    // closed afterwards.
    devicestest::OpenReader r;
    EditWidget cell;
    NameCell()
    {
        cell.setProperty("IDevice", QVariant::fromValue<IDevice>(r.device));
        cell.setRenameEnabled(true);
        cell.setText(QStringLiteral("Old"));
        QObject::connect(&cell, &EditWidget::editFinished, &cell,
                         [this](const QString& text) { devicegroups::renameDevice(&cell, text); });
        cell.resize(200, 30);
        cell.show();
    }
    // Goes through the cell's own controls, from edit button to Return, so the editFinished
    // connection is what triggers the rename. The old text is removed with a key of its own,
    // because typing an empty name sends no keys and would otherwise leave "Old" in the field.
    void rename(const QString& text)
    {
        cell.editButton()->click();
        cell.lineEdit()->selectAll();
        QTest::keyClick(cell.lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(cell.lineEdit(), text);
        QTest::keyClick(cell.lineEdit(), Qt::Key_Return);
        // Lets events posted by the edit run before the caller looks at the label.
        QCoreApplication::processEvents();
    }
};

// Compares the write log with the label after each rename. An empty name is written as
// "DeviceUserID=" but shown as the model, "LxD2-M05"; a refused write leaves no log entry and the
// label stays "Old".
TEST(GroupEdits, RenameWritesTheReadersNameAndShowsWhatHolds)
{
    const struct {
        const char* what;
        QString typed;
        bool refused;
        QStringList writes;
        QString shown;
    } cases[] = {
        {"a name", "Line3", false, {"DeviceUserID=Line3"}, "Line3"},
        {"empty shows the model", "", false, {"DeviceUserID="}, "LxD2-M05"},
        {"refused write keeps the old name", "Line4", true, {}, "Old"},
    };
    for (const auto& c : cases) {
        NameCell n;
        // Set before the rename, so that its write is the one refused.
        if (c.refused)
            n.r.reader.failWrites(QStringLiteral("DeviceUserID"), qeltest::ReaderCode::NotWritable);
        n.rename(c.typed);
        EXPECT_EQ(n.r.reader.writes(), c.writes) << c.what;
        EXPECT_EQ(n.cell.label()->text(), c.shown) << c.what;
        if (!c.refused) {
            // What the cell holds is what it shows, also after a relayout.
            EXPECT_EQ(n.cell.text(), c.shown) << c.what;
            // A new size makes the cell lay out its text again, which would bring out a held text
            // that differs from the one shown.
            n.cell.resize(220, 30);
            EXPECT_EQ(n.cell.label()->text(), c.shown) << c.what;
        }
    }
    // Without a cell the rename reports failure instead of touching a reader.
    EXPECT_FALSE(devicegroups::renameDevice(nullptr, QStringLiteral("x")));
}

} // namespace
