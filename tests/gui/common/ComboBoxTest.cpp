// The combo box: deaf to the wheel (and the blocker for plain combo boxes), its popup of 35-pixel rows, its look
// by state and its properties.
#include "GuiTestSupport.h"

#include "LxComboBox_p.h"
#include "LxCommonGUI/LxComboBox.h"
#include "LxCommonGUI/LxComboWheelBlocker.h"
#include "LxCommonGUI/LxScrollBar.h"

#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

void fill(QComboBox& combo, int items)
{
    for (int i = 0; i < items; ++i)
        combo.addItem(QStringLiteral("Item %1").arg(i));
}

QListView* listOf(QComboBox& combo)
{
    return qobject_cast<QListView*>(combo.view());
}

} // namespace

// A wheel turn over the closed box, or over an editable box's text, leaves the current item as it is.
TEST(ComboBox, WheelNeverChangesTheCurrentItem)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* combo = new LxComboBox(&host);
    auto* editable = new LxComboBox(&host);
    editable->setEditable(true);
    auto* plain = new QComboBox(&host);
    for (QComboBox* box : {static_cast<QComboBox*>(combo), static_cast<QComboBox*>(editable), plain}) {
        fill(*box, 5);
        layout->addWidget(box);
    }
    ASSERT_TRUE(lxtest::showAndWait(host));
    for (const int current : {0, 2, 4})
        for (const int delta : {120, -120}) {
            for (QComboBox* box : {static_cast<QComboBox*>(combo), static_cast<QComboBox*>(editable)}) {
                box->setCurrentIndex(current);
                QSignalSpy changed(box, QOverload<int>::of(&QComboBox::currentIndexChanged));
                lxtest::wheel(box, QPoint(10, 10), QPoint(0, delta));
                if (box->lineEdit())
                    lxtest::wheel(box->lineEdit(), QPoint(5, 5), QPoint(0, delta));
                EXPECT_EQ(box->currentIndex(), current) << delta;
                EXPECT_EQ(changed.count(), 0);
            }
        }
    // The same turn moves a plain combo box.
    plain->setCurrentIndex(2);
    lxtest::wheel(plain, QPoint(10, 10), QPoint(0, -120));
    EXPECT_EQ(plain->currentIndex(), 3);
}

// The blocker makes plain combo boxes deaf too: one at a time or all below a widget, installed once.
TEST(ComboBox, WheelBlockerSilencesPlainComboBoxes)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* single = new QComboBox(&form);
    auto* group = new QWidget(&form);
    auto* nested = new QComboBox(group);
    new QVBoxLayout(group);
    group->layout()->addWidget(nested);
    layout->addWidget(single);
    layout->addWidget(group);
    fill(*single, 5);
    fill(*nested, 5);
    LxComboWheelBlocker::install(single);
    LxComboWheelBlocker::install(single);
    LxComboWheelBlocker::installOnChildren(group);
    EXPECT_EQ(single->findChildren<LxComboWheelBlocker*>().size(), 1);
    ASSERT_TRUE(lxtest::showAndWait(form));
    for (QComboBox* box : {single, nested}) {
        box->setCurrentIndex(2);
        lxtest::wheel(box, QPoint(10, 10), QPoint(0, -120));
        EXPECT_EQ(box->currentIndex(), 2);
    }
    LxComboWheelBlocker::install(nullptr);
    LxComboWheelBlocker::installOnChildren(nullptr);
}

