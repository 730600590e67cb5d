// The project table over an in-memory reader: rebuild, marking of the project in use, grab lock, command
// switching cells, search and selection.
#include "ProjectPageSupport.h"

#include "frame/ProgramGlobals.h"
#include "projects/ProjectValidators.h"

#include <lxviewercore/ILogger.h>

namespace {

using namespace projecttest;

// Drives the project table through its real widgets while an in-memory reader stands behind it. A
// test shows a Page, changes the store or operates a cell, and compares the widgets, the store and
// the reader's log of calls. Rows count from 0 but the reader's project indexes from 1, and
// PMEditIndex is written before a project's values are read or changed. A rebuild goes through
// refreshProjects, while timeout runs the periodic look at which project is in use. Failures and
// log resets are set up after show, so that they do not touch the first filling of the table.
TEST(ProjectTable, ThreeProjectsWithTheSecondInUse)
{
    Page p;
    p.show();
    p.page->refreshProjects();
    // An ASSERT, since the loop below would reach for rows that do not exist if the count were
    // wrong.
    ASSERT_EQ(p.rows(), 3);
    EXPECT_EQ(p.names(), QStringList({"Line A", "Line B", "Line C"}));
    for (int r = 0; r < 3; ++r) {
        // Row 1 is the project with index 2. Being in use it can be neither selected, switched to
        // nor deleted, but copying it stays possible.
        const bool inUse = r == 1;
        EXPECT_EQ(p.row(r)->status->text(), inUse ? "Using" : "Not Use") << r;
        EXPECT_EQ(p.row(r)->select->getWidget()->isEnabled(), !inUse) << r;
        EXPECT_EQ(p.row(r)->switchButton->getWidget()->isEnabled(), !inUse) << r;
        EXPECT_EQ(p.row(r)->tools->itemDeleteButton->isEnabled(), !inUse) << r;
        EXPECT_TRUE(p.row(r)->tools->itemCopyButton->isEnabled());
    }
    EXPECT_EQ(p.page->currentRow(), 1);
    // The total counts selectable rows, so three projects with one in use give 2.
    EXPECT_EQ(p.summary(), "Selected 0/2");
    EXPECT_FALSE(p.page->form()->exportButton->isEnabled());
    // One write and seven reads per project, nothing else written.
    const QStringList perRow = {"getString PMName",        "getInt PMUpdateTime", "getBool PMCommandEnable",
                                "getEnum PMCommandFormat", "getString PMCommand", "getString PMCommandFeedBack",
                                "getString PMDIInfo"};
    // The order is part of the check. The quantity comes first, then for each project the index
    // write followed by its reads, since the getters answer for the project PMEditIndex names. The
    // current index is read once, at the end.
    QStringList expected = {"getInt PMQuantity"};
    for (int r = 1; r <= 3; ++r)
        expected << QStringLiteral("setInt PMEditIndex=%1").arg(r) << perRow;
    expected << "getInt PMCurrentIndex";
    EXPECT_EQ(p.calls(), expected);
    EXPECT_EQ(p.reader.writes(), QStringList({"PMEditIndex=1", "PMEditIndex=2", "PMEditIndex=3"}));
}

TEST(ProjectTable, CellsShowTheReadersValues)
{
    // The first project has command switching on with HEX, the second has it off and is the one in
    // use, so both states of the cells appear in one table.
    QList<Project> projects = named({"A", "B"});
    projects[0].commandEnable = true;
    projects[0].format = "HEX";
    projects[0].command = "0A1B";
    projects[0].feedback = "FF";
    projects[0].terminal = "<b>DI1</b>";
    projects[1].time = -192522496; // 2100-01-01 as the 32-bit getter delivers it: beyond 2038, so unsigned
    Page p(projects, 2);
    p.show();
    ProjectRowWidgets* a = p.row(0);
    EXPECT_EQ(a->commandEnable->getWidget()->currentIndex(), 1);
    EXPECT_EQ(a->commandFormat->getWidget()->currentIndex(), 1);
    EXPECT_EQ(a->command->text(), "0A1B");
    EXPECT_EQ(a->feedback->text(), "FF");
    // The pointers are compared, not the rules: the editors share one validator object per kind,
    // and the format decides which one is attached.
    EXPECT_EQ(a->command->validator(), hexValidator);
    EXPECT_EQ(a->ioTerminal->text(), "<b>DI1</b>");
    // The text comes from the reader, and as plain text its tags are shown as characters instead
    // of being interpreted.
    EXPECT_EQ(a->ioTerminal->textFormat(), Qt::PlainText);
    EXPECT_TRUE(a->command->isEnabled());
    ProjectRowWidgets* b = p.row(1);
    EXPECT_EQ(b->command->validator(), communicationValidator);
    EXPECT_FALSE(b->commandFormat->getWidget()->isEnabled());
    EXPECT_FALSE(b->command->isEnabled());
    // The time is midnight UTC at the turn of the year, so a time zone west of it still shows
    // 2099.
    EXPECT_TRUE(b->modifyTime->text().startsWith("2100-") || b->modifyTime->text().startsWith("2099-"));
    EXPECT_EQ(p.row(0)->name->validator(), projectNameValidator);
}

TEST(ProjectTable, TheReaderSwitchingByItselfMovesTheMarks)
{
    Page p;
    p.show();
    BusEvent loads(QStringLiteral("UserSetLoad"));
    // The announcement is delivered through the event loop. Waiting for it and clearing the spy
    // leaves just the announcement of the switch to be counted below.
    ASSERT_TRUE(loads.spy.wait()); // the rebuild's announcement
    loads.spy.clear();
    // The store changes without telling the page, which learns of it when timeout runs.
    p.store.switchTo(3);
    p.timeout();
    EXPECT_EQ(p.row(1)->status->text(), "Not Use");
    EXPECT_TRUE(p.row(1)->select->getWidget()->isEnabled());
    EXPECT_TRUE(p.row(1)->tools->itemDeleteButton->isEnabled());
    EXPECT_TRUE(p.row(1)->switchButton->getWidget()->isEnabled());
    EXPECT_EQ(p.row(2)->status->text(), "Using");
    EXPECT_FALSE(p.row(2)->select->getWidget()->isEnabled());
    EXPECT_FALSE(p.row(2)->switchButton->getWidget()->isEnabled());
    EXPECT_FALSE(p.row(2)->tools->itemDeleteButton->isEnabled());
    EXPECT_EQ(p.page->currentRow(), 2);
    EXPECT_TRUE(p.row(2)->tools->itemExportButton->isEnabled());
    // Called before the wait, so that a second announcement, if one were made, would have its
    // chance to be in the spy when the count is checked.
    p.timeout(); // nothing changed: nothing more to announce
    ASSERT_TRUE(loads.spy.wait());
    ASSERT_EQ(loads.spy.count(), 1);
    EXPECT_EQ(loads.spy.at(0).at(0).toMap().value("IDevice").value<IDevice>(), p.device);
}

TEST(ProjectTable, AnUnreadableIndexKeepsTheMarks)
{
    Page p;
    p.show();
    // The store really moves to the first project while its index cannot be read. A page that took
    // a failed read for a value would move its marks, but row 1 has to stay marked.
    p.store.switchTo(1);
    p.reader.failReads("PMCurrentIndex", qeltest::ReaderCode::NotOpen);
    p.timeout();
    EXPECT_EQ(p.page->currentRow(), 1);
    EXPECT_EQ(p.row(1)->status->text(), "Using");
}

TEST(ProjectTable, GrabLock)
{
    QList<Project> projects = named({"A", "B", "C"});
    projects[0].commandEnable = true;
    Page p(projects, 2);
    p.show();
    // Grabbing locks what would switch projects, which are the switch button and the command
    // cells. Names, copying and the selection of rows not in use stay available.
    p.page->setGrabbing(1);
    for (int r = 0; r < 3; ++r) {
        ProjectRowWidgets* w = p.row(r);
        EXPECT_FALSE(w->switchButton->getWidget()->isEnabled()) << r;
        EXPECT_FALSE(w->commandEnable->getWidget()->isEnabled()) << r;
        EXPECT_FALSE(w->commandFormat->getWidget()->isEnabled()) << r;
        EXPECT_FALSE(w->command->isEnabled()) << r;
        EXPECT_FALSE(w->feedback->isEnabled()) << r;
        EXPECT_EQ(w->select->getWidget()->isEnabled(), r != 1) << r;
        EXPECT_TRUE(w->name->isEnabled()) << r;
        EXPECT_TRUE(w->tools->itemCopyButton->isEnabled()) << r;
    }
    EXPECT_FALSE(p.page->form()->newButton->isEnabled());
    EXPECT_FALSE(p.page->form()->importButton->isEnabled());
    // The periodic marking keeps the lock: the row that leaves use stays unswitchable while grabbing.
    p.store.switchTo(3);
    // Row 1 has left use by now, which would normally free its switch button, so the marking has
    // to take the grab state into account.
    p.timeout();
    EXPECT_FALSE(p.row(1)->switchButton->getWidget()->isEnabled());
    // Unlocking works from the present state, not from the one before the grab: row 2 is now in
    // use and stays unswitchable. The command cell of row 0 comes back, while that of row 1 stays
    // off because its command switching is off.
    p.page->setGrabbing(0);
    EXPECT_TRUE(p.row(0)->switchButton->getWidget()->isEnabled());
    EXPECT_TRUE(p.row(1)->switchButton->getWidget()->isEnabled());
    EXPECT_FALSE(p.row(2)->switchButton->getWidget()->isEnabled());
    EXPECT_TRUE(p.row(0)->command->isEnabled());
    EXPECT_FALSE(p.row(1)->command->isEnabled());
    EXPECT_TRUE(p.row(1)->commandEnable->getWidget()->isEnabled());
    EXPECT_TRUE(p.page->form()->newButton->isEnabled());
}

TEST(ProjectTable, EnablingCommandSwitchingFollowsTheWrite)
{
    // The cells that depend on command switching follow the result of the write, not the choice in
    // the combo box. After a refusal the box keeps showing 1 while the store still holds false.
    const struct {
        bool refused;
        bool cellsEnabled;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        Page p;
        p.show();
        if (c.refused)
            p.reader.failWrites("PMCommandEnable", qeltest::ReaderCode::ValueRefused);
        // Setting the index from code takes the same path as a choice by the user, so the write
        // has been made or refused when the next line runs.
        p.row(0)->commandEnable->getWidget()->setCurrentIndex(1);
        EXPECT_EQ(p.row(0)->commandFormat->getWidget()->isEnabled(), c.cellsEnabled);
        EXPECT_EQ(p.row(0)->command->isEnabled(), c.cellsEnabled);
        EXPECT_EQ(p.row(0)->commandEnable->getWidget()->currentIndex(), 1) << "the choice stays";
        EXPECT_EQ(p.store.projects()[0].commandEnable, !c.refused);
    }
}

TEST(ProjectTable, FormatChangeShowsTheReadersTexts)
{
    QList<Project> projects = named({"A", "B"});
    projects[0].commandEnable = true;
    projects[0].command = "Go";
    Page p(projects, 2);
    p.show();
    // Stands for a reader that changes the stored command when the format changes, so the page has
    // to read the texts again instead of keeping "Go".
    p.reader.onWrite("PMCommandFormat", [&](qeltest::InMemoryReader& r, const QVariant&) {
        r.setValue("PMCommand", "0A"); // the reader converts the text
    });
    p.row(0)->commandFormat->getWidget()->setCurrentIndex(1);
    // The converted text is shown but not written back: the format is the one value that goes out,
    // after its index.
    EXPECT_EQ(p.reader.writes(), QStringList({"PMEditIndex=1", "PMCommandFormat=HEX"}));
    EXPECT_EQ(p.row(0)->command->text(), "0A");
    EXPECT_EQ(p.row(0)->command->validator(), hexValidator);
    EXPECT_EQ(p.row(0)->feedback->validator(), hexValidator);
}

// Types a command text into a row's editor and finishes the edit with Return.
void type(EditWidget* editor, const QString& text)
{
    // The old text is selected so that the typed one replaces it. Real key events pass through the
    // validator and finish the edit, which setting the text from code would not do.
    editor->lineEdit()->setFocus();
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), text);
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
}

