// The log window: lines from the core's logger (any thread), the level and search filter, the Time sort of its
// header, clearing, and the CSV export.
#include "devicepage/CustomHeaderView.h"
#include "devicepage/LogSortFilterProxyModel.h"
#include "devicepage/LogTableView.h"
#include "devicepage/LoggerWidget.h"

#include "DevicePageTestSupport.h"
#include "qeltest/InMemoryReader.h"
#include "qeltest/TempDir.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using LxViewer::ILogger;
using LxViewer::Singleton;

namespace {

ILogger* logger()
{
    return Singleton<ILogger>::getInstance();
}

class TestLoggerWidget : public LoggerWidget {
public:
    TestLoggerWidget() : LoggerWidget(nullptr) {}
    QString saveAnswer;

protected:
    QString chooseSaveFile() override { return saveAnswer; }
};

// The rows the table shows, as "source|level|message".
QStringList shown(const LoggerWidget& window)
{
    QStringList rows;
    const QAbstractItemModel* model = window.filterModel();
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->index(row, 0).data().toString() + '|' + model->index(row, 2).data().toString() + '|' +
                    model->index(row, 3).data().toString());
    return rows;
}

class LogView : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        logger()->info(QStringLiteral("Main"), QStringLiteral("Open device VYK1"), true);
        logger()->debug(QStringLiteral("heartbeat 1.2.3"), true);
        logger()->warning(QStringLiteral("slow answer"), true);
        logger()->error(QStringLiteral("Save image failed"), true);
        logger()->deadly(QStringLiteral("out of memory"), true);
        emit logger()->loggerUpdate(LxViewer::LoggerType(7), QStringLiteral("odd level"));
    }

    void click(LxViewer::LxCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    TestLoggerWidget window;
};

TEST_F(LogView, LevelBoxesAndSearchTable)
{
    const LoggerWidgetForm& form = window.form();
    // Newest line on top before any sort.
    ASSERT_EQ(shown(window).size(), 5) << "the odd level shows only while a box is cleared";
    EXPECT_EQ(shown(window).first(), "Global|Deadly|out of memory");
    EXPECT_EQ(shown(window).last(), "Main|Info|Open device VYK1");

    struct Case {
        const char* search;
        QStringList rows;
    } cases[] = {
        {"mainopen", {"Main|Info|Open device VYK1"}}, // across the join of source and message
        {"SAVE IMAGE", {"Global|Error|Save image failed"}},
        {"1.2.3", {"Global|Debug|heartbeat 1.2.3"}},
        {":", {}}, // the time column is not searched
    };
    for (const Case& c : cases) {
        form.searchLineEdit->setText(QString::fromUtf8(c.search));
        EXPECT_EQ(shown(window), c.rows) << c.search;
    }
    form.searchLineEdit->clear();

    click(form.debugCheckBox);
    EXPECT_FALSE(form.debugCheckBox->isChecked());
    // With a box cleared, its slot holds the empty text, which the odd level's empty text matches.
    EXPECT_EQ(shown(window).size(), 5);
    EXPECT_TRUE(shown(window).contains("Global||odd level"));
    EXPECT_FALSE(shown(window).contains("Global|Debug|heartbeat 1.2.3"));
    for (LxViewer::LxCheckBox* box : {form.infoCheckBox, form.warningCheckBox, form.errorCheckBox, form.deadlyCheckBox})
        click(box);
    EXPECT_EQ(shown(window), QStringList({"Global||odd level"}));
    click(form.errorCheckBox);
    EXPECT_EQ(shown(window).size(), 2);
}

TEST_F(LogView, TimeHeaderSortsAndItsBorderOnlyResizes)
{
    CustomHeaderView* header = qobject_cast<CustomHeaderView*>(window.form().logTableView->horizontalHeader());
    ASSERT_TRUE(header);
    const int left = header->sectionViewportPosition(1);
    const QPoint middle(left + header->sectionSize(1) / 2, header->height() / 2);
    const QPoint border(left + header->sectionSize(1) - 1, header->height() / 2);
    const QStringList newestFirst = shown(window);

    ASSERT_TRUE(header->isOnSectionBorder(border.x()));
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, border);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, border);
    EXPECT_EQ(shown(window), newestFirst);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Lines of one millisecond share their time: give each its own so that the order is the lines' order.
    QStandardItemModel* lines = window.storedLines();
    for (int row = 0; row < lines->rowCount(); ++row)
        lines->item(row, 1)->setText(QStringLiteral("2024-01-01 00:00:00.%1").arg(999 - row, 3, 10, QChar('0')));

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    QStringList oldestFirst = newestFirst;
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    EXPECT_EQ(shown(window), oldestFirst);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // A new line keeps the order in force and goes to the end of the shown lines.
    logger()->info(QStringLiteral("newest"), true);
    EXPECT_EQ(shown(window).last(), "Global|Info|newest");

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(shown(window).first(), "Global|Info|newest");
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

