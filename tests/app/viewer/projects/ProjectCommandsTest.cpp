// The project commands over an in-memory reader: new, rename, switch, copy and delete with their questions.
#include "ProjectPageSupport.h"

#include "projects/CopyProjectWidget.h"

#include <LxCommonGUI/LxMessageBox.h>

#include <QLabel>

namespace {

using namespace projecttest;
using LxViewer::LxMessageBox;

// Cell buttons may lie outside the table's viewport: clicked as the user's click reports it.
void click(QPushButton* button)
{
    // An ASSERT leaves only this helper: with a disabled button nothing is clicked, the failure is
    // recorded and the calling test goes on.
    ASSERT_TRUE(button->isEnabled());
    // The click runs its handler to the end, with any question inside it, so the answer has to be
    // armed before this call. Nothing may touch the button afterwards: PageDeletedDuringAQuestion
    // destroys it while the click is still running.
    button->click();
}

// The closing of a question through its title bar.
void closeModal()
{
    answerNextModal<QWidget>([](QWidget* modal) { modal->close(); });
}

// Each case gets a fresh page, arms its answer, clicks once and compares the writes that reached
// the reader. Their order counts as much as their presence: a switch or a delete has to address
// its project through PMEditIndex before the command that acts on it.
TEST(ProjectCommands, CommandTable)
{
    enum Action { New, Switch, DeleteOne };
    const struct {
        const char* name;
        bool modified;
        Action action;
        const char* answer; // the button pressed in the question; "" none asked, "close" the title bar
        QStringList writes;
    } cases[] = {
        {"new", false, New, "", {"PMCreate"}},
        {"new, save first", true, New, "saveFirstButton", {"PMSave", "PMCreate"}},
        {"new without saving", true, New, "confirmButton", {"PMCreate"}},
        {"new cancelled", true, New, "cancelButton", {}},
        {"new closed", true, New, "close", {}},
        {"switch", false, Switch, "", {"PMEditIndex=3", "PMChange"}},
        {"switch, save first", true, Switch, "saveFirstButton", {"PMEditIndex=3", "PMSaveAndChange"}},
        {"switch without saving", true, Switch, "confirmButton", {"PMEditIndex=3", "PMChange"}},
        {"switch cancelled", true, Switch, "cancelButton", {}},
        {"delete one", false, DeleteOne, "confirmButton", {"PMEditIndex=3", "PMDeleteCurrent"}},
        {"delete one cancelled", false, DeleteOne, "cancelButton", {}},
    };
    for (const auto& c : cases) {
        Page p;
        p.show();
        p.reader.setValue("PMModified", c.modified);
        // Armed before the click, which returns only once the question is closed. An empty answer
        // arms nothing, as that case expects no question.
        if (QLatin1String(c.answer) == QLatin1String("close"))
            closeModal();
        else if (*c.answer)
            clickInNextModal(QString::fromLatin1(c.answer));
        switch (c.action) {
        case New: click(p.page->form()->newButton); break;
        // Row 2 is the third project, hence PMEditIndex=3 in the expected writes.
        case Switch: click(p.row(2)->switchButton->getWidget()); break;
        case DeleteOne: click(p.row(2)->tools->itemDeleteButton); break;
        }
        QStringList writes = p.reader.writes();
        // Rebuilds after the command address every project; only the command's own writes count here.
        const int rebuild = writes.indexOf("PMEditIndex=1");
        // For a switch the log reads PMEditIndex=3, PMChange, PMEditIndex=1 and so on: the rebuild
        // starts at position 2 and the first two entries stay. Without a rebuild indexOf gives -1
        // and the list stays whole. The cut holds because no command in the table addresses
        // project 1 itself.
        if (rebuild >= 0)
            writes = writes.mid(0, rebuild);
        EXPECT_EQ(writes, c.writes) << c.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
    }
}

TEST(ProjectCommands, NewRefreshesAndRestsItsButtonForASecond)
{
    Page p;
    p.show();
    click(p.page->form()->newButton);
    EXPECT_EQ(p.names(), QStringList({"Line A", "Line B", "Line C", "Project4"}));
    EXPECT_EQ(p.row(3)->status->text(), "Using") << "the new project is the one in use";
    EXPECT_EQ(p.row(1)->status->text(), "Not Use");
    EXPECT_FALSE(p.page->form()->newButton->isEnabled());
    // The button comes back by itself; the wait runs the event loop meanwhile and gives up after 5
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.page->form()->newButton->isEnabled(); }, 5000));
}