TEST(ProjectTable, HexCommandsArePaddedToWholeBytes)
{
    // Padding applies to the HEX format, for command and feedback alike: "1" is written as "01".
    // With "Strings" the odd "ABC" goes out as typed.
    const struct {
        const char* format;
        bool feedback;
        const char* typed;
        const char* written;
    } cases[] = {{"HEX", false, "ABC", "AB0C"}, {"HEX", false, "ABCD", "ABCD"}, {"HEX", true, "1", "01"},
                 {"Strings", false, "ABC", "ABC"}, {"Strings", true, "Go1", "Go1"}};
    for (const auto& c : cases) {
        QList<Project> projects = named({"A", "B"});
        projects[0].commandEnable = true;
        projects[0].format = c.format;
        Page p(projects, 2);
        p.show();
        // Key events and focus need an active window, which a test has to ask for.
        QApplication::setActiveWindow(p.page);
        EditWidget* editor = c.feedback ? p.row(0)->feedback : p.row(0)->command;
        type(editor, c.typed);
        const QString feature = c.feedback ? "PMCommandFeedBack" : "PMCommand";
        // The exact list also shows that finishing the edit writes once, although Return and a
        // later loss of focus can both end it.
        EXPECT_EQ(p.reader.writes(), QStringList({"PMEditIndex=1", feature + "=" + c.written})) << c.typed;
        EXPECT_EQ(editor->text(), c.written);
    }
}

