// The message box: level icons, its size from the text, buttons that report and never close it.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxMessageBox.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

// Finds the icon by its 32-pixel size, given either as current or as minimum size, so it works
// before and after a layout has run. Another label of that size placed earlier among the children
// would be returned instead.
QLabel* iconOf(LxMessageBox& box)
{
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->size() == QSize(32, 32) || label->minimumSize() == QSize(32, 32))
            return label;
    // The callers use the result without a check, so a box without such a label would crash the
    // test rather than fail it.
    return nullptr;
}

// Looks the button up by object name, so renaming "confirmButton" or "cancelButton" in the box
// breaks these tests; an unknown name gives null.
QPushButton* button(LxMessageBox& box, const char* name)
{
    return box.findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

// Levels 0 and 1 share the "tip" picture, and 7, which has no picture, must leave the style sheet
// empty. The numbers are cast to the enumeration so that such a value can be passed at all.
TEST(MessageBox, LevelChoosesTheIcon)
{
    const struct {
        int level;
        const char* picture;
    } cases[] = {{0, "tip"}, {1, "tip"}, {2, "help"}, {3, "error"}, {4, "right"}, {7, nullptr}};
    for (const auto& c : cases) {
        LxMessageBox box(QStringLiteral("Title"), QStringLiteral("Text"), LxMessageBox::MessageLevel(c.level), nullptr);
        const QString style = iconOf(box)->styleSheet();
        if (c.picture)
            EXPECT_EQ(style, QStringLiteral("image: url(:/resources/icons/status/%1.png);").arg(c.picture)) << c.level;
        else
            EXPECT_TRUE(style.isEmpty()) << c.level;
    }
}

TEST(MessageBox, ShowsTitleCloseButtonOnlyAndBothButtons)
{
    LxMessageBox box(QStringLiteral("Delete project"), QStringLiteral("Delete it?"), LxMessageBox::Error, nullptr);
    // isVisible is true only once the window itself is shown, so the button counts below need this
    // step.
    ASSERT_TRUE(lxtest::showAndWait(box));
    EXPECT_EQ(box.getTitle(), QStringLiteral("Delete project"));
    auto* titleBar = box.findChild<QWidget*>(QStringLiteral("backgroundWidget"));
    int visibleTitleButtons = 0;
    // Only direct children of the title bar are counted, which keeps push buttons nested deeper
    // out of the sum.
    for (QPushButton* b : titleBar->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        visibleTitleButtons += b->isVisible();
    EXPECT_EQ(visibleTitleButtons, 1);
    EXPECT_EQ(button(box, "confirmButton")->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(button(box, "cancelButton")->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(button(box, "confirmButton")->isVisible() && button(box, "cancelButton")->isVisible());
    // The icon is drawn: the red of the error picture shows in the middle of the 32-pixel label.
    const QImage icon = lxtest::grabImage(*iconOf(box));
    EXPECT_GT(icon.pixelColor(4, 16).red(), 180);
}

// The box is the wrapped text's size hint plus 100 by 150, but never smaller than 320 by 200. A
// hint of 300 by 90 would give 400 by 240, while one of 200 by 40 would stay at the minimum.
TEST(MessageBox, SizeFollowsTheText)
{
    LxMessageBox shortBox(QStringLiteral("T"), QStringLiteral("Done."), LxMessageBox::Success, nullptr);
    EXPECT_EQ(shortBox.size(), QSize(320, 200));

    const QString longText = QStringLiteral("A long message that needs more room than the smallest box. ").repeated(8);
    LxMessageBox longBox(QStringLiteral("T"), longText, LxMessageBox::Tip, nullptr);
    // The hint depends on the font in use, so the expected size is measured with a label of the
    // same text and wrapping instead of being written down as numbers.
    QLabel probe(longText);
    probe.setWordWrap(true);
    const QSize hint = probe.sizeHint();
    EXPECT_EQ(longBox.size(), QSize(qMax(hint.width() + 100, 320), qMax(hint.height() + 150, 200)));
}

TEST(MessageBox, ButtonsReportAndLeaveTheBoxOpen)
{
    LxMessageBox box(QStringLiteral("T"), QStringLiteral("Text"), LxMessageBox::Question, nullptr);
    QSignalSpy spy(&box, &LxMessageBox::buttonPress);
    ASSERT_TRUE(lxtest::showAndWait(box));
    QTest::mouseClick(button(box, "confirmButton"), Qt::LeftButton);
    QTest::mouseClick(button(box, "cancelButton"), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 2);
    // The signals are recorded in click order, and each one carries its button's type as the first
    // argument.
    EXPECT_EQ(spy.at(0).at(0).value<LxMessageBox::ButtonType>(), LxMessageBox::ConfirmButton);
    EXPECT_EQ(spy.at(1).at(0).value<LxMessageBox::ButtonType>(), LxMessageBox::CancelButton);
    EXPECT_TRUE(box.isVisible());
}

TEST(MessageBox, ButtonTypesTextsAndInsertedWidgets)
{
    LxMessageBox box(QStringLiteral("T"), QStringLiteral("Text"), LxMessageBox::Tip, nullptr);
    QPushButton* confirm = button(box, "confirmButton");
    QPushButton* cancel = button(box, "cancelButton");
    box.setButtonTypes(LxMessageBox::CancelButton);
    // isVisibleTo asks whether the button would show if the box were shown. The box is still
    // hidden here, so isVisible would be false for both buttons.
    EXPECT_FALSE(confirm->isVisibleTo(&box));
    EXPECT_TRUE(cancel->isVisibleTo(&box));
    box.setButtonTypes(LxMessageBox::ConfirmButton | LxMessageBox::CancelButton);
    EXPECT_TRUE(confirm->isVisibleTo(&box) && cancel->isVisibleTo(&box));

    // The sum names no single button, so the call must leave both texts as they were.
    box.setButtonText(LxMessageBox::ButtonType(LxMessageBox::ConfirmButton + LxMessageBox::CancelButton),
                      QStringLiteral("Both"));
    EXPECT_EQ(confirm->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    box.setButtonText(LxMessageBox::CancelButton, QStringLiteral("No"));
    EXPECT_EQ(cancel->text(), QStringLiteral("No"));

    auto* older = new QLabel(QStringLiteral("older"));
    auto* newer = new QLabel(QStringLiteral("newer"));
    // Each inserted widget goes to the far left, which gives the order newer, older, confirm.
    box.insertWidget(older);
    box.insertWidget(newer);
    // The positions are meaningful only after the layout has run, hence the box is shown before
    // they are compared.
    ASSERT_TRUE(lxtest::showAndWait(box));
    EXPECT_LT(newer->x(), older->x());
    EXPECT_LT(older->x(), confirm->x());
}

TEST(MessageBox, PixmapReplacesTheLevelIcon)
{
    LxMessageBox box(QStringLiteral("T"), QStringLiteral("Text"), LxMessageBox::Error, nullptr);
    QPixmap wide(64, 16);
    wide.fill(Qt::blue);
    box.setPixmap(wide);
    // The label is still found by its 32-pixel size, so the wide picture must not have resized it.
    QLabel* icon = iconOf(box);
    EXPECT_EQ(icon->styleSheet(), QStringLiteral("image: none;"));
    // The picture is scaled to fit 32 by 32 with its proportions kept: 64 by 16 is halved to 32 by
    // 8.
    EXPECT_EQ(icon->pixmap(Qt::ReturnByValue).size(), QSize(32, 8));
}
