// The code-type block's rules without widgets (tile flow arithmetic, title state, when a click asks about
// Pharmacode) and the tile layout on a real widget: the height it asks for and sets, and where it puts the tiles.
#include "algorithm/CLayout.h"
#include "algorithm/CodeTypeRules.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace CodeTypeRules;

namespace {

const QMargins kMargins(10, 5, 10, 0);
const QSize kTile(90, 80);

struct FlowCase {
    int width;
    int count;
    int perRow; // tiles in the first row as placed
    int height; // what the layout asks for (0: no column fits)
};

const FlowCase kFlowCases[] = {
    {500, 16, 5, 325}, // 490 / 90 = 5 columns, 4 rows
    {460, 16, 5, 325}, // exactly room for 5 after the left margin
    {459, 16, 4, 325}, // 4 columns, still 4 rows
    {370, 16, 4, 325},
    {369, 16, 3, 485}, // 3 columns, 6 rows
    {99, 16, 1, 0},    // narrower than the left margin and one tile: placed one per row, no height asked
    {500, 0, 0, 0},    // nothing to place
    {500, 5, 5, 85},   // one full row
    {500, 6, 5, 165},  // one more tile starts a row
};

} // namespace

TEST(CodeTypeRules, FlowHeightAndPlacement)
{
    for (const FlowCase& c : kFlowCases) {
        SCOPED_TRACE(testing::Message() << c.width << " px, " << c.count << " tiles");
        EXPECT_EQ(flowHeight(c.count, c.width, kMargins, kTile), c.height);
        if (c.count == 0)
            continue;
        // The first row holds perRow tiles side by side; the next tile starts the second row at the left margin.
        for (int i = 0; i < c.perRow; ++i)
            EXPECT_EQ(flowPosition(i, c.width, kMargins, kTile), QPoint(10 + 90 * i, 5)) << i;
        if (c.count > c.perRow) {
            EXPECT_EQ(flowPosition(c.perRow, c.width, kMargins, kTile), QPoint(10, 85));
        }
    }
    EXPECT_EQ(flowHeight(3, 500, kMargins, QSize(0, 80)), 0);
    EXPECT_EQ(flowColumns(500, 10, -1), 0);
}

TEST(CodeTypeRules, TitleStateFollowsTheTilesThatAreOn)
{
    struct Case {
        int on, total;
        Qt::CheckState state;
    } const cases[] = {{0, 15, Qt::Unchecked}, {1, 15, Qt::PartiallyChecked}, {14, 15, Qt::PartiallyChecked},
                       {15, 15, Qt::Checked},  {1, 1, Qt::Checked},           {0, 1, Qt::Unchecked}};
    for (const Case& c : cases)
        EXPECT_EQ(titleState(c.on, c.total), c.state) << c.on << " of " << c.total;
}

TEST(CodeTypeRules, PharmacodeQuestions)
{
    struct Case {
        Qt::CheckState barcodeTitle;
        bool pharmacodeOn;
        Question pharmacodeClick, otherClick;
    } const cases[] = {
        {Qt::Unchecked, false, Question::None, Question::None},
        {Qt::PartiallyChecked, false, Question::DeselectOthers, Question::None},
        {Qt::Checked, false, Question::DeselectOthers, Question::None},
        {Qt::Unchecked, true, Question::None, Question::DeselectPharmacode},
        {Qt::PartiallyChecked, true, Question::None, Question::DeselectPharmacode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "title " << c.barcodeTitle << ", pharmacode " << c.pharmacodeOn);
        EXPECT_EQ(pharmacodeClick(c.barcodeTitle, c.pharmacodeOn), c.pharmacodeClick);
        EXPECT_EQ(barcodeClick(c.pharmacodeOn), c.otherClick);
    }
}

TEST(CLayout, SizesItsWidgetAndPlacesTheTilesByTheWidgetsWidth)
{
    for (const FlowCase& c : kFlowCases) {
        if (c.count == 0 || c.width < 100)
            continue;
        SCOPED_TRACE(c.width);
        QWidget container;
        container.resize(c.width, 10);
        auto* layout = new CLayout(&container);
        layout->setItemSize(kTile);
        QList<QWidget*> tiles;
        for (int i = 0; i < c.count; ++i) {
            tiles << new QWidget;
            layout->addWidget(tiles.last());
        }
        layout->setContentsMargins(kMargins);
        EXPECT_EQ(layout->sizeHint(), kTile);
        EXPECT_FALSE(layout->minimumSize().isValid());
        EXPECT_TRUE(layout->hasHeightForWidth());
        // The width Qt passes is not the one that counts.
        EXPECT_EQ(layout->heightForWidth(10000), c.height);
        EXPECT_EQ(container.size(), QSize(c.width, c.height));
        layout->setGeometry(QRect(0, 0, 1, 1));
        EXPECT_EQ(tiles.first()->geometry(), QRect(QPoint(10, 5), kTile));
        EXPECT_EQ(tiles.last()->geometry(),
                  QRect(flowPosition(c.count - 1, c.width, kMargins, kTile), kTile));
    }
}

TEST(CLayout, NarrowEmptyAndOutOfRange)
{
    QWidget container;
    container.resize(99, 50);
    auto* layout = new CLayout(&container);
    layout->setItemSize(kTile);
    layout->setContentsMargins(kMargins);
    EXPECT_EQ(layout->heightForWidth(99), 0); // empty
    auto* first = new QWidget;
    auto* second = new QWidget;
    layout->addWidget(first);
    layout->addWidget(second);
    // Too narrow for one column: no height asked, the size stays, yet each tile gets a row of its own.
    EXPECT_EQ(layout->heightForWidth(99), 0);
    EXPECT_EQ(container.size(), QSize(99, 50));
    layout->setGeometry(container.rect());
    EXPECT_EQ(first->pos(), QPoint(10, 5));
    EXPECT_EQ(second->pos(), QPoint(10, 85));

    EXPECT_EQ(layout->itemAt(-1), nullptr);
    EXPECT_EQ(layout->itemAt(2), nullptr);
    EXPECT_EQ(layout->takeAt(2), nullptr);
    EXPECT_EQ(layout->takeAt(-1), nullptr);
    EXPECT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(1)->widget(), second);
}