TEST(ProjectTable, ARefusedCommandShowsTheReadersValueAgain)
{
    // An edit takes two writes, the index and then the text, and a refusal of either one has to
    // bring back the old text.
    const struct {
        const char* failing;
    } cases[] = {{"PMCommand"}, {"PMEditIndex"}};
    for (const auto& c : cases) {
        QList<Project> projects = named({"A", "B"});
        projects[0].commandEnable = true;
        projects[0].command = "Old";
        Page p(projects, 2);
        p.show();
        QApplication::setActiveWindow(p.page);
        // hasFocus is true only in the active window, so the focus check below would fail for the
        // wrong reason without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(p.page));
        // Set after show, because filling the table writes PMEditIndex too and would be refused
        // along with the edit.
        p.reader.failWrites(c.failing, qeltest::ReaderCode::ValueRefused);
        type(p.row(0)->command, "New");
        EXPECT_EQ(p.row(0)->command->text(), "Old") << c.failing;
        EXPECT_EQ(p.store.projects()[0].command, "Old");
        EXPECT_TRUE(p.row(0)->command->lineEdit()->hasFocus()) << c.failing;
    }
}

TEST(ProjectTable, SearchOverTheRowsTexts)
{
    Page p(named({"Alpha", "Beta", "Gamma", "Delta"}), 1);
    p.show();
    // The first project is in use, so "aUsing" finds "AlphaUsing" alone, while "taNot" finds
    // "BetaNot Use" and "DeltaNot Use".
    const struct {
        const char* search;
        QList<bool> shown;
    } cases[] = {{"us", {true, true, true, true}},    // "Using" and "Not Use"
                 {"ALPHA", {true, false, false, false}},
                 {"taNot", {false, true, false, true}},  // across the name and the state
                 {"aUsing", {true, false, false, false}},
                 {"zzz", {false, false, false, false}},
                 {"", {true, true, true, true}}};
    for (const auto& c : cases) {
        // Two rows are checked again in each round, so that the check for unchecked rows has
        // something to prove.
        p.check(1, true);
        p.check(2, true);
        // Selects the previous search text, which the next typed character then replaces.
        QTest::keyClick(p.page->form()->searchLineEdit, Qt::Key_A, Qt::ControlModifier);
        // An empty text cannot be typed, so the last case clears the field instead.
        if (*c.search)
            QTest::keyClicks(p.page->form()->searchLineEdit, c.search);
        else
            p.page->form()->searchLineEdit->clear();
        for (int r = 0; r < 4; ++r) {
            // A hidden row of a table view reports height 0, which serves as the test for being
            // shown.
            EXPECT_EQ(p.page->form()->tableWidget->rowHeight(r) > 0, c.shown[r]) << c.search << " row " << r;
            EXPECT_FALSE(p.row(r)->select->getWidget()->isChecked()) << "typing unchecks every row";
        }
    }
    // A rebuild applies the search again.
    QTest::keyClicks(p.page->form()->searchLineEdit, "eta");
    p.page->refreshProjects();
    EXPECT_EQ(p.page->form()->tableWidget->rowHeight(0), 0);
    EXPECT_GT(p.page->form()->tableWidget->rowHeight(1), 0);
    EXPECT_EQ(p.page->form()->tableWidget->rowHeight(3), 0);
}

