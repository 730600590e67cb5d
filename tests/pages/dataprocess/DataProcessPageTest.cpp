// The data-processing page over in-memory readers, offscreen: its tabs and blocks as built, binding and rebinding
// (a user set loaded into its reader, never another's), grab status of its own reader only, a language change, and
// its events leaving the bus with it while other registrations of the same names keep working.

#include "DataProcessTestSupport.h"

#include "FormatEditInterface.h"
#include "LxDataProcessWidget.h"
#include "RegularExpressInterface.h"

#include "qeltest/CoreBusListener.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxDataProcessInterface/LxDataProcessInterface.h>

#include <QLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTranslator>

#include <iterator>

namespace {

using dptest::post;

// The plain literal serves the checks that take a feature name as char*. The QString below is
// built from it, so the two cannot drift apart.
const char* const kExpressionName = "FilterStringRegularExpressContent";
const QString kExpression = QLatin1String(kExpressionName);

// Each test starts with one reader open and its call log empty, because the base SetUp clears the
// log after opening. Whatever calls() then holds was caused by the test itself. Pages are locals
// of the test bodies, so they are gone before the base TearDown closes the device.
class DataProcessPage : public dptest::ReaderTest {
protected:
    // ASSERT macros need a void function, so a missing block is recorded as a failure under its
    // name and null goes back to the caller.
    LxViewer::LxBlockWidget* block(QWidget& page, const char* name)
    {
        auto* b = page.findChild<LxViewer::LxBlockWidget*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Serves as a counter of page loads: one bind or reload reads the expression once. Only
    // "getString" entries count, so a write or an access-mode query on the same feature does not
    // disturb it.
    int expressionReads() const { return callsOn(kExpression).count(QStringLiteral("getString")); }
};

TEST_F(DataProcessPage, BuildsTwoTabsOfBlocksAndBindsNothingUntilToldTo)
{
    LxDataProcessInterface shell;
    // The log was cleared after the device was opened, so an entry here could only come from the
    // constructor.
    EXPECT_TRUE(reader->calls().isEmpty());
    EXPECT_EQ(shell.device(), nullptr);
    EXPECT_EQ(shell.layout()->contentsMargins(), QMargins());
    auto* tabs = shell.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Data filter"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Data edit"));
    struct Expected {
        const char* name;
        int tab;
        const char* title;
        bool expanded, addButton;
    };
    // The tab column is the index checked against the tab titles above. Only "frame" starts
    // collapsed and only "frame_3" has an add button, so a default applied to every block alike
    // would fail at least one row.
    const Expected blocks[] = {
        {"frame_5", 0, "Read code success config", true, false},
        {"frame_6", 0, "Repeat data filter", true, false},
        {"frame", 0, "String Filter", false, false},
        {"frame_2", 1, "Output config", true, false},
        {"frame_3", 1, "Data output format", true, true},
    };
    for (const Expected& e : blocks) {
        SCOPED_TRACE(e.name);
        LxViewer::LxBlockWidget* b = block(shell, e.name);
        // Ancestry holds whether or not the tab is the current one, so blocks on the tab behind
        // can be checked without switching to it.
        EXPECT_TRUE(tabs->widget(e.tab)->isAncestorOf(b));
        EXPECT_EQ(b->getTitleText(), QLatin1String(e.title));
        EXPECT_EQ(b->isExpanded(), e.expanded);
        EXPECT_EQ(b->isAddButtonVisible(), e.addButton);
        EXPECT_NE(b->getContentsWidget(), nullptr);
    }
    // The dialogs are windows of their own and stay hidden.
    auto* page = shell.findChild<LxDataProcessWidget*>();
    EXPECT_TRUE(page->formatEditInterface()->isWindow());
    EXPECT_FALSE(page->formatEditInterface()->isVisible());
    EXPECT_FALSE(page->regularExpressInterface()->isVisible());

    shell.setIDevice(device);
    EXPECT_EQ(shell.device(), device);
    EXPECT_EQ(expressionReads(), 1);
    // Nothing was logged before the bind, so this is the full cost of one bind. If it were 100
    // calls, the log must stand at exactly 200 after the second bind.
    const int bindReads = reader->calls().size();
    shell.setIDevice(device); // again: reloads again, the same reads, and adds no connection
    EXPECT_EQ(expressionReads(), 2);
    EXPECT_EQ(reader->calls().size(), 2 * bindReads);
    // Filling the controls changes their values, and those changes must not travel back to the
    // reader as writes.
    EXPECT_TRUE(reader->writes().isEmpty());
    reader->clearLog();
    // Emitted after two binds on purpose. A connection made twice would reload the read-count
    // block twice and log two calls on its feature instead of one.
    emit dptest::manager()->deviceGrabStatusUpdate(device, 0);
    QApplication::processEvents();
    EXPECT_EQ(callsOn(QStringLiteral("FilterThresholdCount")).size(), 1);
}

