// The multi-device monitor over in-memory readers and their real pages and views: the grid for 0 to 16 readers,
// a new layout for fewer readers, a reader lost while shown, full screen and back, and the two ways to close.
#include "devices/DeviceMonitorWidget.h"

#include "devicepage/DeviceWidget.h"
#include "imageview/Image2DWnd.h"

#include "DevicesTestSupport.h"

#include <lxviewercore/CoreEvent.h>

#include <QCursor>
#include <QGridLayout>
#include <QScreen>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The posted DeferredDelete events are sent explicitly because processEvents() alone, called
// outside a running event loop, leaves deleteLater() objects alive. Tests that expect a view to be
// deleted call this before they check their QPointer.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// openReaders() fills the three containers from one map, so the same index in `pages` and
// `devices` means the same reader. Tests lay out a subset through first() and then compare the
// monitor's cells with `pages` by index.
class Monitor : public ::testing::Test {
protected:
    // `count` open readers, each with its page; `pages` in the map's (the monitor's) order.
    void openReaders(int count)
    {
        for (int i = 0; i < count; ++i)
            readers.addReader(QStringLiteral("MON%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                              QStringLiteral("192.168.1.%1").arg(20 + i));
        for (Device* device : readers.discover()) {
            EXPECT_EQ(deviceManager->open(device), 0);
            auto* page = new DeviceWidget(device, nullptr);
            page->resize(900, 600);
            all.insert(device, page);
        }
        // QMap sorts by key, here the device pointer, so index 0 need not be MON000001. values()
        // and keys() run in the same order, which keeps the two lists in step.
        pages = all.values();
        devices = all.keys();
    }
    // The order matters: the close hands the held views back to their pages, then the monitor
    // goes, and only then are the pages deleted together with their views. Several tests have
    // closed the monitor before, so the slot also runs here with nothing held.
    void TearDown() override
    {
        monitor->onCloseButtonClicked();
        monitor.reset();
        settle();
        qDeleteAll(all);
        // A test may have closed or unplugged a reader itself, hence the check before each close.
        for (Device* device : devices)
            if (deviceManager->isOpen(device))
                deviceManager->close(device);
    }
    // The first n readers in key order, which is also the order in which the monitor fills its
    // cells. n must not exceed the number of opened readers, since the lists are indexed without a
    // check.
    QMap<Device*, DeviceWidget*> first(int n) const
    {
        QMap<Device*, DeviceWidget*> map;
        for (int i = 0; i < n; ++i)
            map.insert(devices[i], pages[i]);
        return map;
    }
    QGridLayout* grid() const { return monitor->findChild<QGridLayout*>("imagWndGridLayout"); }
    // Searches the monitor's children and not the grid, so a label that was taken out of the
    // layout but never deleted still counts. The tests rely on this to notice leftovers.
    QList<QLabel*> cells() const { return monitor->findChildren<QLabel*>("ImageWndBackgroundLabel"); }
    // Null when nothing is laid out at that position, for example (1, 0) in a grid of one row, or
    // when the item there is not a QLabel.
    QLabel* cellAt(int row, int column) const
    {
        QLayoutItem* item = grid()->itemAtPosition(row, column);
        return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    }
    // The view a cell shows, or null for a grey "No Device" cell.
    static Image2DWnd* viewIn(QLabel* cell)
    {
        // Only a direct child counts: the cell itself has to be the view's parent.
        return cell->findChild<Image2DWnd*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // In its page, in page look.
    static bool backInPage(DeviceWidget* page)
    {
        // isVisibleTo(page) tells whether the button would show if the page were shown. The pages
        // are not shown by these tests, so plain isVisible() would be false in any case and prove
        // nothing. The page must still have a view.
        Image2DWnd* view = page->imageView();
        return page->isAncestorOf(view) && view->monitorMode() == 0 && !view->btnFullScreen->isVisibleTo(page);
    }
    QPushButton* button(const char* name) const { return monitor->findChild<QPushButton*>(QLatin1String(name)); }

    // Members are destroyed in reverse order, so the in-memory device manager is built before the
    // monitor and outlives it.
    qeltest::InMemoryDeviceManager readers;
    QMap<Device*, DeviceWidget*> all;
    QList<DeviceWidget*> pages;
    QList<Device*> devices;
    std::unique_ptr<DeviceMonitorWidget> monitor = std::make_unique<DeviceMonitorWidget>(nullptr);
};

// One monitor goes through all the reader counts without a close in between, so each step also
// checks that the previous layout was fully replaced.
TEST_F(Monitor, LaysTheViewsOutRowByRowWithGreyCellsLeftOver)
{
    // `empty` is rows times columns less the readers: 5 readers take 2 x 3 = 6 cells and leave 1,
    // 10 readers take 3 x 4 = 12 and leave 2. The position in the table is the reader count.
    struct Shape {
        int rows, columns, empty;
    };
    // Readers 0..16.
    const Shape table[] = {{0, 0, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 1}, {2, 2, 0}, {2, 3, 1},
                           {2, 3, 0}, {3, 3, 2}, {3, 3, 1}, {3, 3, 0}, {3, 4, 2}, {3, 4, 1},
                           {3, 4, 0}, {4, 4, 3}, {4, 4, 2}, {4, 4, 1}, {4, 4, 0}};
    openReaders(16);
    monitor->resize(1200, 700);
    monitor->show();
    for (int n = 0; n <= 16; ++n) {
        const Shape& shape = table[n];
        // QSize takes the width first, so columns come before rows.
        EXPECT_EQ(DeviceMonitorWidget::gridShape(n), QSize(shape.columns, shape.rows)) << n;
        monitor->setDeviceWidgets(first(n));
        ASSERT_EQ(grid()->count(), shape.rows * shape.columns) << n;
        EXPECT_EQ(cells().size(), shape.rows * shape.columns) << n << ": no cell of an earlier layout is left";
        EXPECT_EQ(monitor->heldViews().size(), n);
        int empty = 0;
        for (int k = 0; k < shape.rows * shape.columns; ++k) {
            // Cells are numbered row by row. With 5 readers in 3 columns, k = 4 is row 1, column 1
            // with the last view, and k = 5 is row 1, column 2, a grey cell. For 0 readers the
            // loop does not run, so there is no division by zero columns.
            QLabel* cell = cellAt(k / shape.columns, k % shape.columns);
            ASSERT_NE(cell, nullptr) << n << " cell " << k;
            Image2DWnd* view = viewIn(cell);
            if (k < n) {
                ASSERT_EQ(view, pages[k]->imageView()) << n << " cell " << k;
                EXPECT_EQ(view->monitorMode(), 1);
                EXPECT_EQ(view->property("IDevice").value<IDevice>(), devices[k]);
                EXPECT_EQ(view->property("DeviceWidget").value<DeviceWidget*>(), pages[k]);
            } else {
                EXPECT_EQ(view, nullptr) << n << " cell " << k;
                EXPECT_EQ(cell->text(), "No Device");
                ++empty;
            }
        }
        EXPECT_EQ(empty, shape.empty) << n;
    }
    // The readers left out of the last layouts lent nothing: every view but the sixteen shown is in its page.
}

// Both passes must end in the same state, whether the monitor was closed before the smaller layout
// or not.
TEST_F(Monitor, ANewLayoutForFewerReadersShowsOnlyThoseAndGivesTheOthersBack)
{
    openReaders(4);
    for (bool closedBetween : {true, false}) {
        monitor->setDeviceWidgets(first(4));
        monitor->show();
        // QPointers turn null only when the labels are deleted, which tells a deleted cell from
        // one that merely left the grid.
        QList<QPointer<QLabel>> earlier;
        for (QLabel* cell : cells())
            earlier << cell;
        ASSERT_EQ(earlier.size(), 4);
        if (closedBetween) {
            QSignalSpy closed(monitor.get(), &LxViewer::LxBaseWidget::closeButtonClicked);
            devicestest::click(monitor.get(), "backButton");
            EXPECT_EQ(closed.size(), 1);
            for (DeviceWidget* page : pages)
                EXPECT_TRUE(backInPage(page));
        }
        monitor->setDeviceWidgets(first(2)); // the main window never does this without a close; it is safe all the same
        EXPECT_EQ(grid()->count(), 2);
        // With four readers this position held the third view; two readers need a single row.
        EXPECT_EQ(cellAt(1, 0), nullptr) << "one row";
        EXPECT_EQ(viewIn(cellAt(0, 0)), pages[0]->imageView());
        EXPECT_EQ(viewIn(cellAt(0, 1)), pages[1]->imageView());
        // In the pass without a close nothing processes events before this check, so the old cells
        // have to be deleted by the time setDeviceWidgets() returns.
        for (const QPointer<QLabel>& cell : earlier)
            EXPECT_TRUE(cell.isNull()) << "closed between: " << closedBetween;
        EXPECT_TRUE(backInPage(pages[2]));
        EXPECT_TRUE(backInPage(pages[3]));
        EXPECT_EQ(monitor->heldViews().keys(), first(2).keys());

        // Batch Run starts only the readers shown, each once, and swaps the buttons.
        devicestest::click(monitor.get(), "batchRunButton");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(deviceManager->isGrabbing(devices[i]), i < 2) << i;
        // isHidden() reports the button's own state, independent of whether its parents are shown.
        EXPECT_TRUE(button("batchRunButton")->isHidden());
        EXPECT_FALSE(button("batchStopButton")->isHidden());
        // Batch Stop stops them and swaps back.
        devicestest::click(monitor.get(), "batchStopButton");
        for (Device* device : devices)
            EXPECT_FALSE(deviceManager->isGrabbing(device));
        EXPECT_FALSE(button("batchRunButton")->isHidden());
        EXPECT_TRUE(button("batchStopButton")->isHidden());
        monitor->onCloseButtonClicked();
        monitor->hide();
    }
}

TEST_F(Monitor, BatchRunLeavesReadersThatGrabAlready)
{
    openReaders(2);
    monitor->setDeviceWidgets(first(2));
    monitor->show();
    for (Device* device : devices)
        ASSERT_EQ(deviceManager->startGrab(device, QelCamGrabStrategy(0)), 0);
    // startGrab() may have written to the readers. With the logs cleared, a write found after the
    // click can only come from Batch Run.
    for (qeltest::InMemoryReader* reader : readers.readers())
        reader->clearLog();
    devicestest::click(monitor.get(), "batchRunButton");
    for (qeltest::InMemoryReader* reader : readers.readers())
        EXPECT_TRUE(reader->writes().isEmpty())
            << "no start procedure ran: " << reader->writes().join(' ').toStdString();
    EXPECT_FALSE(button("batchStopButton")->isHidden());
    // The buttons go back to their first state without a click on Batch Stop.
    monitor->resetBatchButtons();
    EXPECT_FALSE(button("batchRunButton")->isHidden());
    EXPECT_TRUE(button("batchStopButton")->isHidden());
}

TEST_F(Monitor, ALostReadersCellTurnsGreyAndTheOthersStay)
{
    openReaders(4);
    monitor->setDeviceWidgets(first(4));
    monitor->show();
    QPointer<Image2DWnd> lost = pages[1]->imageView();
    // The view is deleted during settle(), while its cell stays in the grid and turns into a "No
    // Device" cell.
    readers.reader(devices[1])->unplug();
    settle();
    EXPECT_TRUE(lost.isNull());
    EXPECT_EQ(grid()->count(), 4) << "no new layout";
    EXPECT_EQ(viewIn(cellAt(0, 1)), nullptr);
    EXPECT_EQ(cellAt(0, 1)->text(), "No Device");
    EXPECT_TRUE(cellAt(0, 1)->isVisible());
    // In the 2 x 2 grid reader 1 sat at (0, 1); readers 0, 2 and 3 stay at (0, 0), (1, 0) and (1,
    // 1).
    for (int k : {0, 2, 3})
        EXPECT_EQ(viewIn(cellAt(k / 2, k % 2)), pages[k]->imageView()) << k;
    EXPECT_EQ(monitor->heldViews().size(), 3);
    EXPECT_FALSE(monitor->heldViews().contains(devices[1]));

    // Closing after a loss has to give back the three remaining views and cope with the cell that
    // has none.
    monitor->onCloseButtonClicked();
    for (int k : {0, 2, 3})
        EXPECT_TRUE(backInPage(pages[k])) << k;
}

TEST_F(Monitor, FullScreenAndBackKeepsThePlaceAndTheBatchButtons)
{
    openReaders(2);
    // The main window's answer to "MonitorShow": the monitor laid out anew for the same readers, shown where it was.
    LxViewer::CoreEvent monitorShow(QStringLiteral("MonitorShow"), nullptr);
    // The event is a local object, so it is unregistered at the end of the test before it goes out
    // of scope.
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->registerEvent(&monitorShow);
    int shows = 0;
    QObject::connect(&monitorShow, &LxViewer::CoreEvent::triggered, monitor.get(), [&] {
        ++shows;
        monitor->setDeviceWidgets(first(2));
        monitor->show();
    });
    monitor->resize(1200, 700);
    monitor->move(40, 30);
    monitor->setDeviceWidgets(first(2));
    monitor->show();
    // Puts the batch buttons into their swapped state, so that the check after the return can tell
    // "kept" from "reset".
    devicestest::click(monitor.get(), "batchRunButton");
    const QPoint place = monitor->pos();

    Image2DWnd* view = pages[1]->imageView();
    view->btnFullScreen->click();
    // Without a parent the view is a top-level window, which it must be to cover a screen.
    EXPECT_EQ(view->parentWidget(), nullptr);
    // The platform confirms the full-screen state with an event of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isFullScreen(); }));
    // The screen expected is the one under the mouse cursor, whichever screen the monitor is on.
    EXPECT_EQ(view->geometry(), QGuiApplication::screenAt(QCursor::pos())->geometry());
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_TRUE(view->btnFullScreen->isHidden());
    EXPECT_FALSE(view->btnQuitFullScreen->isHidden());
    EXPECT_EQ(view->windowTitle(), "Vyk Lx Viewer");

    // Leaving full screen triggers "MonitorShow" once. The handler above lays the monitor out
    // again, so the view comes back into a newly made cell, not into its old one.
    view->btnQuitFullScreen->click();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_EQ(monitor->pos(), place);
    EXPECT_FALSE(view->isFullScreen());
    EXPECT_TRUE(monitor->isAncestorOf(view));
    EXPECT_EQ(viewIn(cellAt(0, 1)), view);
    EXPECT_TRUE(view->btnQuitFullScreen->isHidden());
    EXPECT_FALSE(view->btnFullScreen->isHidden());
    EXPECT_TRUE(button("batchRunButton")->isHidden()) << "the batch buttons stay as they were";
    EXPECT_EQ(cells().size(), 2);

    // Full screen again, now from the new cell: one step per click, the connection of the old layout is gone.
    view->btnFullScreen->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isFullScreen(); }));
    view->btnQuitFullScreen->click();
    // Had the connection from the first layout survived, this second return would have triggered
    // the event more than once and the count would exceed 2.
    EXPECT_EQ(shows, 2);
    devicestest::click(monitor.get(), "batchStopButton");
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->unRegisterEvent(&monitorShow);
}

