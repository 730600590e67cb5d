// The opened-device list inside its popup, as the main window shows it: the index signals of a row press and of a
// row's close button, what becomes of the popup and the list, and the row looks under the cursor.
#include "devices/DeviceItemWidget.h"
#include "devices/DeviceListWidget.h"

#include <LxCommonGUI/LxPopupWidget.h>

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The background colours for a plain row, a row under the cursor and the selected row, compared
// exactly with currentColor().
const QColor kNormal(255, 255, 255), kHover(216, 216, 216), kSelected(191, 231, 213);

// Ends deferred deletions.
void settle()
{
    // Sent explicitly, because processEvents() outside a running event loop does not carry out
    // deleteLater(). Until a test calls this, a popup or list that is only scheduled for deletion
    // still exists, and the tests use that to tell "at once" from "later".
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Rows in a popup over a host window, as the main window shows them, row `current` selected.
struct ShownList {
    // Only the host is owned here. The popup and the list are deleted by the code under test, so
    // they are QPointers that turn null when that happens.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QPointer<LxViewer::LxPopupWidget> popup;
    QPointer<DeviceListWidget> list;
    // `rows` may be at most 3, the number of texts below, and `current` must be one of those rows.
    explicit ShownList(int current = 1, bool withPopupProperty = true, int rows = 3)
    {
        host->resize(400, 300);
        host->show();
        list = new DeviceListWidget(host.get());
        const char* texts[] = {"192.168.1.20(Line 1)", "192.168.1.21(Line 2)", "192.168.1.22(LxD2-M05)"};
        for (int i = 0; i < rows; ++i)
            list->addItem(QString::fromLatin1(texts[i]));
        list->setCurrentIndex(current);
        popup = LxViewer::LxPopupWidget::createAutoDelete(host.get());
        // The list finds its popup through this property. It has to be stored as a QObject
        // pointer, the type given here, and leaving it out gives a list that knows of no popup.
        if (withPopupProperty)
            list->setProperty("PopWidget", QVariant::fromValue<QObject*>(popup.data()));
        // Moves the list from the host into the popup, so from here on deleting the popup deletes
        // the list too, unless it is detached first.
        popup->setContentWidget(list);
        popup->show();
    }
    DeviceItemWidget* row(int i) const { return list->item(i); }
    QPushButton* closeButton(int i) const { return row(i)->findChild<QPushButton*>("closeButton"); }
};

TEST(OpenedDeviceList, RowsFollowTheTabsWithTheCurrentOneSelected)
{
    ShownList shown(2);
    ASSERT_EQ(shown.list->count(), 3);
    EXPECT_EQ(shown.row(0)->text(), "192.168.1.20(Line 1)");
    EXPECT_EQ(shown.row(0)->height(), 30);
    EXPECT_EQ(shown.closeButton(0)->size(), QSize(16, 16));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown.row(i)->isSelected(), i == 2) << i;
        EXPECT_EQ(shown.row(i)->currentColor(), i == 2 ? kSelected : kNormal) << i;
    }
    // Selecting another row must also clear the old one: row 2 loses both its flag and its colour.
    shown.list->setCurrentIndex(0);
    EXPECT_TRUE(shown.row(0)->isSelected());
    EXPECT_FALSE(shown.row(2)->isSelected());
    EXPECT_EQ(shown.row(2)->currentColor(), kNormal);
}

TEST(OpenedDeviceList, PressingARowReportsItsIndexAndTheListGoesWithItsPopup)
{
    for (int pressed : {0, 1, 2}) { // 1 is the row already selected
        ShownList shown(1);
        QSignalSpy clicked(shown.list.data(), &DeviceListWidget::deviceClicked);
        QSignalSpy closed(shown.list.data(), &DeviceListWidget::deviceClosed);
        DeviceItemWidget* row = shown.row(pressed);
        // The pressed look comes before the list selects the row; the popup goes later, not at once.
        QColor colourWhenReported;
        // The popup flag starts with the opposite of the expected value, so it passes only if the
        // handler really ran.
        bool selectedWhenReported = true, popupThereWhenReported = false;
        // A direct connection, so the lambda sees the state during the emission. The host is its
        // context object because it outlives the list.
        QObject::connect(shown.list.data(), &DeviceListWidget::deviceClicked, shown.host.get(), [&] {
            colourWhenReported = row->currentColor();
            selectedWhenReported = row->isSelected();
            popupThereWhenReported = !shown.popup.isNull();
        });
        // The point (20, 15) lies near the left end, half way down a row 30 pixels high.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 15));
        ASSERT_EQ(clicked.size(), 1) << pressed;
        EXPECT_EQ(clicked.first().first().toInt(), pressed);
        EXPECT_TRUE(closed.isEmpty());
        EXPECT_EQ(colourWhenReported, kSelected);
        // Only row 1 was selected beforehand. For rows 0 and 2 the signal comes while the row has
        // the selected colour but is not yet selected.
        EXPECT_EQ(selectedWhenReported, pressed == 1);
        EXPECT_TRUE(popupThereWhenReported);
        settle();
        EXPECT_TRUE(shown.popup.isNull());
        EXPECT_TRUE(shown.list.isNull());
    }
}

