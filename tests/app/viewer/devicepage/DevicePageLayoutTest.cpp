// The device page's layout as a user meets it at the program's least window and beyond: the left column holds
// its page whole (no sideways scrolling, no cut button or caption, also after a run and its stop, also with a
// project name far too long for it), every entry of the column of solution pages can be brought into sight and
// clicked, the image column takes what the window gains, and the result table's decoded texts take the room the
// table has to spare.
#include "DevicePageFixture.h"

#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"

#include <lxviewercore/CoreEventBus.h>
#include <paramrows/CLabel.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>
#include <QtTest/QTest>

using namespace devicepagetest;

namespace {

class Layout : public DevicePage {
protected:
    // In the program's own font (the Source Han design, which Debian ships as Noto Sans CJK) at 13 pixels.
    void SetUp() override
    {
        m_font = QApplication::font();
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(13);
        QApplication::setFont(font);
        DevicePage::SetUp();
    }
    void TearDown() override
    {
        DevicePage::TearDown();
        QApplication::setFont(m_font);
    }
    QFont m_font;
    Ui::QuickCfgWidgetClass* quick() const { return page->quickConfigPage()->ui; }
    // The page's content fits the room its scroll area gives it.
    bool quickPageFits() const
    {
        const QScrollArea* area = quick()->quickCfgScrollArea;
        return area->widget()->minimumSizeHint().width() <= area->viewport()->width();
    }
    // Every button and caption of the quick page shows its text whole (names elided by design excepted).
    void expectWholeTexts() const
    {
        for (QAbstractButton* button : page->quickConfigPage()->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && !button->text().isEmpty()) {
                EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
                    << button->objectName().toStdString();
            }
        }
        for (QLabel* label : page->quickConfigPage()->findChildren<QLabel*>()) {
            if (label->isVisible() && !qobject_cast<CLabel*>(label) && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << label->objectName().toStdString() << ": " << label->text().toStdString();
            }
        }
    }
    QWidget* leftColumn() const { return child<QWidget>("stackedWidget"); }
    // The project in use gets a new name, as the project page announces it.
    void renameProject(const QString& name)
    {
        reader->setValue(QStringLiteral("PMName"), name);
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(
            QStringLiteral("PMNameChanged"), {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device)}});
    }
};

TEST_F(Layout, TheLeftColumnHoldsItsPageWholeAtTheLeastWindowAndBeyond)
{
    page->resize(1184, 540); // the page in a main window of its least size, 1200 x 600
    ASSERT_TRUE(QTest::qWaitFor([&] { return quickPageFits(); }));
    EXPECT_GE(leftColumn()->width(), 560);

    // A run with its results, then its stop: the result details appear, the run buttons swap back.
    quick()->runButton->click();
    reader->deliverFrame(greyFrame(64, 48), general(1, 0), {code("C128-00042")});
    quick()->stopRunButton->click();
    ASSERT_FALSE(reader->isGrabbing());
    // The column at its least, as the program lays it out (or the user drags the splitter's handle to the left).
    auto* columns = child<QSplitter>("solutionSplitter");
    columns->setSizes({0, columns->width()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return quickPageFits(); }));
    EXPECT_FALSE(quick()->quickCfgScrollArea->horizontalScrollBar()->isVisible()) << "no sideways scrolling";
    expectWholeTexts();

    // A project name far too long: elided, whole in its tool tip, and the column stays as it was.
    const int column = leftColumn()->width();
    renameProject(QString(200, QLatin1Char('n')));
    QTest::qWait(50);
    EXPECT_EQ(leftColumn()->width(), column);
    EXPECT_TRUE(quickPageFits());
    EXPECT_EQ(quick()->projectNameLabel->toolTip(), QString(200, QLatin1Char('n')));

    // The window grows: the image column takes it, the left column keeps its page whole.
    const int imageColumn = child<QWidget>("splitter")->width();
    page->resize(1904, 1000); // a 1920 x 1080 screen
    EXPECT_TRUE(QTest::qWaitFor([&] { return child<QWidget>("splitter")->width() > imageColumn + 600; }));
    EXPECT_TRUE(quickPageFits());
    expectWholeTexts();
}

// The bar's scroll button that moves its entries toward the first one (up) or the last; null while all show.
QToolButton* scrollButton(QTabBar* bar, bool up)
{
    for (QToolButton* button : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->arrowType() == (up ? Qt::UpArrow : Qt::DownArrow) && button->isVisible() && button->height() > 0)
            return button;
    }
    return nullptr;
}

// The entry lies whole in the part of the bar that its scroll buttons leave.
bool inSight(QTabBar* bar, int index)
{
    int bottom = bar->height();
    for (bool up : {true, false}) {
        if (QToolButton* button = scrollButton(bar, up))
            bottom = std::min(bottom, button->geometry().top());
    }
    const QRect entry = bar->tabRect(index);
    return entry.top() >= 0 && entry.bottom() < bottom;
}