// The time of each line shows whole in its column, also in the program's own font (the Source Han design).
TEST_F(LogView, TheTimeColumnHoldsItsDateAndTime)
{
    const QFont before = QApplication::font();
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    TestLoggerWidget window;
    window.show();
    logger()->info(QStringLiteral("Main"), QStringLiteral("Open device VYK1"), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.filterModel()->rowCount() > 0; }));
    auto* table = window.findChild<QTableView*>();
    const QString time = window.filterModel()->index(0, 1).data().toString();
    EXPECT_GE(table->columnWidth(1), 150);
    EXPECT_GE(table->columnWidth(1), table->fontMetrics().horizontalAdvance(time) + 19) << time.toStdString();
    QApplication::setFont(before);
}

TEST_F(LogView, LinesFromWorkerThreadsKeepTheirOrderAndDevicesTheirSerial)
{
    qeltest::InMemoryDeviceManager readers;
    readers.addReader(QStringLiteral("VYKSIM000042"));
    Device* device = readers.discover().first();
    window.storedLines()->removeRows(0, window.storedLines()->rowCount());
    constexpr int threads = 4, perThread = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, device] {
            for (int i = 0; i < perThread; ++i)
                logger()->error(device, QStringLiteral("worker %1 line %2").arg(t).arg(i), true);
        });
    for (std::thread& worker : workers)
        worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.storedLines()->rowCount() == threads * perThread; }));
    std::vector<int> next(threads, perThread - 1); // newest on top: each thread's lines count down
    const QStandardItemModel* lines = window.storedLines();
    for (int row = 0; row < lines->rowCount(); ++row) {
        EXPECT_EQ(lines->item(row, 0)->text(), "VYKSIM000042");
        const QStringList words = lines->item(row, 3)->text().split(' ');
        ASSERT_EQ(words.size(), 4);
        EXPECT_EQ(words[3].toInt(), next[words[1].toInt()]--);
    }
    // A Device the manager no longer lists gives an empty source.
    readers.readers().first()->setPresent(false);
    readers.discover();
    logger()->error(device, QStringLiteral("gone"), true);
    EXPECT_EQ(lines->item(0, 0)->text(), "");
}

// Lines that come as fast as a peer can make them do not grow the window without end: beyond its bound the oldest
// line goes, in either time order, and the newest stay.
TEST_F(LogView, TheWindowKeepsTheNewestLinesUpToItsBound)
{
    CustomHeaderView* header = qobject_cast<CustomHeaderView*>(window.form().logTableView->horizontalHeader());
    ASSERT_TRUE(header);
    const QPoint timeSection(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    const QStandardItemModel* lines = window.storedLines();
    const int count = LoggerWidget::kMostLines + 100;
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        SCOPED_TRACE(order);
        if (order != header->sortIndicatorOrder())
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, timeSection);
        ASSERT_EQ(header->sortIndicatorOrder(), order);
        for (int i = 1; i <= count; ++i)
            emit logger()->loggerUpdate(LxViewer::LoggerType(1), QStringLiteral("line %1").arg(i));
        ASSERT_EQ(lines->rowCount(), LoggerWidget::kMostLines);
        std::vector<int> kept;
        for (int row = 0; row < lines->rowCount(); ++row)
            kept.push_back(lines->item(row, 3)->text().mid(5).toInt());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept.front(), count - LoggerWidget::kMostLines + 1);
        EXPECT_EQ(kept.back(), count);
        EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end()) << "a line kept twice";
        window.form().clearBtn->click();
        EXPECT_EQ(lines->rowCount(), 0);
    }
}

TEST_F(LogView, SavedCsvAndClear)
{
    qeltest::TempDir dir;
    QStandardItemModel* lines = window.storedLines();
    lines->removeRows(0, lines->rowCount());
    logger()->info(QStringLiteral("Main"), QStringLiteral("Open 192.168.1.10 \"front\""), true);
    logger()->error(QStringLiteral("a, b"), true);
    lines->item(0, 1)->setText(QStringLiteral("2024-05-06 07:08:09.010"));
    lines->item(1, 1)->setText(QStringLiteral("2024-05-06 07:08:09.001"));
    window.form().deadlyCheckBox->click(); // the file holds every line, whatever the filter

    window.saveAnswer = QString::fromStdString((dir.path() / "log.csv").string());
    window.form().saveBtn->click();
    QFile saved(window.saveAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("\"Source\",\"Time\",\"Level\",\"Message\",\r\n"
                                          "\"Global\",=\"2024-05-06 07:08:09.010\",\"Error\",\"a, b\",\r\n"
                                          "\"Main\",=\"2024-05-06 07:08:09.001\",\"Info\","
                                          "\"Open 192.168.1.10 \"\"front\"\"\",\r\n"));

    window.form().clearBtn->click();
    EXPECT_EQ(lines->rowCount(), 0);
    window.saveAnswer = QString::fromStdString((dir.path() / "empty.csv").string());
    window.form().saveBtn->click();
    QFile empty(window.saveAnswer);
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_EQ(empty.readAll(), QByteArray("\"Source\",\"Time\",\"Level\",\"Message\",\r\n"));
    // A place that cannot be written leaves nothing behind and the lines as they are.
    window.saveAnswer = QString::fromStdString((dir.path() / "missing" / "log.csv").string());
    window.form().saveBtn->click();
    EXPECT_FALSE(QFile::exists(window.saveAnswer));
}

} // namespace