TEST(OpenedDeviceList, ACloseButtonTakesThePopupAwayAtOnceThenReportsTheIndex)
{
    for (int rows : {1, 3}) {
        ShownList shown(0, true, rows);
        // The last row is closed: with one row that is also the selected row 0, with three rows it
        // is row 2, which is not selected.
        const int target = rows - 1;
        QSignalSpy clicked(shown.list.data(), &DeviceListWidget::deviceClicked);
        int reported = -1;
        bool popupGoneWhenReported = false, listDetachedWhenReported = false;
        DeviceListWidget* list = shown.list;
        QObject::connect(list, &DeviceListWidget::deviceClosed, shown.host.get(), [&](int index) {
            reported = index;
            popupGoneWhenReported = shown.popup.isNull();
            // The list must have left its parent before the popup is deleted; otherwise it would
            // be destroyed along with the popup in the middle of its own signal.
            listDetachedWhenReported = list->parentWidget() == nullptr && !list->isVisible();
        });
        QTest::mouseClick(shown.closeButton(target), Qt::LeftButton);
        EXPECT_EQ(reported, target) << rows;
        EXPECT_TRUE(popupGoneWhenReported);
        EXPECT_TRUE(listDetachedWhenReported) << "the list outlives its popup until the emission is over";
        EXPECT_TRUE(clicked.isEmpty()) << "the close button takes its own presses";
        // The detached list has no parent left to delete it, so it ends by its own deferred
        // deletion.
        settle();
        EXPECT_TRUE(shown.list.isNull());
    }
}

TEST(OpenedDeviceList, WithoutItsPopupPropertyACloseStillReportsAndEndsTheList)
{
    ShownList shown(0, false);
    QSignalSpy closed(shown.list.data(), &DeviceListWidget::deviceClosed);
    QTest::mouseClick(shown.closeButton(1), Qt::LeftButton);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first().first().toInt(), 1);
    EXPECT_FALSE(shown.popup.isNull()) << "no popup named, none deleted";
    settle();
    EXPECT_TRUE(shown.list.isNull());
    // Nothing else has removed this popup, so the test closes it and lets the deletion run.
    shown.popup->close();
    settle();
}

TEST(OpenedDeviceList, OnlyRowsThatAreNotSelectedChangeUnderTheCursor)
{
    ShownList shown(1);
    // The host is 400 x 300, so this is its lower right corner. A real cursor resting over a row
    // could add enter and leave events to those sent below.
    QCursor::setPos(shown.host->mapToGlobal(QPoint(390, 290))); // away from the popup
    struct Case {
        int row;
        QColor entered, left;
    };
    // The selected row 1 keeps its colour on entering and on leaving; rows 0 and 2 switch to the
    // hover colour and back.
    for (const Case& c : {Case{0, kHover, kNormal}, Case{1, kSelected, kSelected}, Case{2, kHover, kNormal}}) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(shown.row(c.row), &enter);
        EXPECT_EQ(shown.row(c.row)->currentColor(), c.entered) << c.row;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(shown.row(c.row), &leave);
        EXPECT_EQ(shown.row(c.row)->currentColor(), c.left) << c.row;
    }
    // The painted background is the current colour.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(shown.row(0), &enter);
    const QImage picture = shown.row(0)->grab().toImage();
    // Taken in the top edge of the row, where the text, further down, does not cover the
    // background.
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, 1)), kHover);
    EXPECT_EQ(QColor(shown.row(1)->grab().toImage().pixel(2, 2)), kSelected);
    shown.popup->close();
    settle();
}

TEST(OpenedDeviceList, SlotsIgnoreRowsOfAnotherList)
{
    ShownList shown(0);
    // This list has a row 0 as well, so a slot that went by the index instead of the row itself
    // would wrongly report 0.
    DeviceListWidget other(nullptr);
    other.addItem(QStringLiteral("elsewhere"));
    QSignalSpy clicked(shown.list.data(), &DeviceListWidget::deviceClicked);
    QSignalSpy closed(shown.list.data(), &DeviceListWidget::deviceClosed);
    shown.list->onItemClicked(other.item(0));
    shown.list->onItemCloseRequested(other.item(0));
    settle();
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_FALSE(shown.popup.isNull());
    // The list was not detached either, which a close request for one of its own rows would have
    // done.
    EXPECT_EQ(shown.list->parentWidget(), shown.popup.data());
    shown.popup->close();
    settle();
}

} // namespace
