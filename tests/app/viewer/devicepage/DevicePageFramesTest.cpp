// Frames on the device page, delivered by the reader through the core: the image, the overlays, the result rows,
// the statistics and the recent frames; the row limit, the selected row's details, the column chooser, clearing,
// the result display settings and the CSV export.
#include "DevicePageFixture.h"

#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"
#include "devicepage/CacheImageButton.h"
#include "devicepage/CodeOverlays.h"
#include "devicepage/ResultTableModel.h"
#include "frame/ShowSettingWidget.h"
#include "imageview/Image2DWnd.h"
#include "qeltest/TempDir.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxOperationTipWidget.h>
#include <LxCommonGUI/LxPopupWidget.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <paramrows/CLabel.h>
#include <qeldata/QelFont.h>
#include <qeldata/QelPointArray.h>
#include <qeldata/QelVar.h>

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>

#include <algorithm>

using namespace devicepagetest;

namespace {

class Frames : public DevicePage {
protected:
    ResultTableModel* rows() const { return page->resultModel(); }
    QString cell(int row, int column) const { return rows()->index(row, column).data().toString(); }
    int selectedRow() const
    {
        const QModelIndexList selected = child<QTableView>("recordTableView")->selectionModel()->selectedRows();
        return selected.isEmpty() ? -1 : selected.first().row();
    }
    QString statisticsLine() const { return child<QLabel>("decodeResultLabel")->text(); }
    Image2DWnd* view() const { return page->imageView(); }
};

TEST_F(Frames, FrameCasesTable)
{
    const auto image = greyFrame(641, 481);
    // Three codes with an image: shown, three outline and text pairs, three rows (the last code on top), row 0
    // selected, one cached frame.
    reader->deliverFrame(image, general(2, 1), {code("first"), code("second", 60), code("third", 120)});
    EXPECT_EQ(page->frameCount(), 1);
    EXPECT_EQ(view()->lastImage().Width(), 641);
    EXPECT_EQ(view()->resultOverlayCount(), 6);
    ASSERT_EQ(rows()->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), "third");
    EXPECT_EQ(cell(2, 1), "first");
    EXPECT_EQ(cell(0, 2), "DataMatrix");
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(statisticsLine(), "Decode rate:66.6667% Decode number:3 Decoded number:2 Undecode number:1");

    // resultFlag 0: the image and the statistics change, the old overlays go, no overlay, no row, selection kept.
    child<QTableView>("recordTableView")->selectRow(2);
    reader->deliverFrame(greyFrame(64, 48), general(3, 1, 0), {code("a"), code("b")});
    EXPECT_EQ(view()->lastImage().Width(), 64);
    EXPECT_EQ(view()->resultOverlayCount(), 0);
    EXPECT_EQ(rows()->rowCount(), 3);
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(statisticsLine(), "Decode rate:75% Decode number:4 Decoded number:3 Undecode number:1");

    // No code: one UNKNOWN row with its state and both records, no overlay.
    reader->deliverFrame(image, general(3, 2), {});
    ASSERT_EQ(rows()->rowCount(), 4);
    EXPECT_EQ(cell(0, 2), "UNKNOWN");
    EXPECT_FALSE(rows()->index(0, 1).data().isValid()) << "no item in the code columns";
    EXPECT_FALSE(rows()->index(0, 0).data(999).toBool());
    EXPECT_TRUE(rows()->index(0, 0).data(99999).isValid());
    EXPECT_EQ(view()->resultOverlayCount(), 0);

    // No image, with codes: rows and statistics, the view keeps its image and overlays.
    reader->deliverFrame(image, general(4, 2), {code("shown")});
    ASSERT_EQ(view()->resultOverlayCount(), 2);
    reader->deliverFrame(QSharedPointer<QelImage>(), general(5, 2), {code("no image")});
    EXPECT_EQ(cell(0, 1), "no image");
    EXPECT_EQ(view()->resultOverlayCount(), 2);
    EXPECT_EQ(page->frameCount(), 5);

    // Cache count 0: frames are not kept (the thumbnails stay at the default picture).
    auto* count = child<LxViewer::LxSpinBox>("cacheSpinBox");
    count->setValue(0);
    emit count->editingFinished();
    reader->deliverFrame(image, general(), {code("x")});
    child<QTabWidget>("resultTabWidget")->setCurrentIndex(1);
    EXPECT_TRUE(page->findChildren<CacheImageButton*>().isEmpty());
}