TEST(ProjectTable, AllSelectsTheShownSelectableRows)
{
    Page p(named({"Alpha", "Beta", "Gamma", "Delta", "Beth"}), 2);
    p.show();
    QTest::keyClicks(p.page->form()->searchLineEdit, "Be"); // Beta (in use) and Beth
    EXPECT_EQ(p.summary(), "Selected 0/1");
    // The box for all rows acts on rows that are both shown and selectable. Of the two rows found,
    // Beta is in use, so Beth is the one that gets checked.
    p.page->form()->checkBox->setChecked(true);
    EXPECT_TRUE(p.row(4)->select->getWidget()->isChecked());
    EXPECT_FALSE(p.row(1)->select->getWidget()->isChecked()) << "the row in use is never selected";
    EXPECT_FALSE(p.row(0)->select->getWidget()->isChecked()) << "hidden rows are left alone";
    EXPECT_EQ(p.summary(), "Selected 1/1");
    EXPECT_EQ(p.page->selectedCount(), 1);
    EXPECT_TRUE(p.page->form()->exportButton->isEnabled());
    EXPECT_TRUE(p.page->form()->deleteButton->isEnabled());
    // Clearing the search changes its text and so drops the check on Beth. The count below is
    // therefore 1 of 4, from row 0 alone, with five rows less the one in use.
    p.page->form()->searchLineEdit->clear();
    p.check(0, true);
    EXPECT_EQ(p.summary(), "Selected 1/4");
    EXPECT_FALSE(p.page->form()->checkBox->isChecked());
    QTest::keyClicks(p.page->form()->searchLineEdit, "zzz");
    EXPECT_FALSE(p.page->form()->checkBox->isEnabled()) << "no row shown";
    EXPECT_EQ(p.summary(), "Selected 0/0");
}

