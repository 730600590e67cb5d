// The feature tree view over the in-memory node map: filtering by level, search text and access mode, when it
// filters, a search that asks the reader beside the GUI thread, column widths, the selection signal, and the repaint
// of every second.

#include "FeatureViewFixture.h"

#include <QSignalSpy>

#include <cstring>

namespace {

using namespace featuretreetest;

using FeatureTreeViewTest = ViewFixture;

TEST_F(FeatureTreeViewTest, RowsFollowLevelAndSearchText)
{
    struct Case {
        int level;
        const char* text;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const Case cases[] = {
        {0, "", {"Gain", "ExposureTime", "DeviceControl"}, {"GevMACAddress", "ChunkEnable", "DeviceDiagnostics"}},
        {1, "", {"Gain", "GevMACAddress"}, {"ChunkEnable"}},
        {2, "", {"Gain", "GevMACAddress", "ChunkEnable", "ChunkDataControl"}, {}},
        // Categories show while a row below them does, whatever their own name.
        {0, "GAIN", {"Gain", "AutoGain", "AcquisitionControl", "Root"}, {"ExposureTime", "DeviceControl"}},
        {0, "ImageFormat", {}, {"ImageFormatControl"}},
        {0, "no such feature", {}, {"Root"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " '" + c.text + "'");
        view->setFilter(c.level, QString::fromUtf8(c.text));
        for (const char* name : c.shown)
            EXPECT_TRUE(rowShown(name)) << name;
        for (const char* name : c.hidden)
            EXPECT_FALSE(rowShown(name)) << name;
    }
}

TEST_F(FeatureTreeViewTest, AFeatureThatBecomesUnavailableLeavesAtTheNextFiltering)
{
    view->setFilter(0, QString());
    ASSERT_TRUE(rowShown("Gain"));
    map->setAccess("Gain", QelCam_NodeAccessMode_NA);
    view->repaintValues();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowShown("Gain")) << "a repaint does not filter";

    // A write from the tree filters the whole tree.
    EXPECT_TRUE(model->setData(at("ExposureTime", 1), qlonglong(2000), Qt::EditRole));
    EXPECT_FALSE(rowShown("Gain"));
    map->setAccess("Gain", -1);
    view->setFilter(0, QString());
    EXPECT_TRUE(rowShown("Gain"));

    // A visibility the reader cannot tell hides the node at every level.
    map->setVisibility("AutoGain", QelCam_NodeVisibility_Unknown);
    std::unique_ptr<TreeModel> fresh = loadedModel();
    view->setModel(fresh.get());
    view->setFilter(2, QString());
    EXPECT_FALSE(view->isRowHidden(find(*fresh, "Gain").row(), find(*fresh, "Gain").parent()));
    EXPECT_TRUE(view->isRowHidden(find(*fresh, "AutoGain").row(), find(*fresh, "AutoGain").parent()));
    view->setModel(model.get());
}

TEST_F(FeatureTreeViewTest, OpeningACategoryFiltersItsRowsOnly)
{
    view->collapseAll();
    view->expand(model->index(0, 0));
    map->setAccess("Gain", QelCam_NodeAccessMode_NA);
    map->clearCalls();
    view->collapse(model->index(0, 0));
    view->expand(model->index(0, 0));
    EXPECT_EQ(map->count("GetNodeAccessModeEx"), 0) << "opening the top row filters nothing";
    view->expand(at("AcquisitionControl"));
    EXPECT_FALSE(rowShown("Gain"));
    EXPECT_EQ(map->count("GetNodeAccessModeEx"), model->rowCount(at("AcquisitionControl")))
        << "one access query per feature of the category (a row size asks none)";
    EXPECT_TRUE(rowShown("DeviceUserID")) << "other categories untouched";
}

TEST_F(FeatureTreeViewTest, ASearchFiltersAtOnceByWhatWasLastReadAndAsksTheReaderBesideIt)
{
    view->hide(); // no painting asks the reader meanwhile: the queries counted are the readings'
    view->setFilter(0, QString());
    ASSERT_TRUE(rowShown("Gain"));
    map->setAccess("Gain", QelCam_NodeAccessMode_NA);
    map->clearCalls();

    // Three keys typed in a row: the first starts a reading, the other two ask for one more after it.
    for (const char* text : {"g", "ga", "gain"})
        view->setSearch(0, QString::fromUtf8(text));
    EXPECT_EQ(view->filterText(), QStringLiteral("gain"));
    EXPECT_TRUE(view->isReadingStates());
    EXPECT_TRUE(rowShown("Gain")) << "as last read, until the reader has told otherwise";
    EXPECT_TRUE(rowShown("AutoGain"));
    EXPECT_FALSE(rowShown("ExposureTime"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isReadingStates(); }, 30000));
    EXPECT_FALSE(rowShown("Gain"));
    EXPECT_TRUE(rowShown("AutoGain"));
    EXPECT_EQ(map->count("GetNodeAccessModeEx", "Gain"), 2);

    // A lost reader is not asked: the search filters by what was last read.
    map->setAccess("Gain", -1);
    reader.unplug();
    QCoreApplication::processEvents();
    map->clearCalls();
    view->setSearch(0, QStringLiteral("ain"));
    EXPECT_FALSE(view->isReadingStates());
    EXPECT_EQ(map->count("GetNodeAccessModeEx"), 0);
    EXPECT_FALSE(rowShown("Gain"));
    EXPECT_TRUE(rowShown("AutoGain"));
}

TEST_F(FeatureTreeViewTest, ATreeOfOnlyRootIsHiddenByTheFirstFiltering)
{
    map->setNodeList([](_QEL_NODE_INFO_* nodes, unsigned int* count) {
        if (nodes) {
            nodes[0] = _QEL_NODE_INFO_{};
            nodes[0].nNodeType = QelCam_NodeType_Category;
            std::strcpy(nodes[0].strName, "Root");
        }
        *count = 1;
        return 0;
    });
    std::unique_ptr<TreeModel> lonely = loadedModel();
    FeatureTreeView tree;
    tree.setModel(lonely.get());
    EXPECT_FALSE(tree.isRowHidden(0, QModelIndex()));
    tree.setFilter(0, QString());
    EXPECT_TRUE(tree.isRowHidden(0, QModelIndex()));
}

TEST_F(FeatureTreeViewTest, ColumnsShareTheWidth)
{
    // Names that fit half the view: half each.
    map->setNodeList([](_QEL_NODE_INFO_* nodes, unsigned int* count) {
        if (nodes) {
            nodes[0] = _QEL_NODE_INFO_{};
            nodes[0].nNodeType = QelCam_NodeType_Category;
            std::strcpy(nodes[0].strName, "Root");
            nodes[1] = _QEL_NODE_INFO_{};
            nodes[1].nNodeType = QelCam_NodeType_Int;
            nodes[1].nLevel = 1;
            std::strcpy(nodes[1].strName, "Gain");
        }
        *count = 2;
        return 0;
    });
    std::unique_ptr<TreeModel> shortNames = loadedModel();
    view->setModel(shortNames.get());
    view->resize(801, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->columnWidth(0), 400);
    EXPECT_EQ(view->columnWidth(1), 400);
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::AllEditTriggers);
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
}