TEST_F(Monitor, TitleBarCloseAndBackButtonGiveTheSameResult)
{
    openReaders(3);
    for (const char* way : {"title bar", "back button"}) {
        monitor->setDeviceWidgets(first(3));
        monitor->show();
        QSignalSpy closed(monitor.get(), &LxViewer::LxBaseWidget::closeButtonClicked);
        // Wrapped in QByteArray to compare the text; two plain char pointers would compare by
        // address.
        if (QByteArray(way) == "back button") {
            devicestest::click(monitor.get(), "backButton");
        } else {
            QPushButton* close = nullptr;
            // The title bar's button is found by its tool tip, then clicked with a real mouse
            // event.
            for (QPushButton* b : monitor->findChildren<QPushButton*>())
                if (b->toolTip() == QLatin1String("Close"))
                    close = b;
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
        }
        EXPECT_EQ(closed.size(), 1) << way;
        EXPECT_FALSE(monitor->isVisible()) << way;
        for (DeviceWidget* page : pages)
            EXPECT_TRUE(backInPage(page)) << way;
    }
}

TEST_F(Monitor, AtCloseAViewWhoseReaderClosedUnnoticedIsDeletedNotGivenBack)
{
    openReaders(2);
    monitor->setDeviceWidgets(first(2));
    monitor->show();
    // The close reaches the monitor only later (queued from a worker in the program): the view is still held.
    QObject::disconnect(deviceManager, nullptr, monitor.get(), nullptr);
    // With the connections cut, the monitor gets no word of this close and can learn of it only by
    // itself when it is closed.
    deviceManager->close(devices[0]);
    QPointer<Image2DWnd> view = pages[0]->imageView();
    monitor->onCloseButtonClicked();
    settle();
    // backInPage() cannot be used for the first page, as its view no longer exists; the reader
    // that is still open gets its view back as usual.
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(backInPage(pages[1]));
}

} // namespace