TEST(ProjectTable, RebuildsFillTheRowsAgainAsNew)
{
    Page p(named({"A", "B", "C"}), 2);
    p.show();
    // Kept to compare the pointers later: a rebuild fills existing rows again instead of making
    // new ones, so leftovers of the old content are the danger here.
    const QList<ProjectRowWidgets*> before = p.page->rowWidgets();
    p.check(0, true);
    p.check(2, true);
    QTest::keyClicks(p.page->form()->searchLineEdit, "C"); // rows A and B hidden, the checks dropped
    p.check(2, true);
    p.page->form()->searchLineEdit->clear();
    p.check(0, true);
    // The reader changed behind the page: another project in use, new values, one project more.
    p.store.projects()[0].name = "A2";
    p.store.projects()[2].commandEnable = true;
    p.store.projects()[2].format = "HEX";
    p.store.projects()[2].command = "0B";
    p.store.projects().append(Project::named("D"));
    p.store.switchTo(1);
    // Empties the log after the preparations, so that it holds the rebuild alone.
    p.reader.clearLog();
    p.page->refreshProjects();
    ASSERT_EQ(p.rows(), 4);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(p.row(r), before[r]) << "row " << r << " reused";
    EXPECT_EQ(p.names(), QStringList({"A2", "B", "C", "D"}));
    // No row may carry over its check, its mark of use or its hiding from before, whether it was
    // reused or added.
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_FALSE(p.row(r)->select->getWidget()->isChecked());
        EXPECT_EQ(p.row(r)->status->text(), r == 0 ? "Using" : "Not Use");
        EXPECT_EQ(p.row(r)->select->getWidget()->isEnabled(), r != 0);
        EXPECT_EQ(p.row(r)->switchButton->getWidget()->isEnabled(), r != 0);
        EXPECT_EQ(p.row(r)->tools->itemDeleteButton->isEnabled(), r != 0);
        EXPECT_GT(p.page->form()->tableWidget->rowHeight(r), 0);
    }
    ProjectRowWidgets* c = p.row(2);
    EXPECT_EQ(c->commandEnable->getWidget()->currentIndex(), 1);
    EXPECT_EQ(c->commandFormat->getWidget()->currentIndex(), 1);
    EXPECT_TRUE(c->command->isEnabled());
    EXPECT_EQ(c->command->validator(), hexValidator);
    EXPECT_EQ(c->command->text(), "0B");
    EXPECT_EQ(p.summary(), "Selected 0/3");
    // Filling row 2 moves its combo boxes to 1. Those changes must not be taken for the user's, or
    // the reader would receive its own values back as writes.
    EXPECT_EQ(p.reader.writes(), QStringList({"PMEditIndex=1", "PMEditIndex=2", "PMEditIndex=3", "PMEditIndex=4"}))
        << "filling a row again writes nothing but the index";

    // Fewer projects: the rows beyond go, the others stay; the edits of a kept row still reach the reader.
    p.store.projects().removeLast();
    p.store.projects().removeLast();
    p.store.render();
    p.page->refreshProjects();
    ASSERT_EQ(p.rows(), 2);
    EXPECT_EQ(p.page->form()->tableWidget->rowCount(), 2);
    EXPECT_EQ(p.row(1), before[1]);
    p.reader.clearLog();
    // A reused row must stay connected once and to its own index: a second connection would write
    // twice, a stale index would change another project.
    p.row(1)->commandEnable->getWidget()->setCurrentIndex(1);
    EXPECT_EQ(p.reader.writes(), QStringList({"PMEditIndex=2", "PMCommandEnable=1"}));
}