void turnWheel(QTabBar* bar, int notches)
{
    const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
    QWheelEvent wheel(at, bar->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
}

// At the program's own size (the page 1184 x 540 in a 1200 x 600 window) the column shows fewer entries than it
// has: each of them is brought into sight by the wheel and by the column's scroll buttons, and a click on it opens
// its page, in English and in both Chinese variants. The wheel moves the column, never the current page.
TEST_F(Layout, EverySolutionPageCanBeReachedAndOpenedAtTheProgramsOwnSize)
{
    auto* tabs = child<QTabWidget>("solutionTabWidget");
    QTabBar* bar = tabs->tabBar();
    page->resize(1184, 540);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrollButton(bar, false) != nullptr; }))
        << "the column is tall enough for every entry: the test shows nothing";

    const QString folder = qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/");
    QTranslator simplified, traditional;
    ASSERT_TRUE(simplified.load(folder + QStringLiteral("VykLxViewer_zh_CN.qm")));
    ASSERT_TRUE(traditional.load(folder + QStringLiteral("VykLxViewer_zh_Hans.qm")));
    enum class Way { Wheel, Buttons };
    for (QTranslator* language : {static_cast<QTranslator*>(nullptr), &simplified, &traditional}) {
        if (language)
            QCoreApplication::installTranslator(language);
        page->retranslate();
        for (Way way : {Way::Wheel, Way::Buttons}) {
            for (int index = 0; index < tabs->count(); ++index) {
                SCOPED_TRACE(tabs->tabText(index).toStdString() +
                             (way == Way::Wheel ? " by the wheel" : " by the scroll buttons"));
                const int current = tabs->currentIndex();
                for (int step = 0; step < tabs->count() && !inSight(bar, index); ++step) {
                    const bool up = bar->tabRect(index).top() < 0;
                    if (way == Way::Wheel) {
                        turnWheel(bar, up ? 1 : -1);
                    } else {
                        QToolButton* button = scrollButton(bar, up);
                        ASSERT_NE(button, nullptr);
                        QTest::mouseClick(button, Qt::LeftButton);
                    }
                    EXPECT_EQ(tabs->currentIndex(), current) << "scrolling changed the page";
                }
                ASSERT_TRUE(inSight(bar, index));
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
                EXPECT_EQ(tabs->currentIndex(), index);
                EXPECT_TRUE(QTest::qWaitFor([&] { return tabs->widget(index)->isVisible(); }));
                EXPECT_TRUE(inSight(bar, index)) << "the opened entry stays in sight";
            }
        }
        if (language)
            QCoreApplication::removeTranslator(language);
    }
    page->retranslate();

    // A window tall enough for every entry looks as before: no scroll buttons, every entry in sight.
    page->resize(1904, 1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scrollButton(bar, false) == nullptr; }));
    for (int index = 0; index < tabs->count(); ++index)
        EXPECT_TRUE(inSight(bar, index)) << index;
}

TEST_F(Layout, AShortProjectNameShowsWhole)
{
    page->resize(1184, 540);
    renameProject(QStringLiteral("Line 3 bottles"));
    CLabel* name = quick()->projectNameLabel;
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->text() == name->fullText(); })) << name->text().toStdString();
}

TEST_F(Layout, DecodedTextsTakeTheRoomTheTableHasToSpare)
{
    auto* table = child<QTableView>("recordTableView");
    const QString text = QStringLiteral("C128-00042 LOT A1201 0001");
    const int textWidth = table->fontMetrics().horizontalAdvance(text);

    page->resize(2400, 1000); // room to spare beside the other columns
    reader->deliverFrame(greyFrame(64, 48), general(1, 0), {code(text.toUtf8().constData())});
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->columnWidth(ResultColumnContext) > textWidth; }))
        << table->columnWidth(ResultColumnContext) << " for a text of " << textWidth;
    EXPECT_GE(table->columnWidth(ResultColumnScore), resultColumnWidths[ResultColumnScore]) << "the last keeps its own";

    // No room to spare: the column's own width, the text elided and whole in its tool tip.
    page->resize(1184, 540);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return table->columnWidth(ResultColumnContext) == resultColumnWidths[ResultColumnContext]; }));
    EXPECT_EQ(table->model()->index(0, ResultColumnContext).data(Qt::ToolTipRole).toString(), text);

    // Cleared (a run starts with an empty table): the next texts decide afresh.
    page->resize(2400, 1000);
    quick()->runButton->click();
    ASSERT_EQ(table->model()->rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return table->columnWidth(ResultColumnContext) == resultColumnWidths[ResultColumnContext]; }));
}

} // namespace