TEST(ProjectCommands, SwitchSelectsTheRowAndRebuilds)
{
    Page p;
    p.show();
    click(p.row(2)->switchButton->getWidget());
    EXPECT_EQ(p.row(2)->status->text(), "Using");
    EXPECT_EQ(p.page->form()->tableWidget->currentRow(), 2);
}

TEST(ProjectCommands, AFailedIndexWriteStopsTheSwitch)
{
    Page p;
    p.show();
    // Without the stop, PMChange would put the project addressed last in use. A refused write is
    // not listed in writes(), so the empty list shows that PMChange was not sent either.
    p.reader.failWrites("PMEditIndex", qeltest::ReaderCode::ValueRefused);
    click(p.row(2)->switchButton->getWidget());
    EXPECT_TRUE(p.reader.writes().isEmpty());
    EXPECT_EQ(p.store.names().size(), 3);
}

TEST(ProjectCommands, Rename)
{
    const struct {
        const char* name;
        const char* failing;
        QString shown;
        bool announced;
    } cases[] = {
        {"accepted", "", "Renamed", true},
        {"refused", "PMName", "Line A", false},
        {"refused, unreadable", "PMName+read", "Untitled-unknow", false},
        {"index refused", "PMEditIndex", "Line A", false},
    };
    for (const auto& c : cases) {
        Page p;
        p.show();
        BusEvent renamed(QStringLiteral("PMNameChanged"));
        const QString failing = QString::fromLatin1(c.failing);
        // Takes both PMName and PMName+read. The suffix belongs to this table, not to a feature
        // name: it makes the read fail as well, so the old name cannot be read back and the
        // placeholder is shown.
        if (failing.startsWith("PMName")) {
            p.reader.failWrites("PMName", qeltest::ReaderCode::ValueRefused);
            if (failing.endsWith("+read"))
                p.reader.failReads("PMName", qeltest::ReaderCode::NotOpen);
        } else if (!failing.isEmpty()) {
            p.reader.failWrites(failing, qeltest::ReaderCode::ValueRefused);
        }
        EditWidget* name = p.row(0)->name;
        // The slots are called by name, so renaming one breaks this test at run time and not in
        // the build.
        QMetaObject::invokeMethod(name, "onButtonClicked");
        name->lineEdit()->setText("Renamed");
        QMetaObject::invokeMethod(name, "onLineEditFinished");
        // With the index refused the label is left open; the event count and the store's name are
        // still checked.
        if (failing != "PMEditIndex") {
            EXPECT_EQ(name->label()->text(), c.shown) << c.name;
        }
        EXPECT_EQ(renamed.spy.count(), c.announced ? 1 : 0) << c.name;
        if (c.announced) {
            EXPECT_EQ(renamed.spy.at(0).at(0).toMap().value("PMName").toString(), "Renamed");
            EXPECT_EQ(p.store.projects()[0].name, "Renamed");
        } else {
            EXPECT_EQ(p.store.projects()[0].name, "Line A") << c.name;
        }
    }
}

