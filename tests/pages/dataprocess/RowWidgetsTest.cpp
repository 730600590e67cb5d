// The page's small widgets offscreen: the eliding caption, the hover row, and the ASCII table dialog (its cells, the
// token of a double click, a single click that sends nothing, headers that follow the language).

#include "AsciiTableInterface.h"
#include "AsciiTableWidget.h"
#include "LxLabel.h"
#include "LxWidgetItem.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(LxLabel, ShowsTheFullTextElidedToItsWidthWithTheWholeTextAsToolTip)
{
    LxLabel label;
    label.show(); // a hidden label gets its resize events only when shown
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    const QString full = QStringLiteral("Prevent repeated reading time(ms)");
    const int fullWidth = label.fontMetrics().horizontalAdvance(full);
    label.resize(fullWidth + 10, 30);
    label.setFullText(full);
    EXPECT_EQ(label.text(), full);
    EXPECT_EQ(label.toolTip(), full);

    label.resize(fullWidth / 2, 30); // narrower: cut on the right with an ellipsis
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
    EXPECT_LT(label.text().size(), full.size());
    EXPECT_EQ(label.toolTip(), full);
    label.resize(fullWidth + 10, 30); // wider again: the same full text
    EXPECT_EQ(label.text(), full);

    // Plain text only: a caption that looks like markup shows its characters, as label and as tool tip.
    label.setFullText(QStringLiteral("<b>x</b> <Code*String>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_TRUE(Qt::mightBeRichText(label.toolTip()));
    EXPECT_TRUE(label.toolTip().contains(QStringLiteral("&lt;b&gt;")));

    label.setFullText(QString());
    EXPECT_TRUE(label.text().isEmpty());
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(LxWidgetItem, TurnsGreyUnderTheMouseAndWhiteWhenItLeaves)
{
    QWidget window;
    window.resize(300, 200);
    auto* row = new LxWidgetItem(&window);
    row->setGeometry(0, 50, 300, 35);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCursor::setPos(window.mapToGlobal(QPoint(150, 150))); // away from the row
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row, &enter);
    EXPECT_EQ(row->grab().toImage().pixelColor(10, 10), QColor(216, 216, 216));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_EQ(row->grab().toImage().pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(row->currentColor(), QColor(Qt::white));
}

TEST(AsciiTable, CellsAndTheTokenOfADoubleClick)
{
    AsciiTableInterface dialog;
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 32);
    EXPECT_EQ(table->columnCount(), 16);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("<NUL>"));
    EXPECT_EQ(table->item(27, 1)->text(), QStringLiteral("1B"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("<Space>"));
    EXPECT_EQ(table->item(31, 15)->text(), QStringLiteral("FF"));
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(table->horizontalHeaderItem(column)->text(),
                  column % 2 == 0 ? QStringLiteral("char") : QStringLiteral("value"));
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy tokens(&dialog, &AsciiTableInterface::sendCharSignal);
    const QRect cell = table->visualItemRect(table->item(1, 4)); // "A"
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(tokens.count(), 0);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 5)).center());
    ASSERT_EQ(tokens.count(), 2);
    EXPECT_EQ(tokens.at(0).at(0).toString(), QStringLiteral("<0X41>"));
    EXPECT_EQ(tokens.at(1).at(0).toString(), QStringLiteral("<0X41>"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(table->item(1, 4)->text(), QStringLiteral("A"));
}

// In the font the program gives every window (its CJK face, wider than the platform's default), set before the
// dialog is built as the program does: every name fits its cell whole, and shows whole as the cell's tool tip.
TEST(AsciiTable, EveryNameFitsItsCellInTheProgramsFont)
{
    const QString file = qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/fonts/SourceHanSansCN-Normal.ttf");
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0)
        GTEST_SKIP() << "the program's font is not installed: " << file.toStdString();
    const QFont before = QApplication::font();
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(13);
    QApplication::setFont(font);
    {
        AsciiTableInterface dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        const QFontMetrics metrics(table->font());
        for (int column = 0; column < 16; column += 2) {
            for (int row = 0; row < 32; ++row) {
                const QTableWidgetItem* item = table->item(row, column);
                // The style's text margins: three pixels on either side.
                EXPECT_LE(metrics.horizontalAdvance(item->text()) + 6, table->columnWidth(column))
                    << item->text().toStdString();
                EXPECT_EQ(item->toolTip(), item->text());
            }
        }
    }
    QApplication::setFont(before);
}

TEST(AsciiTable, TitleLabelAndHeadersFollowTheLanguage)
{
    QTranslator translator;
    const QString file = qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/VykLxViewer_zh_CN.qm");
    ASSERT_TRUE(translator.load(file)) << file.toStdString();
    AsciiTableInterface dialog;
    QApplication::installTranslator(&translator);
    dialog.languageChangeSlot();
    QApplication::removeTranslator(&translator);
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    EXPECT_NE(table->horizontalHeaderItem(0)->text(), QStringLiteral("char"));
    EXPECT_NE(table->horizontalHeaderItem(1)->text(), QStringLiteral("value"));
    EXPECT_NE(dialog.windowTitle(), QStringLiteral("ASCII table"));
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("label"))->text(),
              QStringLiteral("Double-click to add characters and code values"));
}

} // namespace