// The reader's longest names ("QRcodeQuality29158VersionInformationDamageEnable" two levels down) take the room
// they need from the values, which keep their least room; a name longer still is elided, whole in its tool tip.
TEST_F(FeatureTreeViewTest, LongNamesTakeTheRoomTheyNeed)
{
    view->expandAll();
    const QModelIndex longest = at("QRcodeQuality29158VersionInformationDamageEnable");
    ASSERT_TRUE(longest.isValid());
    int depth = 0;
    for (QModelIndex up = longest; up.isValid(); up = up.parent())
        ++depth;
    const int need =
        (depth - 1) * view->indentation() + view->fontMetrics().horizontalAdvance(longest.data().toString());
    view->resize(1200, 400);
    QCoreApplication::processEvents();
    EXPECT_GE(view->columnWidth(0), need) << "the name whole";
    EXPECT_GE(view->columnWidth(1), 1200 / 2 - (view->columnWidth(0) - 1200 / 2)) << "the rest for the values";
    view->resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->columnWidth(1), FeatureTreeView::kLeastValueWidth);
    EXPECT_EQ(view->columnWidth(0), 500 - FeatureTreeView::kLeastValueWidth);
    EXPECT_EQ(longest.data(Qt::ToolTipRole).toString(),
              QStringLiteral("QRcodeQuality29158VersionInformationDamageEnable"));
}

TEST_F(FeatureTreeViewTest, SelectingARowTellsOnce)
{
    QSignalSpy selected(view.get(), &FeatureTreeView::SigSelectItem);
    view->selectionModel()->select(at("Gain", 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(selected.count(), 1);
    const QModelIndex told = selected.first().first().value<QModelIndex>();
    EXPECT_EQ(told.row(), at("Gain").row());
    EXPECT_EQ(model->getItem(told)->nameText, QStringLiteral("Gain"));
    view->selectionModel()->clearSelection();
    EXPECT_EQ(selected.count(), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at("DeviceControl")).center());
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(FeatureTreeViewTest, ValuesAreReadAgainEverySecondWhileShownAndReachable)
{
    EXPECT_TRUE(view->isRepainting());
    view->setFilter(0, QStringLiteral("Gain"));
    map->clearCalls();
    view->repaintValues();
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->count("GetFloatValueEx", "Gain") > 0; }, 30000));

    // Lost: its repaints read nothing.
    reader.unplug();
    QCoreApplication::processEvents();
    map->clearCalls();
    view->repaintValues();
    QCoreApplication::processEvents();
    EXPECT_EQ(map->count("GetFloatValueEx", "Gain"), 0);

    view->hide();
    EXPECT_FALSE(view->isRepainting());
    view->show();
    EXPECT_TRUE(view->isRepainting());
}

} // namespace
