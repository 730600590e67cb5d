// The titled block: its heights, toggling by the title row, the add button and the hover frame.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxBlockWidget.h"

#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

// Contents whose preferred height the test sets.
class Contents : public QWidget {
public:
    explicit Contents(int height) : preferred(height) {}
    QSize sizeHint() const override { return {100, preferred}; }
    void setPreferredHeight(int height)
    {
        // The new height has to be stored before updateGeometry(), which tells the parent's layout
        // that the size hint is out of date; without that call the block would not hear of the
        // change.
        preferred = height;
        updateGeometry();
    }
    int preferred;
};

// The two buttons have no names to search for, so being checkable tells them apart. The result is
// null if there is none, and the callers below do not check for it.
QPushButton* collapseButton(LxBlockWidget& block)
{
    for (QPushButton* b : block.findChildren<QPushButton*>())
        if (b->isCheckable())
            return b;
    return nullptr;
}

// Takes the first button that is not checkable, so another plain button in the block, or in its
// contents, could be picked instead.
QPushButton* addButton(LxBlockWidget& block)
{
    for (QPushButton* b : block.findChildren<QPushButton*>())
        if (!b->isCheckable())
            return b;
    return nullptr;
}

} // namespace

TEST(BlockWidget, HeightsFollowStateAndContents)
{
    LxBlockWidget block(QStringLiteral("TCP server"), nullptr);
    EXPECT_EQ(block.height(), 60);
    EXPECT_FALSE(block.isExpanded());
    EXPECT_FALSE(block.isAddButtonVisible());
    EXPECT_EQ(block.getTitleText(), QStringLiteral("TCP server"));
    EXPECT_EQ(block.getContentsWidget(), nullptr);
    auto* contents = new Contents(200);
    block.setContentsWidget(contents);
    EXPECT_EQ(block.getContentsWidget(), contents);
    block.resize(300, block.height());
    ASSERT_TRUE(lxtest::showAndWait(block));
    // Collapsed with contents the block is 58 high. Expanding adds the preferred height of the
    // contents: 58 + 200 = 258.
    EXPECT_EQ(block.height(), 58);

    QSignalSpy expanded(&block, &LxBlockWidget::expandedChanged);
    block.setExpanded(true);
    EXPECT_EQ(block.height(), 258);
    EXPECT_TRUE(contents->isVisible());
    block.setExpanded(true);
    // Setting the state it already has emits nothing, so the count stays at 1.
    EXPECT_EQ(expanded.count(), 1);

    contents->setPreferredHeight(120);
    // The new height, 58 + 120 = 178, arrives through the event loop, so it has to be waited for.
    EXPECT_TRUE(lxtest::waitUntil([&] { return block.height() == 178; }));

    block.setExpanded(false);
    EXPECT_EQ(block.height(), 58);
    EXPECT_FALSE(contents->isVisible());
    contents->setPreferredHeight(300);
    // Lets a pending layout request run, so that the check below would catch a collapsed block
    // growing with its hidden contents.
    QApplication::processEvents();
    EXPECT_EQ(block.height(), 58);
    ASSERT_EQ(expanded.count(), 2);
    // The signal carries the new state, and the second one reports the collapse.
    EXPECT_FALSE(expanded.at(1).at(0).toBool());
}

TEST(BlockWidget, ReleaseOnTitleRowTogglesAddButtonDoesNot)
{
    LxBlockWidget block;
    block.setContentsWidget(new Contents(50));
    block.setAddButtonVisible(true);
    block.resize(300, 60);
    ASSERT_TRUE(lxtest::showAndWait(block));
    QSignalSpy added(&block, &LxBlockWidget::addButtonClicked);

    QWidget* titleRow = collapseButton(block)->parentWidget();
    // The title row does not look at which mouse button it was: a right click expands the block
    // too.
    QTest::mouseClick(titleRow, Qt::RightButton, {}, QPoint(200, 20));
    EXPECT_TRUE(block.isExpanded());
    QTest::mouseClick(addButton(block), Qt::LeftButton);
    EXPECT_EQ(added.count(), 1);
    EXPECT_TRUE(block.isExpanded());
    // The collapse button lies in the title row, and a click on it must toggle only once; toggling
    // by button and row together would leave the block expanded.
    QTest::mouseClick(collapseButton(block), Qt::LeftButton);
    EXPECT_FALSE(block.isExpanded());

    block.setAddButtonEnable(false);
    EXPECT_FALSE(block.isAddButtonEnable());
    QTest::mouseClick(addButton(block), Qt::LeftButton);
    // The count is still 1 from the click made while the button was enabled.
    EXPECT_EQ(added.count(), 1);
    EXPECT_TRUE(addButton(block)->styleSheet().contains(QStringLiteral("add/disable.png")));
}

TEST(BlockWidget, FrameTurnsGreenUnderTheMouse)
{
    // The host is larger than the block, so the pointer has somewhere to rest outside it.
    QWidget host;
    host.resize(400, 200);
    auto* block = new LxBlockWidget(&host);
    block->setGeometry(20, 20, 300, 60);
    ASSERT_TRUE(lxtest::showAndWait(host));
    const QColor before = lxtest::grabImage(*block).pixelColor(0, 29);
    // The first move puts the pointer outside the block, so the second one really enters it.
    QTest::mouseMove(&host, QPoint(5, 5));
    QTest::mouseMove(block, QPoint(150, 20));
    ASSERT_TRUE(lxtest::waitUntil([&] { return block->underMouse(); }));
    const QColor after = lxtest::grabImage(*block).pixelColor(0, 29);
    EXPECT_TRUE(lxtest::near(after, QColor(75, 210, 149), 4)) << after.name().toStdString();
    // The tolerance is far wider here than above, so even a frame that was only roughly green
    // before the hover fails.
    EXPECT_FALSE(lxtest::near(before, QColor(75, 210, 149), 40)) << before.name().toStdString();
}
