// The flow layout: placing in rows, height for width, item access and the gliding moves.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxFlowLayout.h"

#include <QSpacerItem>
#include <gtest/gtest.h>
#include <vector>

using namespace LxViewer;

namespace {

// Fills a flow layout with fixed-size tiles on a host widget that is never shown. place() sets the
// layout's geometry directly and reads the tile positions back, so most checks need no event loop;
// the animated test runs events until the glide has ended. The host is the parent of the layout
// and the tiles and deletes them with itself.
struct Flow {
    explicit Flow(std::vector<QSize> sizes)
    {
        layout = new LxFlowLayout(&host, -1, -1);
        // Without this the expected positions would be shifted by the margins and could not start
        // at (0, 0).
        layout->setContentsMargins(0, 0, 0, 0);
        for (const QSize& size : sizes) {
            auto* tile = new QWidget;
            tile->setFixedSize(size);
            layout->addWidget(tile);
            tiles.push_back(tile);
        }
    }
    std::vector<QPoint> place(int width)
    {
        layout->setGeometry(QRect(0, 0, width, 1000));
        std::vector<QPoint> positions;
        for (QWidget* tile : tiles)
            positions.push_back(tile->pos());
        return positions;
    }
    QWidget host;
    LxFlowLayout* layout;
    std::vector<QWidget*> tiles;
};

} // namespace

TEST(FlowLayout, PlacesRowsThatWrapAtTheRightEdge)
{
    const QSize tile(100, 60);
    // Two tiles of 100 fit a width of exactly 200, while 199 leaves one to a row at y 0, 60 and
    // 120. A tile wider than the row still gets a row of its own, and a row is as high as its
    // tallest tile, so the next one starts at 80.
    const struct {
        std::vector<QSize> sizes;
        int width;
        std::vector<QPoint> expected;
    } cases[] = {
        {{tile, tile, tile}, 250, {{0, 0}, {100, 0}, {0, 60}}},
        {{tile, tile, tile}, 200, {{0, 0}, {100, 0}, {0, 60}}},
        {{tile, tile, tile}, 199, {{0, 0}, {0, 60}, {0, 120}}},
        {{QSize(300, 40), tile}, 250, {{0, 0}, {0, 40}}},
        {{tile, QSize(100, 80), tile}, 200, {{0, 0}, {100, 0}, {0, 80}}},
    };
    for (const auto& c : cases) {
        Flow flow(c.sizes);
        EXPECT_EQ(flow.place(c.width), c.expected) << c.width;
    }
    // Spacing stays 0 whatever is asked.
    Flow spaced({tile, tile, tile});
    spaced.layout->setHorizontalSpacing(10);
    spaced.layout->setVerticalSpacing(10);
    EXPECT_EQ(spaced.layout->horizontalSpacing(), 0);
    EXPECT_EQ(spaced.place(250), (std::vector<QPoint>{{0, 0}, {100, 0}, {0, 60}}));
}

TEST(FlowLayout, HeightForWidthCountsRowsOfEqualTiles)
{
    Flow flow(std::vector<QSize>(7, QSize(100, 60)));
    EXPECT_FALSE(flow.layout->hasHeightForWidth());
    flow.layout->setAutoCalMinimumHeightEnabled(true);
    EXPECT_TRUE(flow.layout->hasHeightForWidth());
    // Width 250 holds two tiles of 100, so seven take four rows: 4 * 60 = 240. At 699 only six
    // fit, which makes two rows and 120; at 99 not even one fits and the height is 0.
    const struct {
        int width, height;
    } cases[] = {{250, 240}, {200, 240}, {700, 60}, {699, 120}, {99, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(flow.layout->heightForWidth(c.width), c.height) << c.width;
    Flow empty({});
    EXPECT_EQ(empty.layout->heightForWidth(500), 0);
}

TEST(FlowLayout, ItemAccessAndSizes)
{
    Flow flow({QSize(100, 60), QSize(80, 90)});
    EXPECT_EQ(flow.layout->count(), 2);
    EXPECT_EQ(flow.layout->itemAt(-1), nullptr);
    EXPECT_EQ(flow.layout->itemAt(2), nullptr);
    EXPECT_EQ(flow.layout->takeAt(2), nullptr);
    EXPECT_EQ(flow.layout->count(), 2);
    EXPECT_EQ(flow.layout->sizeHint(), QSize(-1, -1));
    // Width and height are taken from different tiles: 100 from the first, 90 from the second.
    EXPECT_EQ(flow.layout->itemSize(), QSize(100, 90));
    EXPECT_EQ(flow.layout->minimumSize(), QSize(100, 90));
    flow.layout->setItemSize(QSize(120, 80));
    EXPECT_EQ(flow.layout->sizeHint(), QSize(120, 80));
    EXPECT_EQ(flow.layout->itemSize(), QSize(120, 80));
    // takeAt() hands the item to the caller, who deletes it; the tile widget itself stays a child
    // of the host.
    delete flow.layout->takeAt(0);
    EXPECT_EQ(flow.layout->count(), 1);
}

TEST(FlowLayout, ItemsInPlaceAreNotTouched)
{
    Flow flow({QSize(100, 60), QSize(100, 60)});
    flow.place(250);
    // Resizing keeps the top left corner, so the second pass at the same width must leave the tile
    // at (100, 0) with its new size.
    flow.tiles[1]->setFixedSize(50, 50);
    flow.place(250);
    EXPECT_EQ(flow.tiles[1]->geometry(), QRect(100, 0, 50, 50));
}

TEST(FlowLayout, AnimatedMovesGlideSpacersJump)
{
    Flow flow({QSize(100, 60), QSize(100, 60)});
    auto* spacer = new QSpacerItem(100, 60);
    flow.layout->addItem(spacer);
    flow.layout->setAnimationEnabled(true);
    flow.place(250);
    // The spacer has nothing to animate and is placed at once; the widgets glide to their places.
    EXPECT_EQ(spacer->geometry().topLeft(), QPoint(0, 60));
    // No events have run since place(), so the glide cannot have arrived yet.
    EXPECT_NE(flow.tiles[1]->pos(), QPoint(100, 0));
    EXPECT_TRUE(lxtest::waitUntil([&] { return flow.tiles[1]->pos() == QPoint(100, 0); }));
    EXPECT_EQ(flow.tiles[1]->size(), QSize(100, 60));
    // A tile already at its target is still there right after another pass, without a new glide.
    flow.place(250);
    EXPECT_EQ(flow.tiles[1]->pos(), QPoint(100, 0));
}