TEST_F(Frames, OverlaysFollowTheTextPosition)
{
    const DecodeDisplayInfo c = code("VYK-0042", 100, 200);
    struct Case {
        int position;
        double x, y; // expected anchor
        const char* text;
    } cases[] = {{0, 100, 200, "VYK-0042"},
                 {1, 140, 200, "VYK-0042"},
                 {2, 100, 240, "VYK-0042"},
                 {3, 140, 240, "VYK-0042"},
                 {4, 140, 240, ""}};
    for (const Case& expected : cases) {
        QelOverlay shape, text;
        buildCodeOverlays(c, QColor(255, 0, 0), expected.position, "Sans", shape, text);
        QelPointArray corners;
        ASSERT_TRUE(shape.GetPolygon(&corners));
        EXPECT_EQ(corners.Length(), 4);
        QelPoint at;
        QelVar content;
        QelFont font;
        ASSERT_TRUE(text.GetText(&at, &content, &font));
        EXPECT_DOUBLE_EQ(at.x, expected.x) << expected.position;
        EXPECT_DOUBLE_EQ(at.y, expected.y) << expected.position;
        EXPECT_STREQ(content.S(), expected.text);
        long r = 0, g = 0, b = 0, width = 0;
        text.GetPen(&r, &g, &b, &width);
        EXPECT_EQ(r, 255);
        EXPECT_EQ(width, 14);
        shape.GetPen(&r, &g, &b, &width);
        EXPECT_EQ(g, 255);
        EXPECT_EQ(width, 2);
    }
}

TEST_F(Frames, RecentFramesAndTheirThumbnails)
{
    auto* tabs = child<QTabWidget>("resultTabWidget");
    auto* count = child<LxViewer::LxSpinBox>("cacheSpinBox");
    count->setValue(10);
    emit count->editingFinished();
    // Odd widths, colour: the thumbnails follow the frames' own rows.
    for (int i = 0; i < 10; ++i)
        reader->deliverFrame(greyFrame(641 + i, 481, static_cast<unsigned char>(20 * i)), general(), {code("c")});
    // Lowering the count through the tab keeps the newest frames on the buttons.
    count->setValue(3);
    tabs->setCurrentIndex(1);
    QList<CacheImageButton*> buttons = page->findChildren<CacheImageButton*>();
    ASSERT_EQ(buttons.size(), 3);
    std::sort(buttons.begin(), buttons.end(), [](CacheImageButton* a, CacheImageButton* b) {
        return a->property("Index").toInt() < b->property("Index").toInt();
    });
    EXPECT_EQ(qGray(buttons[0]->image().pixel(10, 10)), 180); // the newest frame
    EXPECT_EQ(qGray(buttons[2]->image().pixel(10, 10)), 140);
    reader->deliverFrame(greyFrame(64, 48, 7), general(), {code("d")});
    EXPECT_EQ(qGray(buttons[0]->image().pixel(10, 10)), 7);

    // A thumbnail shows its frame again (overlays anchored at P0 in green); one without frame does nothing.
    tabs->setCurrentIndex(0);
    buttons[1]->click();
    EXPECT_EQ(page->imageView()->lastImage().Width(), 650);
    EXPECT_EQ(page->imageView()->resultOverlayCount(), 2);
    count->setValue(5);
    emit count->editingFinished(); // rebuilt: the frames are dropped
    tabs->setCurrentIndex(1);
    buttons = page->findChildren<CacheImageButton*>();
    ASSERT_EQ(buttons.size(), 5);
    buttons.first()->click();
    EXPECT_EQ(page->imageView()->lastImage().Width(), 650);
    // A three-channel frame of an odd width.
    std::vector<unsigned char> bgr(size_t(333) * 3 * 100, 0);
    for (size_t i = 0; i < bgr.size(); i += 3)
        bgr[i + 2] = 255; // red
    auto colour = QSharedPointer<QelImage>::create();
    colour->CreateImage(bgr.data(), 333 * 3, 100, 333, 3, QelImage_8U);
    EXPECT_EQ(CacheImageButton::thumbnailOf(*colour).pixelColor(5, 5), QColor(255, 0, 0));
}