TEST(ProjectCommands, CopyProposalsAndAnswers)
{
    // Three bytes in UTF-8: fifteen of them and the x take 46 bytes. The whole suffix would make
    // 51, while the expected name keeps _C and takes 48.
    const QString cjk = QString::fromUtf8("中");
    const struct {
        const char* name;
        QStringList projects;
        int row;
        QString proposal;
        QString error;
        const char* answer;
        QStringList afterwards;
    } cases[] = {
        {"plain", {"A", "B"}, 0, "A_Copy", "", "confirmButton", {"A", "B", "A_Copy"}},
        {"conflict", {"A", "A_Copy"}, 0, "A_Copy", "Project name conflict", "cancelButton", {"A", "A_Copy"}},
        {"cut at a character", {cjk.repeated(15) + "x", "B"}, 0, cjk.repeated(15) + "x_C", "", "confirmButton",
         {cjk.repeated(15) + "x", "B", cjk.repeated(15) + "x_C"}},
        {"a reader name with forbidden characters", {"a/b", "B"}, 0, "ab_Copy", "", "confirmButton",
         {"a/b", "B", "ab_Copy"}},
        {"cancel", {"A", "B"}, 0, "A_Copy", "", "cancelButton", {"A", "B"}},
    };
    for (const auto& c : cases) {
        // Project 2 is in use and row 0 is copied, so no question about unsaved changes comes
        // before the copy dialog.
        Page p(named(c.projects), 2);
        p.show();
        QString proposal, error;
        bool confirmEnabled = false;
        const QString answer = QString::fromLatin1(c.answer);
        // The texts are taken while the dialog is open and compared after the click has returned.
        answerNextModal<CopyProjectWidget>([&](CopyProjectWidget* dialog) {
            proposal = dialog->nameEdit()->text();
            error = dialog->errorLabel()->text();
            confirmEnabled = dialog->confirmButton()->isEnabled();
            QTest::mouseClick(answer == "confirmButton" ? dialog->confirmButton() : dialog->cancelButton(),
                              Qt::LeftButton);
        });
        click(p.row(c.row)->tools->itemCopyButton);
        EXPECT_EQ(proposal, c.proposal) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(confirmEnabled, c.error.isEmpty()) << c.name;
        EXPECT_EQ(p.store.names(), c.afterwards) << c.name;
        // A cancelled copy may not even move PMEditIndex. For a confirmed one only the first two
        // writes are compared, because those of the refresh follow them.
        if (answer == "cancelButton")
            EXPECT_TRUE(p.reader.writes().isEmpty()) << c.name;
        else
            EXPECT_EQ(p.reader.writes().mid(0, 2),
                      QStringList({QStringLiteral("PMEditIndex=%1").arg(c.row + 1), "PMCopy=" + c.proposal}));
        EXPECT_EQ(p.names(), c.afterwards) << "refreshed";
    }
}

TEST(ProjectCommands, CopyOfTheProjectInUseAsksAboutUnsavedChanges)
{
    const struct {
        int row;
        bool modified;
        bool asked;
    } cases[] = {{1, true, true}, {0, true, false}, {1, false, false}};
    // Project 2 is in use, which is row 1. Only its copy with modified parameters asks; row 0 is
    // another project, and without changes there is nothing to save.
    for (const auto& c : cases) {
        Page p;
        p.show();
        p.reader.setValue("PMModified", c.modified);
        bool asked = false;
        // The first modal is either the question or the copy dialog, so the handler takes any
        // widget and tells them apart by type. It closes the dialog too, or the click would not
        // return.
        answerNextModal<QWidget>([&](QWidget* modal) {
            if (auto* box = qobject_cast<LxMessageBox*>(modal)) {
                asked = true;
                click(box->findChild<QPushButton*>("cancelButton"));
            } else {
                modal->close();
            }
        });
        click(p.row(c.row)->tools->itemCopyButton);
        EXPECT_EQ(asked, c.asked) << c.row << c.modified;
    }
}

TEST(ProjectCommands, DeleteSelectedMarksEveryRowThenDeletes)
{
    Page p(named({"A", "B", "C", "D", "E"}), 1);
    p.show();
    p.check(1, true);
    p.check(3, true);
    p.page->form()->tableWidget->setRowHeight(3, 0); // a checked row the search hides counts like any other
    QString question;
    answerNextModal<LxMessageBox>([&](LxMessageBox* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text().startsWith("Delete"))
                question = label->text();
        click(box->findChild<QPushButton*>("confirmButton"));
    });
    QMetaObject::invokeMethod(p.page, "onDeleteButtonClicked");
    EXPECT_EQ(question, "Delete selected 2 projects?");
    // Two writes for each of the five projects and the final command make 11. Unchecked projects
    // are written as 0 as well, because PMDeleteAll removes whatever is marked on the reader,
    // including marks the page did not set.
    EXPECT_EQ(p.reader.writes().mid(0, 11),
              QStringList({"PMEditIndex=1", "PMSelectedStatus=0", "PMEditIndex=2", "PMSelectedStatus=1", "PMEditIndex=3",
                           "PMSelectedStatus=0", "PMEditIndex=4", "PMSelectedStatus=1", "PMEditIndex=5",
                           "PMSelectedStatus=0", "PMDeleteAll"}));
    EXPECT_EQ(p.store.names(), QStringList({"A", "C", "E"}));
}