TEST(ProjectTable, QuantityBounds)
{
    const struct {
        int quantity;
        int rows;
    } cases[] = {{0, 0}, {-3, 0}, {300, 256}};
    for (const auto& c : cases) {
        Page p(named({"A"}), 1);
        p.show();
        // Starting from one row lets the bounds work both ways: 0 and -3 must remove it, 300 must
        // grow the table to 256 and stop there.
        ASSERT_EQ(p.rows(), 1);
        p.reader.setValue("PMQuantity", c.quantity);
        p.page->refreshProjects();
        EXPECT_EQ(p.rows(), c.rows) << c.quantity;
        EXPECT_EQ(p.page->form()->tableWidget->rowCount(), c.rows) << "no rows without widgets stay";
        // Every operation over the rows copes.
        p.page->setGrabbing(1);
        p.page->retranslate();
        QTest::keyClicks(p.page->form()->searchLineEdit, "A");
        p.page->updateSelectionSummary();
    }
}

TEST(ProjectTable, UnreadableQuantityEmptiesTheTable)
{
    Page p;
    p.show();
    // Fails after three rows are on show. Rows whose number can no longer be confirmed are removed
    // instead of being left standing.
    p.reader.failReads("PMQuantity", qeltest::ReaderCode::NotOpen);
    p.page->refreshProjects();
    EXPECT_EQ(p.rows(), 0);
    EXPECT_EQ(p.page->form()->tableWidget->rowCount(), 0);
}

TEST(ProjectTable, LanguageChangeKeepsCountsAndChoicesAndWritesNothing)
{
    QList<Project> projects = named({"A", "B", "C"});
    projects[0].commandEnable = true;
    projects[0].format = "HEX";
    Page p(projects, 3);
    p.show();
    p.check(0, true);
    p.reader.clearLog();
    // The texts of the combo boxes change with the language, which can disturb the chosen index
    // and look like an edit by the user. Neither may happen here.
    p.page->retranslate();
    EXPECT_EQ(p.summary(), "Selected 1/2");
    EXPECT_EQ(p.row(0)->commandEnable->getWidget()->currentIndex(), 1);
    EXPECT_EQ(p.row(0)->commandFormat->getWidget()->currentIndex(), 1);
    // Two entries show that the translated texts replaced the old ones and were not added after
    // them.
    EXPECT_EQ(p.row(0)->commandFormat->getWidget()->count(), 2);
    EXPECT_TRUE(p.reader.writes().isEmpty());
    EXPECT_EQ(p.page->form()->tableWidget->horizontalHeaderItem(10)->text(), "Operation");
}

TEST(ProjectRowWidgetsTest, StateLabel)
{
    ProjectStateLabel label;
    EXPECT_EQ(label.text(), "Not Use");
    // The fourth value is the alpha, so the initial state is drawn mostly transparent, unlike the
    // opaque green of "Using".
    EXPECT_EQ(label.color(), QColor(55, 56, 58, 76));
    label.setState(0);
    EXPECT_EQ(label.text(), "Using");
    EXPECT_EQ(label.color(), QColor(75, 210, 149));
    // A state other than 0 is accepted as well and shows the same text and color.
    label.setState(2);
    EXPECT_EQ(label.text(), "Using");
    EXPECT_EQ(label.color(), QColor(75, 210, 149));
    label.resize(10, 40); // narrower than the group: drawn cut on both sides
    EXPECT_FALSE(label.grab().isNull());
    // Releasing has to accept a null row, and the test passes if this call simply returns.
    ProjectManagerWidget::releaseRowWidgets(nullptr);
}

} // namespace