TEST_F(DataProcessPage, TwoPagesHeedOnlyTheirOwnReader)
{
    qeltest::InMemoryReader& second = readers.addReader(QStringLiteral("VYKSIM000002"), QStringLiteral("192.168.1.21"));
    Device* other = nullptr;
    // The device is found by asking which reader stands behind it, so the order in which
    // discover() lists the two does not matter.
    for (Device* d : readers.discover())
        if (readers.reader(d) == &second)
            other = d;
    ASSERT_NE(other, nullptr);
    // The fixture closes only its own device, so this one is closed at the end of the test. The
    // checks in between are EXPECTs, which do not return early, so that close is reached.
    ASSERT_EQ(dptest::manager()->open(other), 0);
    LxDataProcessWidget mine, theirs;
    mine.setIDevice(device);
    theirs.setIDevice(other);
    reader->clearLog();
    second.clearLog();

    post(QStringLiteral("UserSetLoad"), device);
    EXPECT_EQ(expressionReads(), 1);
    EXPECT_TRUE(second.calls().isEmpty());
    // The log is not cleared between these posts, so the count still being 1 afterwards covers
    // both the null device and the other reader. The second reader's calls show that its page was
    // still bound after the null post.
    post(QStringLiteral("UserSetLoad"), nullptr); // no reader: neither page is unbound
    post(QStringLiteral("UserSetLoad"), other);
    EXPECT_EQ(expressionReads(), 1);
    EXPECT_FALSE(second.calls().isEmpty());

    // Grab status reaches the blocks of the reader's own page only (the dialogs are not told): the blocks that
    // reload on it read their features again.
    reader->clearLog();
    second.clearLog();
    emit dptest::manager()->deviceGrabStatusUpdate(other, 1);
    QApplication::processEvents();
    EXPECT_TRUE(reader->calls().isEmpty());
    // Looks at the second reader's log since it was last cleared and accepts any kind of call, so
    // an access-mode query counts as touching a feature too.
    const auto touched = [&second](const char* feature) {
        for (const qeltest::InMemoryReader::Call& call : second.calls())
            if (call.name == QLatin1String(feature))
                return true;
        return false;
    };
    EXPECT_TRUE(touched("FilterThresholdCount")); // the read-count block reloads
    EXPECT_TRUE(touched("EditSortRule"));         // so does the output block
    for (const char* unmoved : {"FilterHistoryCount", "FilterRule", "EditFormat_02_Visible", kExpressionName})
        EXPECT_FALSE(touched(unmoved)) << unmoved;
    EXPECT_TRUE(second.writes().isEmpty());
    dptest::manager()->close(other);
}

TEST_F(DataProcessPage, DestroyedPagesLeaveTheBusWhileOtherRegistrationsStay)
{
    // Both listeners register under the names the page uses and outlive it. One payload each after
    // the page is gone shows that its leaving removed its own registrations and not everything
    // under the name.
    qeltest::BusListener userSet(QStringLiteral("UserSetLoad"));
    qeltest::BusListener language(QStringLiteral("LanguageChanged"));
    auto page = std::make_unique<LxDataProcessInterface>();
    page->setIDevice(device);
    page.reset();
    // Drops the reads of the bind. The device is still open, so a handler left behind by the page
    // would show up as new calls.
    reader->clearLog();
    post(QStringLiteral("UserSetLoad"), device);
    post(QStringLiteral("LanguageChanged"), nullptr);
    EXPECT_TRUE(reader->calls().isEmpty());
    EXPECT_EQ(userSet.payloads.size(), 1);
    EXPECT_EQ(language.payloads.size(), 1);
    EXPECT_TRUE(LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->getRegisteredEventsName().contains(
        QStringLiteral("UserSetLoad")));
}

TEST_F(DataProcessPage, ALanguageChangeRetranslatesTabsBlocksAndDialogs)
{
    QTranslator translator;
    const QString file = qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/VykLxViewer_zh_CN.qm");
    // Stops here when the file does not load, since every later check would then fail for that
    // reason alone. An unset QEL_BIN_DIR gives a path starting at /translations, which the message
    // shows.
    ASSERT_TRUE(translator.load(file)) << file.toStdString();
    LxDataProcessWidget page;
    page.setIDevice(device);
    auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    // Tab 1 is not the default, so a retranslation that rebuilt the tabs and fell back to 0 would
    // be noticed.
    tabs->setCurrentIndex(1);
    reader->clearLog();
    // The translator must be in place before the event, as the page fetches its texts while
    // handling it. It is taken out again before the checks so that later tests see the English
    // texts.
    QApplication::installTranslator(&translator);
    post(QStringLiteral("LanguageChanged"), nullptr);
    QApplication::removeTranslator(&translator);
    EXPECT_EQ(tabs->currentIndex(), 1);
    // Compares against the English source text only, so rewording a translation does not break the
    // test.
    EXPECT_NE(tabs->tabText(0), QStringLiteral("Data filter"));
    EXPECT_NE(block(page, "frame_3")->getTitleText(), QStringLiteral("Data output format"));
    EXPECT_NE(page.formatEditInterface()->windowTitle(), QStringLiteral("Format Edit"));
    EXPECT_NE(page.regularExpressInterface()->windowTitle(), QStringLiteral("Regular Express"));
    EXPECT_TRUE(reader->writes().isEmpty());
}