TEST(ProjectCommands, AFailedMarkStopsBeforeDeleteAll)
{
    for (const char* failing : {"PMSelectedStatus", "PMEditIndex"}) {
        Page p(named({"A", "B", "C", "D"}), 1);
        p.show();
        // If PMDeleteAll went out after the failure, D would be lost though the user checked only
        // B.
        p.store.projects()[3].selected = true; // a mark left by an earlier run
        p.check(1, true);
        int seen = 0;
        // The third write of the feature is refused.
        p.store.afterWrite = [&](const QString& name) {
            // Counts successful writes of the feature: at the second, the next one is set to be
            // refused, which is the one for project 3. The count passes 2 only once and the
            // refusal covers one write, so the refresh afterwards gets through.
            if (name == QLatin1String(failing) && ++seen == 2)
                p.reader.failWrites(name, qeltest::ReaderCode::ValueRefused, 1);
        };
        clickInNextModal("confirmButton");
        QMetaObject::invokeMethod(p.page, "onDeleteButtonClicked");
        // The hook refers to the local counter, which is destroyed before the page; cleared here,
        // it cannot run on a dead variable.
        p.store.afterWrite = nullptr;
        EXPECT_FALSE(p.reader.writes().contains("PMDeleteAll")) << failing;
        EXPECT_EQ(p.store.names().size(), 4) << failing;
        EXPECT_EQ(p.rows(), 4) << "refreshed";
    }
}

TEST(ProjectCommands, DeleteOneWithAFailedIndexStillRefreshes)
{
    Page p;
    p.show();
    // Only one write is refused, so the refresh can address the rows again. Had the command gone
    // on, PMDeleteCurrent would have acted on the index addressed before.
    p.reader.failWrites("PMEditIndex", qeltest::ReaderCode::ValueRefused, 1);
    clickInNextModal("confirmButton");
    click(p.row(2)->tools->itemDeleteButton);
    EXPECT_FALSE(p.reader.writes().contains("PMDeleteCurrent"));
    EXPECT_TRUE(p.reader.calls().size() > 2) << "refreshed";
    EXPECT_EQ(p.rows(), 3);
}

TEST(ProjectCommands, ReaderNamesInQuestionsArePlainText)
{
    Page p(named({"A", "<b>B</b>", "C"}), 1);
    p.show();
    QString shown;
    answerNextModal<LxMessageBox>([&](LxMessageBox* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text().startsWith("Delete")) {
                shown = label->text();
                // A QLabel left at its automatic format would take the tags for markup and show a
                // bold B. The comparison after the click also proves that this label was found.
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            }
        click(box->findChild<QPushButton*>("cancelButton"));
    });
    click(p.row(1)->tools->itemDeleteButton);
    EXPECT_EQ(shown, "Delete the project <b>B</b>?");
}

// The device page may delete the page while one of its questions runs: the command ends without touching it.
TEST(ProjectCommands, PageDeletedDuringAQuestion)
{
    enum Action { New, Switch, DeleteOne, Copy };
    for (Action action : {New, Switch, DeleteOne, Copy}) {
        Page p;
        p.show();
        // Makes New and Switch ask; DeleteOne and Copy open a modal of their own anyway.
        p.reader.setValue("PMModified", true);
        // Deletes the page from within the question's event loop, with the command still on the
        // stack. The QPointer turns null, so the destructor of Page deletes nothing twice.
        answerNextModal<QWidget>([&](QWidget*) { delete p.page; });
        switch (action) {
        case New: click(p.page->form()->newButton); break;
        case Switch: click(p.row(2)->switchButton->getWidget()); break;
        case DeleteOne: click(p.row(2)->tools->itemDeleteButton); break;
        case Copy: click(p.row(2)->tools->itemCopyButton); break;
        }
        EXPECT_TRUE(p.page.isNull());
        EXPECT_TRUE(p.reader.writes().isEmpty()) << action;
        // Objects released with deleteLater wait for an event loop the test does not return to;
        // they are destroyed here while the reader still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
