// The feature list page over the in-memory node map: loading off the GUI thread while the icon turns, once, and
// safely when the page goes first; search, level and the expand button; the description of the selected feature,
// reader texts in it kept as text.

#include "FeatureTreeFixture.h"
#include "ScriptedNodeApi.h"

#include "config/featuretree/FeatureDescription.h"
#include "config/featuretree/FeatureListWidget.h"
#include "config/featuretree/FeatureTreeView.h"
#include "config/toolpage/CToolPage.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSpacerItem>
#include <QStyleOptionComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <chrono>

namespace {

using namespace featuretreetest;
using namespace std::chrono_literals;

// Drives one feature list page through its public widgets against an in-memory node map whose node
// list can be held, so a test can stop a load halfway and look at the page. The page loads on the
// global thread pool only after it is shown, and the result reaches it through the GUI thread's
// event loop, so tests must pump events before they read the model. Most tests therefore begin
// with the fixture's loading helper and then act on child widgets found by object name.
// Expectations are read back from hidden rows, expanded rows and the plain text of the
// description.
constexpr int kWait = 30000; // ms: a loaded machine

class FeatureListWidgetTest : public ReaderFixture {
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        page = std::make_unique<FeatureListWidget>();
        page->setIDevice(device, 0);
        page->resize(623, 532);
    }
    // The page goes first because it uses the device and the map; the base then releases a held
    // node list, waits for the pool and only then frees the map.
    void TearDown() override
    {
        page.reset();
        ReaderFixture::TearDown();
    }
    // An ASSERT leaves only this helper, not the test that called it, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop there. The wait runs the event loop, without which the
    // loaded model would not reach the page.
    void showLoaded()
    {
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, kWait));
    }
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning void; a
    // wrong name is reported and null is returned.
    template <typename T> T* child(const char* name) const
    {
        T* widget = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QModelIndex at(const char* name, int column = 0) const
    {
        return find(*page->model(), QString::fromUtf8(name), column);
    }
    bool rowShown(const char* name) const
    {
        // The namespace must be spelled out: this member hides the free function of the same name.
        return featuretreetest::rowShown(*page->treeView(), *page->model(), QString::fromUtf8(name));
    }
    // The expanded state of every row with children.
    QStringList expandedRows(const QModelIndex& parent = QModelIndex()) const
    {
        // Rows come parent first, and the walk also goes below closed rows, so a category left
        // open inside a closed one is still listed.
        QStringList rows;
        const TreeModel* model = page->model();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (model->rowCount(index) == 0)
                continue;
            if (page->treeView()->isExpanded(index))
                rows << model->getItem(index)->nameText;
            rows << expandedRows(index);
        }
        return rows;
    }
    QString description(const char* name)
    {
        // Replacing the selection is what makes the page describe the node; the text is read
        // straight after, with no event loop turn between.
        page->treeView()->selectionModel()->select(at(name),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return page->descriptionBrowser()->toPlainText();
    }

    std::unique_ptr<FeatureListWidget> page;
};

TEST_F(FeatureListWidgetTest, APageNeverShownAsksNothing)
{
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->isLoading());
    page.reset();
    // Waiting for the pool lets a load that was started by mistake finish and be counted before
    // the check.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(map->count(""), 0);
}

TEST_F(FeatureListWidgetTest, NodesLoadOffTheGuiThreadOnceWhileTheIconTurns)
{
    // Held before the page is shown, so the walk cannot finish before the loading state has been
    // looked at.
    map->holdNodeList();
    page->show();
    ASSERT_TRUE(map->waitUntilNodeListHeld(std::chrono::milliseconds(kWait)));
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    // The GUI thread is free: the icon turns by 20 degrees every 50 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->loadingAngle() >= 60; }, kWait));
    // The 60 degrees waited for are three steps of 20, about 150 ms of a GUI thread that keeps
    // running its timer.
    EXPECT_FALSE(child<QLabel>("loadingLabel")->pixmap(Qt::ReturnByValue).isNull());
    page->hide();
    page->show(); // a second showing meanwhile starts nothing

    // Connected before the release, so the signal cannot come before anyone listens.
    QSignalSpy ready(page.get(), &FeatureListWidget::modelReady);
    map->releaseNodeList();
    ASSERT_TRUE(ready.wait(kWait));
    EXPECT_TRUE(page->isLoaded());
    // One load makes two calls, so 2 means a single load; a second one started by the hide and
    // show would give 4.
    EXPECT_EQ(map->count("GetNodesEx"), 2);
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentIndex(), 1);
    // The walk ran on a pool thread, but a model must live in the thread of the view that uses it.
    EXPECT_EQ(page->model()->thread(), page->thread());
    EXPECT_EQ(page->treeView()->model(), page->model());
    EXPECT_TRUE(page->treeView()->uniformRowHeights());
    EXPECT_EQ(expandedRows(), QStringList{QStringLiteral("Root")}) << "the categories start closed";
    const int angle = page->loadingAngle();
    QTest::qWait(0);
    EXPECT_EQ(page->loadingAngle(), angle);

    page->hide();
    page->show();
    // A reload would run on the pool, so it has to end before the count can prove there was none.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(map->count("GetNodesEx"), 2) << "the tree is never loaded again";
}