// The popup: a frameless translucent container holding only the list, rows of 35 pixels, at most five shown and
// the rest scrolled per pixel under a floating bar; set up at the first opening.
TEST(ComboBox, PopupShowsAtMostFiveRowsOf35Pixels)
{
    for (const int items : {3, 8}) {
        SCOPED_TRACE(items);
        QWidget host;
        auto* combo = new LxComboBox(&host);
        combo->setGeometry(20, 20, 160, 30);
        fill(*combo, items);
        host.resize(300, 100);
        ASSERT_TRUE(lxtest::showAndWait(host));
        // The list is set up when the box first opens it.
        EXPECT_FALSE(lxtest::privateOf<LxComboBoxPrivate>(*combo)->popupListBuilt);
        combo->showPopup();
        QListView* view = listOf(*combo);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->objectName(), QStringLiteral("LxComboBoxView"));
        EXPECT_EQ(view->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
        EXPECT_EQ(view->selectionMode(), QAbstractItemView::NoSelection);
        EXPECT_TRUE(qobject_cast<LxScrollBar*>(view->verticalScrollBar()));
        auto* container = view->parentWidget();
        EXPECT_EQ(container->objectName(), QStringLiteral("LxComboBoxContainer"));
        EXPECT_TRUE(container->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(container->windowFlags() & Qt::NoDropShadowWindowHint);
        EXPECT_TRUE(container->testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_EQ(container->layout()->count(), 1);
        ASSERT_TRUE(lxtest::waitUntil([&] { return container->isVisible(); }));
        EXPECT_EQ(view->visualRect(combo->model()->index(0, 0)).height(), 35);
        EXPECT_EQ(view->viewport()->height(), qMin(items, 5) * 35);
        // The list opens below the box.
        EXPECT_GE(container->y(), combo->mapToGlobal(QPoint(0, 0)).y());
        auto* floating = view->findChildren<LxScrollBar*>().last();
        EXPECT_EQ(floating->isVisible(), items > 5);
        if (items > 5) {
            EXPECT_EQ(floating->geometry(), QRect(view->width() - 10, 0, 10, view->height()));
        }
        combo->hidePopup();
    }
}

// Hovering a row shows its whole text as a tool tip, so an elided text can be read.
TEST(ComboBox, HoveredRowShowsItsFullText)
{
    QWidget host;
    auto* combo = new LxComboBox(&host);
    combo->setGeometry(20, 20, 120, 30);
    const QString longText = QStringLiteral("A text much longer than the field that shows it");
    combo->addItems({QStringLiteral("short"), longText});
    ASSERT_TRUE(lxtest::showAndWait(host));
    combo->showPopup();
    QListView* view = listOf(*combo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect row = view->visualRect(combo->model()->index(1, 0));
    // Rows are as wide as the longest text; the pointer rests at the visible start of the second.
    const QPoint point(20, row.center().y());
    QTest::mouseMove(view->viewport(), point + QPoint(3, 0));
    QTest::mouseMove(view->viewport(), point);
    view->viewport()->repaint();
    EXPECT_EQ(QToolTip::text(), longText);
    combo->hidePopup();
}

// The box in its three states: border, fill, text and arrow colours.
TEST(ComboBox, LooksFollowTheState)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* enabled = new LxComboBox(&host);
    auto* disabled = new LxComboBox(&host);
    for (LxComboBox* combo : {enabled, disabled}) {
        combo->addItem(QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));
        combo->setFixedSize(160, 30);
        combo->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(combo);
    }
    disabled->setEnabled(false);
    ASSERT_TRUE(lxtest::showAndWait(host));
    const struct {
        LxComboBox* combo;
        QColor border, fill, text;
    } states[] = {
        {enabled, QColor(55, 56, 58), Qt::white, Qt::black},
        {disabled, QColor(153, 153, 153), QColor(245, 245, 245), QColor(182, 182, 182)},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.combo->isEnabled());
        const QImage image = lxtest::grabImage(*s.combo);
        // The 1-pixel outline lies half on the top row, blended with the fill.
        const QColor edge((s.border.red() + s.fill.red()) / 2, (s.border.green() + s.fill.green()) / 2,
                          (s.border.blue() + s.fill.blue()) / 2);
        EXPECT_TRUE(lxtest::near(image.pixelColor(80, 0), edge, 8)) << image.pixelColor(80, 0).name().toStdString();
        EXPECT_TRUE(lxtest::near(image.pixelColor(3, 15), s.fill));
        // Somewhere in the text row a pixel of the text colour.
        bool text = false;
        for (int x = 8; x < 60 && !text; ++x)
            for (int y = 8; y < 22 && !text; ++y)
                text = lxtest::near(image.pixelColor(x, y), s.text, 20);
        EXPECT_TRUE(text);
    }
}

// The arrow turns with the style's rotation; a write of the same rotation announces nothing.
TEST(ComboBox, ArrowRotationAndProperties)
{
    LxComboBox combo;
    combo.setFixedSize(160, 30);
    combo.addItem(QStringLiteral("x"));
    ASSERT_TRUE(lxtest::showAndWait(combo));
    auto* style = qobject_cast<LxComboBoxStyle*>(combo.style());
    ASSERT_NE(style, nullptr);
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.subControls = QStyle::SC_All;
    const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo);
    const QPoint below(arrow.x() + arrow.width() / 2, arrow.y() + static_cast<int>(0.62 * arrow.height()));
    const QPoint above(arrow.x() + arrow.width() / 2, arrow.y() + static_cast<int>(0.38 * arrow.height()));
    const auto dark = [&](const QPoint& p) { return lxtest::grabImage(combo).pixelColor(p).lightness() < 200; };
    EXPECT_TRUE(dark(below));
    EXPECT_FALSE(dark(above));

    QSignalSpy rotated(style, &LxComboBoxStyle::pExpandIconRotateChanged);
    EXPECT_TRUE(style->setProperty("pExpandIconRotate", 180.0));
    EXPECT_TRUE(style->setProperty("pExpandIconRotate", 180.0));
    EXPECT_EQ(rotated.count(), 1);
    combo.update();
    EXPECT_FALSE(dark(below));
    EXPECT_TRUE(dark(above));

    EXPECT_EQ(combo.objectName(), QStringLiteral("LxComboBox"));
    EXPECT_EQ(combo.maxVisibleItems(), 5);
    EXPECT_EQ(combo.sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    EXPECT_EQ(combo.getBorderRadius(), 3);
    EXPECT_FALSE(combo.getHoverColor().isValid());
    QSignalSpy hover(&combo, &LxComboBox::pHoverColorChanged);
    combo.setHoverColor(Qt::red);
    combo.setHoverColor(Qt::red);
    EXPECT_EQ(hover.count(), 2);
    EXPECT_EQ(combo.property("pHoverColor").value<QColor>(), QColor(Qt::red));

    // An editable box hands the style to its line edit, which then paints no panel of its own.
    combo.setEditable(true);
    EXPECT_EQ(combo.lineEdit()->style(), style);
}