TEST_F(Frames, RowLimitDetailsAndChooser)
{
    reader->setValue("DisplayResultCount", 3);
    reader->failStartGrab(100100001); // the limit is read, the table emptied; the start itself fails
    page->onRunButtonClicked();
    reader->clearFailures();
    for (int i = 0; i < 5; ++i)
        reader->deliverFrame(greyFrame(32, 32), general(), {code(QByteArray::number(i).constData())});
    ASSERT_EQ(rows()->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), "4");
    EXPECT_EQ(cell(2, 1), "2");

    // The details of the selected row on the quick page: an UNKNOWN row, then a Data Matrix code graded by TR 29158.
    Ui::QuickCfgWidgetClass* quick = page->quickConfigPage()->ui;
    reader->deliverFrame(greyFrame(32, 32), general(), {});
    EXPECT_EQ(quick->recongnitionResult->fullText(), "-");
    EXPECT_EQ(quick->resultType->fullText(), "UNKNOWN");
    EXPECT_EQ(quick->algorithmRuntime->fullText(), "35ms");
    EXPECT_EQ(quick->PPM->fullText(), "0");
    EXPECT_TRUE(page->quickConfigPage()->qualityNameLabels[0]->isHidden());
    DecodeDisplayInfo graded = code("DM-1");
    std::memcpy(graded.dmIso29158, "CABCDABCD", 9);
    reader->deliverFrame(greyFrame(32, 32), general(), {graded});
    EXPECT_EQ(cell(0, 5), "C");
    EXPECT_EQ(quick->recongnitionResult->fullText(), "DM-1");
    EXPECT_EQ(quick->resultType->fullText(), "DataMatrix");
    EXPECT_EQ(quick->PPM->fullText(), "3.5");
    EXPECT_EQ(page->quickConfigPage()->qualityValueLabels[0]->fullText(), "ISO/IEC TR 29158");
    EXPECT_FALSE(page->quickConfigPage()->qualityNameLabels[9]->isHidden());
    EXPECT_TRUE(page->quickConfigPage()->qualityNameLabels[10]->isHidden());
    child<QTableView>("recordTableView")->clearSelection();
    EXPECT_TRUE(quick->resultDetailTabWidget->isHidden());

    // The column chooser: "All" off hides every column, on shows them all, those hidden at start included.
    auto* table = child<QTableView>("recordTableView");
    child<QPushButton>("columnSettingButton")->click();
    LxViewer::LxPopupWidget* popup = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<LxViewer::LxPopupWidget*>(top); p && p->isVisible())
            popup = p;
    ASSERT_TRUE(popup);
    const QList<LxViewer::LxCheckBox*> boxes = popup->findChildren<LxViewer::LxCheckBox*>();
    ASSERT_EQ(boxes.size(), 17);
    LxViewer::LxCheckBox* all = boxes.last()->text() == "All" ? boxes.last() : nullptr;
    for (LxViewer::LxCheckBox* box : boxes)
        if (box->text() == "All")
            all = box;
    ASSERT_TRUE(all);
    EXPECT_FALSE(all->isChecked());
    all->setChecked(true);
    for (int column = 0; column < 16; ++column)
        EXPECT_FALSE(table->isColumnHidden(column)) << column;
    all->setChecked(false);
    for (int column = 0; column < 16; ++column)
        EXPECT_TRUE(table->isColumnHidden(column)) << column;
    popup->close();

    // Clearing asks first.
    answerNextModal<LxViewer::LxMessageBox>(
        page.get(), [](LxViewer::LxMessageBox* box) { emit box->buttonPress(LxViewer::LxMessageBox::CancelButton); });
    child<QPushButton>("clearResultButton")->click();
    EXPECT_EQ(rows()->rowCount(), 3);
    answerNextModal<LxViewer::LxMessageBox>(
        page.get(), [](LxViewer::LxMessageBox* box) { emit box->buttonPress(LxViewer::LxMessageBox::ConfirmButton); });
    child<QPushButton>("clearResultButton")->click();
    EXPECT_EQ(rows()->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>("clearResultButton")->isEnabled());
}

TEST_F(Frames, StatisticsClearAndResultShowSettings)
{
    reader->deliverFrame(greyFrame(32, 32), general(3, 1), {code("x")});
    Ui::QuickCfgWidgetClass* quick = page->quickConfigPage()->ui;
    EXPECT_EQ(quick->decodeCountLabel->text(), "Decode Count 4");
    EXPECT_EQ(quick->totalCountLabel->text(), "3");
    reader->clearLog();
    quick->clearButton->click();
    EXPECT_EQ(reader->writes(), QStringList({"ResetStatistics"}));
    EXPECT_EQ(statisticsLine(), "Decode rate:0% Decode number:0 Decoded number:0 Undecode number:0");
    EXPECT_EQ(quick->totalCountLabel->text(), "0");
    EXPECT_EQ(view()->resultOverlayCount(), 0);

    // The result show dialog starts from the page's settings and hands back new ones.
    answerNextModal<ShowSettingWidget>(page.get(), [](ShowSettingWidget* dialog) {
        EXPECT_EQ(dialog->size(), QSize(350, 180));
        emit dialog->paramsChange(4, QColor(255, 0, 0));
        dialog->close();
    });
    view()->btnResultShowSetting->click();
    answerNextModal<ShowSettingWidget>(page.get(), [](ShowSettingWidget* dialog) { dialog->close(); });
    view()->btnResultShowSetting->click();
}

// The page with its export file chosen by the test.
class TestPage : public DeviceWidget {
public:
    using DeviceWidget::DeviceWidget;
    QString answer;
    QString offered;

protected:
    QString chooseExportFile(const QString& start) override
    {
        offered = start;
        return answer;
    }
};