TEST_F(FeatureListWidgetTest, APageDestroyedWhileLoadingNeitherWaitsNorIsTouched)
{
    map->holdNodeList();
    page->show();
    ASSERT_TRUE(map->waitUntilNodeListHeld(std::chrono::milliseconds(kWait)));
    page.reset(); // returns while the walk is held: it does not wait
    map->releaseNodeList();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Both calls were made, so the walk ran to its end after its page had gone.
    EXPECT_EQ(map->count("GetNodesEx"), 2);

    // Loaded and handed over, gone before the page took the model.
    page = std::make_unique<FeatureListWidget>();
    page->setIDevice(device, 0);
    page->show();
    // This blocks without running the event loop: the walk is finished but its result is still
    // undelivered when the page is destroyed. The events processed afterwards then meet no page.
    QThreadPool::globalInstance()->waitForDone();
    page.reset();
    QCoreApplication::processEvents();
}

TEST_F(FeatureListWidgetTest, ASearchOpensTheWholeTreeThenFilters)
{
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    auto* button = child<QToolButton>("toolButton");
    auto* search = child<QLineEdit>("edit_search");
    EXPECT_EQ(button->text(), QStringLiteral("Expand"));
    // The property tells the state of the tree and the text tells what a click will do, so they
    // read as opposites: "Expand" with collapse true, "Collapse" with collapse false.
    EXPECT_TRUE(button->property("collapse").toBool());

    // Each key changes the text, so the tree is filtered four times here; the match ignores case,
    // as "gain" finds both Gain and AutoGain.
    QTest::keyClicks(search, QStringLiteral("gain"));
    EXPECT_EQ(button->text(), QStringLiteral("Collapse"));
    EXPECT_FALSE(button->property("collapse").toBool());
    EXPECT_TRUE(page->treeView()->isExpanded(at("AcquisitionControl")));
    // This category is filtered out below, yet it is open too: the search expands everything, not
    // just the branches with matches.
    EXPECT_TRUE(page->treeView()->isExpanded(at("DeviceControl")));
    EXPECT_TRUE(rowShown("Gain"));
    EXPECT_TRUE(rowShown("AutoGain"));
    EXPECT_FALSE(rowShown("ExposureTime"));
    EXPECT_FALSE(rowShown("DeviceControl"));

    search->clear();
    EXPECT_EQ(button->text(), QStringLiteral("Collapse")) << "the button flips on the first search only";
    EXPECT_TRUE(rowShown("ExposureTime"));
    EXPECT_TRUE(rowShown("DeviceUserID"));
    EXPECT_FALSE(rowShown("GevMACAddress")) << "an Expert feature at the Beginner level";
    EXPECT_TRUE(page->treeView()->isExpanded(at("DeviceControl")));
}

TEST_F(FeatureListWidgetTest, TheLevelFiltersWithoutOpeningRows)
{
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    auto* level = child<QComboBox>("cboboxLevel");
    EXPECT_EQ(level->count(), 3);
    level->setCurrentIndex(0);
    // Opening one category by hand makes the later comparison tell more than the state after
    // loading would: both opening and closing rows would show.
    page->treeView()->expand(at("TransportLayerControl"));
    const QStringList before = expandedRows();
    EXPECT_FALSE(rowShown("GevMACAddress"));
    level->setCurrentIndex(2);
    EXPECT_TRUE(rowShown("GevMACAddress"));
    EXPECT_TRUE(rowShown("ChunkEnable"));
    EXPECT_EQ(expandedRows(), before);
}

// The level list is at least as wide as the form says, and its text field holds every level name whole (the list
// paints its text in the application's font, 6 pixels in from each side of the field).
TEST_F(FeatureListWidgetTest, TheLevelNamesAreShownWhole)
{
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    auto* level = child<QComboBox>("cboboxLevel");
    EXPECT_GE(level->width(), 85);
    QStyleOptionComboBox option;
    option.initFrom(level);
    option.editable = false;
    const QRect field =
        level->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, level);
    // With 6 pixels off each side, a field 70 pixels wide leaves 58 for the name.
    for (int i = 0; i < level->count(); ++i)
        EXPECT_LE(QFontMetrics(QApplication::font()).horizontalAdvance(level->itemText(i)), field.width() - 12)
            << level->itemText(i).toStdString();
}

TEST_F(FeatureListWidgetTest, TheButtonOpensAndClosesTheCategories)
{
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    auto* button = child<QToolButton>("toolButton");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), QStringLiteral("Collapse"));
    const QStringList open = expandedRows();
    EXPECT_TRUE(open.contains(QStringLiteral("Root")));
    EXPECT_TRUE(open.contains(QStringLiteral("DeviceControl")));
    EXPECT_TRUE(open.contains(QStringLiteral("TransportLayerControl")));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), QStringLiteral("Expand"));
    // Closing keeps Root open, which is the same state as after loading.
    EXPECT_EQ(expandedRows(), QStringList{QStringLiteral("Root")});
}