TEST_F(DataProcessPage, TheStringFiltersEditButtonOpensTheExpressionDialogWithTheStoredExpression)
{
    reader->setValue(QStringLiteral("FilterRule"), 1);
    reader->setValue(kExpression, QStringLiteral("^[0-9]+$"));
    LxDataProcessWidget page;
    page.show();
    page.setIDevice(device);
    auto* stringFilter = block(page, "frame");
    // The block starts collapsed, and the button inside it can only count as visible once it is
    // open.
    stringFilter->setExpanded(true);
    reader->setValue(kExpression, QStringLiteral("^[A-Z]+$")); // changed since the bind: the dialog reloads
    RegularExpressInterface* dialog = page.regularExpressInterface();
    QString shownText;
    // Armed before the click, because the click does not return until the dialog is closed. The
    // body runs inside that nested loop, so the locals it captures by reference are still alive.
    // If the dialog never opened, shownText would stay empty and fail the comparison below.
    dptest::whenShown(dialog, [&] {
        shownText = dialog->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"))->toPlainText();
        QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
    });
    auto* edit = page.findChild<QPushButton*>(QStringLiteral("pushButton_7"));
    ASSERT_TRUE(edit->isVisibleTo(&page));
    edit->click();
    EXPECT_EQ(shownText, QStringLiteral("^[A-Z]+$"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(reader->writes().isEmpty());
}

TEST_F(DataProcessPage, WhatTheReaderRevealsInTheClosedBlockAndTheTabBehindShowsWhenTheyAreOpened)
{
    // The page on screen with the string filter's block closed and "Data edit" behind "Data filter": each bind sets
    // panels and rows that nobody sees yet, some never hidden before, some hidden by the bind before.
    LxDataProcessWidget page;
    page.resize(600, 900);
    page.show();
    auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    LxViewer::LxBlockWidget* stringFilter = block(page, "frame");
    // isVisible() is true only when every ancestor is shown as well, so each check has to follow
    // the opening of its block or tab.
    const auto shown = [&page](const char* name) {
        auto* widget = page.findChild<QWidget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isVisible();
    };
    struct Settings {
        int rule;
        bool oneByOne, format2, format3;
    };
    // Each setting changes at least once between rounds. Format 2 goes shown, hidden, shown, and
    // format 3 goes hidden, shown, shown, so a row is revealed both for the first time and after
    // an earlier load had hidden it.
    const Settings rounds[] = {{0, true, true, false}, {1, false, false, true}, {0, true, true, true}};
    for (std::size_t round = 0; round < std::size(rounds); ++round) {
        const Settings& s = rounds[round];
        SCOPED_TRACE(round);
        // Everything is put out of sight before the new values are loaded, so visibility is set on
        // widgets whose parents are hidden.
        tabs->setCurrentIndex(0);
        stringFilter->setExpanded(false);
        QApplication::processEvents();
        reader->setValue(QStringLiteral("FilterRule"), s.rule);
        reader->setValue(QStringLiteral("EditOnebyoneSendEnable"), s.oneByOne);
        reader->setValue(QStringLiteral("EditFormat_02_Visible"), s.format2);
        reader->setValue(QStringLiteral("EditFormat_03_Visible"), s.format3);
        // The first round goes through the bind and the later ones through the user-set event, so
        // both ways of loading are covered.
        if (round == 0)
            page.setIDevice(device);
        else
            post(QStringLiteral("UserSetLoad"), device);

        stringFilter->setExpanded(true);
        EXPECT_EQ(shown("normalPanel"), s.rule == 0);
        EXPECT_EQ(shown("regexRow"), s.rule == 1);
        // No round uses rule 2, so the simple panel must stay hidden throughout.
        EXPECT_FALSE(shown("simplePanel"));
        tabs->setCurrentIndex(1);
        EXPECT_EQ(shown("periodRow"), s.oneByOne);
        EXPECT_TRUE(shown("widget_3"));
        EXPECT_EQ(shown("widget_16"), s.format2);
        EXPECT_EQ(shown("widget_19"), s.format3);
        EXPECT_FALSE(shown("widget_22"));
    }
    EXPECT_TRUE(reader->writes().isEmpty());
}

TEST_F(DataProcessPage, ASavedFormatReachesTheReaderThroughTheBlock)
{
    LxDataProcessWidget page;
    page.setIDevice(device);
    reader->clearLog();
    // Emitting the signal stands in for saving in the dialog. The format number becomes the
    // two-digit part of the feature name: 2 writes EditFormat_02_Content.
    emit page.formatEditInterface()->strFormatChangeSignal(2, QStringLiteral("<Code*String>"));
    EXPECT_EQ(reader->value(QStringLiteral("EditFormat_02_Content")).toString(), QStringLiteral("<Code*String>"));
}

} // namespace