TEST(ResultExport, GoldenCsvEmptyTableAndFailures)
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader();
    Device* device = readers.discover().first();
    ASSERT_EQ(manager()->open(device), 0);
    qeltest::TempDir dir;
    {
        TestPage page(device, nullptr);
        page.show();
        // An empty table writes the header line alone.
        page.answer = QString::fromStdString((dir.path() / "empty.csv").string());
        page.onExportButtonClicked();
        QFile empty(page.answer);
        ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
        const QByteArray header = "Result,Context,Code Type,Code Length,PPM,Quality Level,Recognition Time,Trigger "
                                  "Time,Trigger No.,Image No.,ROI No.,Group No.,Grab Elapsed(ms),Detect "
                                  "Elapsed(ms),Algorithm Elapsed(ms),Score\r\n";
        EXPECT_EQ(empty.readAll(), header);

        GeneralDisplayInfo g = general();
        g.recognitionTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)).toMSecsSinceEpoch();
        g.triggerTime = g.recognitionTime;
        g.triggerNumber = 7;
        QelImage image;
        page.updateImageResult(&image, g, {code("A,\"1\"")});
        page.updateImageResult(&image, g, {});
        page.answer = QString::fromStdString((dir.path() / "result.csv").string());
        page.onExportButtonClicked();
        EXPECT_EQ(page.offered, QString::fromStdString((dir.path() / "empty.csv").string())) << "remembered";
        QFile result(page.answer);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        EXPECT_EQ(result.readAll(),
                  header + "NG,\"\",\"UNKNOWN\",\"\",\"\",\"\",\"2024-05-06 07:08:09:010\",\"2024-05-06 07:08:09:010\","
                           "\"7\",\"0\",\"\",\"0\",\"0\",\"0\",\"35\",\"\",\r\n"
                           "OK,\"A,\"\"1\"\"\",\"DataMatrix\",\"5\",\"3.5\",\"-\",\"2024-05-06 07:08:09:010\","
                           "\"2024-05-06 07:08:09:010\",\"7\",\"0\",\"0\",\"0\",\"0\",\"0\",\"35\",\"90\",\r\n");

        // A file that cannot be opened, and one whose writes fail: an error tip each, never "Result saved.".
        for (auto* tip : page.findChildren<LxViewer::LxOperationTipWidget*>())
            delete tip;
        auto tipTexts = [&page] {
            QStringList texts;
            for (auto* tip : page.findChildren<LxViewer::LxOperationTipWidget*>())
                texts.append(tip->findChild<QLabel*>(QStringLiteral("textLabel"))->text());
            return texts;
        };
        page.answer = QString::fromStdString((dir.path() / "missing" / "result.csv").string());
        page.onExportButtonClicked();
        EXPECT_EQ(tipTexts(), QStringList({"Open file failed!"}));
        for (auto* tip : page.findChildren<LxViewer::LxOperationTipWidget*>())
            delete tip;
        page.answer = QStringLiteral("/dev/full");
        page.onExportButtonClicked();
        EXPECT_EQ(tipTexts(), QStringList({"Write file failed!"}));
    }
    manager()->close(device);
    (void)reader;
}

// The rows of a frame arrive together: the table ends as if each row had been inserted at the top in turn, the
// bottom row dropped first whenever the limit was reached.
TEST(ResultRows, FramesOnTopWithinTheirLimitTable)
{
    auto rowsOf = [](const char* texts) {
        QVector<ResultRow> rows;
        for (char c : QByteArray(texts))
            rows.append(ResultRow{true, general(), code(QByteArray(1, c).constData()), {}});
        for (ResultRow& row : rows)
            row.cells = resultRowTexts(row.general, row.code, true, QStringLiteral("QR Code"));
        return rows;
    };
    struct Case {
        const char* before; // top first
        const char* frame;  // in the order the reader listed the codes
        int limit;
        const char* after; // top first
    } cases[] = {
        {"", "abc", 1000, "cba"}, {"zy", "ab", 3, "baz"}, {"zy", "abcd", 3, "dcb"},
        {"zyx", "a", 3, "azy"},   {"", "abc", 0, "c"},    {"z", "ab", -5, "b"}, {"zy", "ab", 0, "ba"},
    };
    for (const Case& c : cases) {
        ResultTableModel model(nullptr);
        QVector<ResultRow> before = rowsOf(c.before);
        std::reverse(before.begin(), before.end());
        for (const ResultRow& row : before)
            model.addRows({row}, 1000);
        model.addRows(rowsOf(c.frame), c.limit);
        QString after;
        for (int row = 0; row < model.rowCount(); ++row)
            after += model.index(row, ResultColumnContext).data().toString();
        EXPECT_EQ(after, QLatin1String(c.after)) << c.before << " + " << c.frame << " within " << c.limit;
        EXPECT_EQ(model.index(0, ResultColumnContext).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }
}

} // namespace