TEST_F(FeatureListWidgetTest, TheSelectedFeatureIsDescribed)
{
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    // A null script leaves the map's own answers in place; otherwise the script changes them for
    // that case. Each text in present must occur in the description and none in absent may.
    struct Case {
        const char* name;
        std::function<void(Script&)> script;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"ExposureTime",
         nullptr,
         {"ExposureTime", "NodeType: Int", "NameSpace: Standard", "Visibility: Beginner", "Min: 10", "Max: 1000000",
          "Step: 1"},
         {"Enum Entry"}},
        {"Gain",
         [](Script& s) {
             // The maximum equals that of ExposureTime, but a float is written with six
             // significant digits, so 1000000 reads 1e+06 where the integer reads 1000000.
             s.floatValue = _QEL_FLOAT_VALUE_{2.0, 1000000.0, 0.0, 0.1};
         },
         {"NodeType: Float", "Min: 0", "Max: 1e+06"},
         {"Step:"}},
        {"TriggerMode",
         nullptr,
         {"NodeType: Enum", "Enum Entry Name: Off", "Enum Entry Value: 0x0", "Enum Entry Name: On",
          "Enum Entry Value: 0x1"},
         {"Min:"}},
        {"PMName", nullptr, {"NodeType: String", "NameSpace: Custom"}, {"Min:", "Max:", "Step:"}},
        {"Root", nullptr, {"NodeType: Category", "NameSpace: Standard"}, {"Min:"}},
        {"GevMACAddress", nullptr, {"Visibility: Expert"}, {}},
        {"Gain", [](Script& s) { s.nameSpace = -1; }, {"NameSpace: Unknow"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the API that refers to it, so it outlives it; both are new in each
        // round, so no case sees another's changes.
        Script script;
        ScriptedNodeApi scripted(script);
        if (c.script)
            c.script(script);
        // Selecting a row that is already selected signals no change, so clearing first makes
        // every case build its description anew.
        page->treeView()->selectionModel()->clearSelection();
        const QString text = description(c.name);
        for (const QString& part : c.present)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in\n" << text.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(text.contains(part)) << part.toStdString() << " in\n" << text.toStdString();
    }
    // Counted, since a contains check would not notice entries listed twice.
    EXPECT_EQ(description("TriggerMode").count(QStringLiteral("Enum Entry Name")), 2);
}

TEST_F(FeatureListWidgetTest, ReaderTextsInTheDescriptionStayText)
{
    // A reader's description that would be markup: a picture of a local file and a link.
    const char* hostile = "<img src='file:///etc/hostname'><a href='file:///etc'>open</a> &amp; more";
    // Set before the page is shown, as the load reads it. A call with null nodes gets only the
    // count, which lets the caller size its array for the second call.
    map->setNodeList([hostile](_QEL_NODE_INFO_* nodes, unsigned int* count) {
        if (nodes) {
            nodes[0] = _QEL_NODE_INFO_{};
            nodes[0].nNodeType = QelCam_NodeType_Category;
            std::strcpy(nodes[0].strName, "Root");
            nodes[1] = _QEL_NODE_INFO_{};
            nodes[1].nNodeType = QelCam_NodeType_Int;
            // Level 1 puts this node below Root, whose level stays 0 from the zeroed struct.
            nodes[1].nLevel = 1;
            std::strcpy(nodes[1].strName, "<b>Bold</b>");
            std::strcpy(nodes[1].strDescription, hostile);
        }
        *count = 2;
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    FeatureDescriptionBrowser* browser = page->descriptionBrowser();
    const QString text = description("<b>Bold</b>");
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Bold</b>")));
    EXPECT_TRUE(text.contains(QString::fromUtf8(hostile)));
    EXPECT_EQ(browser->refusedResources(), 0) << "nothing to load: no picture in the text";
    // An escaped link appears in the HTML as &lt;a, so a literal tag here would mean the text had
    // been parsed as markup.
    EXPECT_FALSE(browser->document()->toHtml().contains(QStringLiteral("<a href")));

    // Whatever the text holds, the browser loads nothing and follows nothing.
    browser->setHtml(QStringLiteral("<img src='file:///etc/hostname'><a href='file:///etc'>open</a>"));
    // Setting HTML directly goes round the escaping, so this shows the browser refusing by itself.
    EXPECT_GT(browser->refusedResources(), 0);
    EXPECT_FALSE(browser->openLinks());
    EXPECT_FALSE(browser->openExternalLinks());
}

TEST_F(FeatureListWidgetTest, TheDescriptionPaneFolds)
{
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    auto* pane = child<CToolPage>("widgetAttrInfo");
    EXPECT_TRUE(pane->isExpanded());
    EXPECT_EQ(pane->titleLabelWidget()->text(), QStringLiteral("Parameter Description"));
    EXPECT_TRUE(page->descriptionBrowser()->isVisible());
    pane->onPushButtonFoldClicked();
    EXPECT_FALSE(page->descriptionBrowser()->isVisible());
    // The expanding spacer takes up the height the folded pane gives back.
    EXPECT_EQ(pane->bottomSpacer()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

} // namespace
