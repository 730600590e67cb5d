// The trigger page as the device page holds it, over an in-memory reader, offscreen: the lock from the grab signal
// and from the mode's access at each show, the stop block only under "Hold", full refreshes after a parameter set
// was loaded and after mode changes made elsewhere (never after its own), events for other readers that call no
// reader at all, a page shown or locked before it is bound and one bound twice, a grab report still queued when the
// page goes, a page that goes inside a delivery of the bus, retitled blocks, and the tab widget that fits its page.
#include "TriggerPageTestSupport.h"

#include "AdaptiveTabWidget.h"
#include "LxTriggerConfigWidgetImpl.h"
#include "TriggerConfigWdgImpl.h"
#include "TriggerStopConfigContainerWdg.h"
#include "TriggerStopConfigWdg.h"

#include <LxTriggerConfigWdg/LxTriggerConfigWdg.h>

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <lxviewercore/CoreEventBus.h>
#include <qeltest/InMemoryReaderRules.h>

#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include <memory>
#include <thread>

using namespace triggertest;

namespace {

// The bus is one process-wide instance shared with the pages under test. It runs its listeners
// inside post, which is why the tests check the outcome on the very next line without spinning the
// event loop.
LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

// The exported page as the device page makes it: no parent, bound, then shown.
struct Page {
    std::unique_ptr<LxTriggerConfigWdg> page = std::make_unique<LxTriggerConfigWdg>(nullptr);
    // Initialised from the member above, so page has to stay declared first. The lookup happens
    // before any device is set, which shows that the inner widget exists on an unbound page too.
    LxTriggerConfigWidgetImpl* impl = page->findChild<LxTriggerConfigWidgetImpl*>();

    // A null device leaves the page unbound. Binding comes before showing, so the first show
    // already works on the reader.
    explicit Page(Device* device, bool show = true)
    {
        if (device)
            page->setLxDevice(device);
        page->resize(520, 1400);
        if (show) {
            EXPECT_TRUE(lxtest::showAndWait(*page));
        }
    }
    QList<TriggerStopConfigWdg*> conditions() const { return impl->stopContainer()->configs(); }
    // The lookup goes by position: a button placed ahead of these two in the block's child order
    // would shift index 1 to the wrong one.
    QPushButton* addButton() const
    {
        // The block's title bar: its expand button, then the add button.
        return impl->stopBlock()->findChildren<QPushButton*>().at(1);
    }
    // Locked as while grabbing: the add button adds nothing and every title row (with its delete button) is off.
    bool locked() const
    {
        // Both flags start true and each title clears one of them, so a mix of enabled and
        // disabled titles clears both and fails the check below. With no conditions both stay true
        // and the page counts as locked, so ask this only of a bound page.
        bool titlesOff = true, titlesOn = true;
        for (TriggerStopConfigWdg* c : conditions()) {
            titlesOff = titlesOff && !c->title()->isEnabled();
            titlesOn = titlesOn && c->title()->isEnabled();
        }
        EXPECT_TRUE(titlesOff || titlesOn) << "all titles alike";
        // The lock has two halves that must agree: disabled titles stop deleting, and blocked
        // signals on the stop block keep a click on the add button from reaching the page.
        EXPECT_EQ(impl->stopBlock()->signalsBlocked(), titlesOff);
        return titlesOff;
    }
};

} // namespace

// No grab is started here, so the lock can come only from the access mode of InputTriggerMode.
// Read-write alone unlocks; write-only locks just as read-only does.
TEST(TriggerPage, LocksFromTheModesAccessAtEachShowWithoutAGrabSignal)
{
    const struct {
        QelCamNodeAccessMode access;
        bool locked;
    } cases[] = {
        {QelCam_NodeAccessMode_RW, false}, {QelCam_NodeAccessMode_RO, true}, {QelCam_NodeAccessMode_WO, true},
        {QelCam_NodeAccessMode_NA, true},  {QelCam_NodeAccessMode_NI, true},
    };
    OpenReader open;
    open.reader.setValue("InputTriggerMode", "Hold");
    Page page(open.device);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.access));
        open.reader.setAccess("InputTriggerMode", c.access);
        // Showing a visible widget does nothing in Qt, so the page is hidden first to make each
        // round a real show that picks up the new access mode.
        page.page->hide();
        page.page->show();
        EXPECT_EQ(page.locked(), c.locked);
    }
}

TEST(TriggerPage, WhileGrabbingRowsFollowTheReaderAndNothingIsAddedOrDeleted)
{
    OpenReader open;
    qeltest::InMemoryReaderRules rules(open.reader);
    open.reader.setValue("InputTriggerMode", "Hold");
    // Condition k sits at index k - 1. With condition 1 always on and 2 enabled here, the next one
    // to add is 3: index 2 stays hidden until the last click, which writes
    // TriggerStopConfig3Enable=1.
    open.reader.setValue("TriggerStopConfig2Enable", true);
    rules.apply();
    Page page(open.device);
    page.impl->stopBlock()->setExpanded(true);
    ASSERT_FALSE(page.locked());
    ParamPageWidgetItem* mode = page.impl->configRows()->row("InputTriggerMode");
    EXPECT_TRUE(mode->editorWidget()->isEnabled());

    ASSERT_EQ(rowstest::manager()->startGrab(open.device, QelCam_GrabStrategy_OneByOne), 0);
    EXPECT_TRUE(page.locked());
    EXPECT_FALSE(mode->editorWidget()->isEnabled()) << "the reader holds it read-only while grabbing";
    EXPECT_FALSE(page.conditions().at(0)->row(0)->editorWidget()->isEnabled());
    // Cleared after the grab has started, so that the write list holds only what the click causes.
    open.reader.clearLog();
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
    EXPECT_TRUE(open.reader.writes().isEmpty());
    EXPECT_EQ(page.conditions().at(2)->isHidden(), true);
    EXPECT_FALSE(page.conditions().at(1)->title()->isEnabled()) << "no delete while grabbing";

    // Another reader's grab changes nothing here.
    Device* other = open.openAnother();
    open.reader.clearLog();
    ASSERT_EQ(rowstest::manager()->startGrab(other, QelCam_GrabStrategy_OneByOne), 0);
    ASSERT_EQ(rowstest::manager()->stopGrab(other), 0);
    // An empty log is stricter than an unchanged page: the foreign report has to be dropped before
    // the page reads anything, not after a refresh that happens to find the same values.
    EXPECT_TRUE(open.calls().isEmpty());
    EXPECT_TRUE(page.locked());

    ASSERT_EQ(rowstest::manager()->stopGrab(open.device), 0);
    EXPECT_FALSE(page.locked());
    EXPECT_TRUE(mode->editorWidget()->isEnabled());
    // The same click as during the grab now writes, which proves that the earlier silence came
    // from the lock and not from a click that missed the button.
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
    EXPECT_EQ(open.reader.writes(), QStringList("TriggerStopConfig3Enable=1"));
    EXPECT_FALSE(page.conditions().at(2)->isHidden());
}

TEST(TriggerPage, StopBlockShowsOnlyUnderHold)
{
    // The last case leaves the value at "Hold" but makes reading it fail: a mode that can't be
    // read counts as not "Hold", so the block is hidden.
    const struct {
        const char* mode;
        bool failRead;
        bool shown;
    } cases[] = {
        {"Hold", false, true},
        {"None", false, false},
        {"Single", false, false},
        {"Hold", true, false},
    };
    OpenReader open;
    Page page(open.device);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.failRead ? ", read fails" : ""));
        open.reader.setValue("InputTriggerMode", c.mode);
        if (c.failRead)
            open.reader.failReads("InputTriggerMode", qeltest::ReaderCode::NotReadable);
        page.page->hide();
        page.page->show();
        // Lifted once the show has done its reads, so the injected failure can't reach the mode
        // choices made after the loop.
        open.reader.clearFailures();
        EXPECT_EQ(!page.impl->stopBlock()->isHidden(), c.shown);
    }
    // A mode chosen on the page shows or hides it at once.
    chooseEntry(page.impl->configRows()->row("InputTriggerMode"), "Hold");
    EXPECT_FALSE(page.impl->stopBlock()->isHidden());
    chooseEntry(page.impl->configRows()->row("InputTriggerMode"), "None");
    EXPECT_TRUE(page.impl->stopBlock()->isHidden());
}

// Each case posts one event and counts access reads to tell a full refresh from none. The device
// in the payload must be the page's own, and DeviceParamChanged must also carry TriggerMode.
TEST(TriggerPage, RefreshesAfterAParameterSetAndForeignModeChangesOnly)
{
    OpenReader open;
    Device* other = open.openAnother();
    Page page(open.device);
    const QVariant mine = QVariant::fromValue<IDevice>(open.device);
    const QVariant theirs = QVariant::fromValue<IDevice>(other);
    const struct {
        const char* what;
        const char* event;
        // The page's own change is told by the extra key TriggerConfigWdgImpl. Its value in that
        // case is an empty QVariant, so it is the presence of the key that has to count, not what
        // it holds.
        QVariantMap payload;
        bool refresh;
    } cases[] = {
        {"parameter set loaded", "UserSetLoad", {{"IDevice", mine}}, true},
        {"another reader's parameter set", "UserSetLoad", {{"IDevice", theirs}}, false},
        {"parameter set without a reader", "UserSetLoad", {}, false},
        {"mode changed elsewhere", "DeviceParamChanged", {{"IDevice", mine}, {"TriggerMode", "On"}}, true},
        {"the page's own mode change",
         "DeviceParamChanged",
         {{"IDevice", mine}, {"TriggerMode", "Off"}, {"TriggerConfigWdgImpl", QVariant()}},
         false},
        {"another parameter changed", "DeviceParamChanged", {{"IDevice", mine}}, false},
        {"another reader's mode", "DeviceParamChanged", {{"IDevice", theirs}, {"TriggerMode", "On"}}, false},
        {"a mode without a reader", "DeviceParamChanged", {{"TriggerMode", "On"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open.reader.clearLog();
        bus()->post(c.event, c.payload);
        // A full refresh re-reads every row and takes the lock from the mode's access again.
        EXPECT_EQ(open.accessReads("InputTriggerMode") > 0, c.refresh);
        // InputKeyTrigger has nothing to do with the mode, so a read of it shows that the other
        // rows were refreshed as well.
        EXPECT_EQ(open.accessReads("InputKeyTrigger") > 0, c.refresh);
        if (!c.refresh) {
            EXPECT_TRUE(open.calls().isEmpty());
        }
    }
}

// Eight events times three payloads make 24 posts, none of which names this page's reader. All of
// the conditions 2 to 5 are enabled first, so that their widgets are in use when the events
// arrive.
TEST(TriggerPage, EventsForAnotherReaderOrNoneCallNoReader)
{
    OpenReader open;
    Device* other = open.openAnother();
    open.reader.setValue("InputTriggerMode", "Hold");
    for (int k = 2; k <= 5; ++k)
        open.reader.setValue(triggerpage::stopFeature("TriggerStopConfig%1Enable", k), true);
    Page page(open.device);
    page.impl->stopBlock()->setExpanded(true);
    const char* events[] = {"UserSetLoad",
                            "DeviceParamChanged",
                            "triggerSource",
                            "tcpserverCMDFormatEvent",
                            "tcpclientCMDFormatEvent",
                            "udpCMDFormatEvent",
                            "serialportCMDFormatEvent",
                            "TriggerStopConditionEvent"};
    // Another reader, no reader key at all, and a key holding null. TriggerMode is in each of
    // them, so that DeviceParamChanged is turned down for its reader and not for lack of a mode.
    const QVariantMap payloads[] = {
        {{"IDevice", QVariant::fromValue<IDevice>(other)}, {"TriggerMode", "On"}},
        {{"TriggerMode", "On"}},
        {{"IDevice", QVariant::fromValue<IDevice>(nullptr)}, {"TriggerMode", "On"}},
    };
    open.reader.clearLog();
    for (const char* event : events)
        for (const QVariantMap& payload : payloads)
            bus()->post(event, payload);
    EXPECT_TRUE(open.calls().isEmpty()) << open.calls().join(", ").toStdString();
    ASSERT_EQ(rowstest::manager()->startGrab(other, QelCam_GrabStrategy_OneByOne), 0);
    EXPECT_TRUE(open.calls().isEmpty());
}

TEST(TriggerPage, UnboundPageDoesNothingAndBindsOnce)
{
    OpenReader open;
    Device* other = open.openAnother();
    // Cleared once, before the page exists, so the final check on this log covers the whole test,
    // including the attempt to bind the page to this reader.
    open.readers.reader(other)->clearLog();
    Page page(nullptr);
    EXPECT_TRUE(page.page->isVisible()) << "shown before it is bound";
    EXPECT_EQ(page.impl->configRows(), nullptr);
    // The page's device is still null here, so a plain comparison would take a null sender for its
    // own. The null grab report and the two null payloads below must not pass as a match.
    emit rowstest::manager()->deviceGrabStatusUpdate(nullptr, 1);
    bus()->post("UserSetLoad", {{"IDevice", QVariant::fromValue<IDevice>(nullptr)}});
    bus()->post("DeviceParamChanged", {{"IDevice", QVariant::fromValue<IDevice>(nullptr)}, {"TriggerMode", "On"}});
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
    page.page->hide();
    page.page->show();
    EXPECT_TRUE(open.calls().isEmpty());
    EXPECT_TRUE(page.conditions().isEmpty());

    // Only the first call binds. Repeating it with the same reader or with another one is ignored,
    // so there are five conditions afterwards and not ten or fifteen.
    page.page->setLxDevice(open.device);
    page.page->setLxDevice(open.device);
    page.page->setLxDevice(other);
    EXPECT_EQ(page.page->device(), open.device);
    EXPECT_EQ(page.conditions().size(), 5) << "one set of stop conditions";
    EXPECT_EQ(page.page->findChildren<TriggerConfigWdgImpl*>().size(), 1);
    page.page->hide();
    page.page->show();
    open.reader.clearLog();
    bus()->post("triggerSource", {{"IDevice", QVariant::fromValue<IDevice>(other)}});
    EXPECT_TRUE(open.calls().isEmpty());
    EXPECT_TRUE(open.readers.reader(other)->calls().isEmpty()) << "the second binding reads nothing of its reader";
}

TEST(TriggerPage, GrabReportQueuedToAPageThatWentIsDropped)
{
    OpenReader open;
    auto page = std::make_unique<Page>(open.device);
    // From a worker thread, as the main program starts and stops grabbing: the report waits in the GUI thread's
    // queue until it runs there.
    std::thread([&] { rowstest::manager()->startGrab(open.device, QelCam_GrabStrategy_OneByOne); }).join();
    // The join guarantees that startGrab has returned, yet the GUI thread has not run its event
    // loop since, so the report is still waiting and the page is unlocked.
    EXPECT_FALSE(page->locked()) << "queued, not run on the worker";
    EXPECT_TRUE(lxtest::waitUntil([&] { return page->locked(); }));

    std::thread([&] { rowstest::manager()->stopGrab(open.device); }).join();
    // The page is destroyed while the stop report is still queued. Qt discards queued calls whose
    // receiver is gone, and the log is cleared afterwards so that anything the destruction itself
    // read doesn't count.
    page.reset();
    open.reader.clearLog();
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are not handled by the plain call above outside an event loop, so they
    // are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.calls().isEmpty()) << "the report went with its page";
}

TEST(TriggerPage, PageThatGoesInsideABusDeliveryIsSafe)
{
    OpenReader open;
    const QVariantMap payload = {{"IDevice", QVariant::fromValue<IDevice>(open.device)}};
    // The bus delivers in the order of registration. A listener made before the page destroys it
    // before its turn, one made after it does so when the page has already refreshed; both happen
    // while post is still going through its listeners.
    for (bool listenerFirst : {true, false}) {
        SCOPED_TRACE(listenerFirst ? "before the page hears it" : "after the page heard it");
        std::unique_ptr<qeltest::BusListener> before;
        if (listenerFirst)
            before = std::make_unique<qeltest::BusListener>("UserSetLoad");
        // Must stay between the two listeners: its place here decides whether the page hears the
        // event before or after the one that destroys it.
        auto page = std::make_unique<Page>(open.device);
        qeltest::BusListener after("UserSetLoad");
        qeltest::BusListener& killer = listenerFirst ? *before : after;
        QObject::connect(&killer.event, &LxViewer::CoreEvent::triggered, [&] { page.reset(); });
        open.reader.clearLog();
        bus()->post("UserSetLoad", payload);
        EXPECT_EQ(page, nullptr);
        // With the listener first no reads are expected; with the page first its refresh must have
        // read the mode before it was destroyed.
        EXPECT_EQ(open.accessReads("InputTriggerMode") > 0, !listenerFirst)
            << "a page gone before its turn hears nothing";
        // Flushes what the page left for later deletion while this round's listeners and the
        // reader still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(TriggerPage, LanguageChangeRetitlesBlocksAndForm)
{
    OpenReader open;
    Page page(open.device);
    {
        // Lives only to the end of this block. Qt posts the language change to the windows instead
        // of sending it at once, so events are processed both after installing the translator and
        // after its removal.
        rowstest::ScopedTranslator translator("LxTriggerConfigWidgetImpl", "P:");
        QApplication::processEvents();
        EXPECT_EQ(page.impl->configBlock()->getTitleText(), "P:Trigger Config");
        EXPECT_EQ(page.impl->stopBlock()->getTitleText(), "P:Trigger Stop Config");
        EXPECT_EQ(page.impl->windowTitle(), "P:Form");
    }
    QApplication::processEvents();
    // Back to the source text exactly, so a title has to be translated anew from its source each
    // time and not from what it showed last.
    EXPECT_EQ(page.impl->configBlock()->getTitleText(), "Trigger Config");
}

namespace {

class FixedHint : public QWidget {
public:
    explicit FixedHint(QSize hint) : m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// A fixed size makes the sums below exact, whatever style or font the platform uses.
class TallTabBar : public QTabBar {
public:
    QSize sizeHint() const override { return {80, 30}; }
};

class TabsWithTallBar : public AdaptiveTabWidget {
public:
    // setTabBar is protected in QTabWidget, hence this subclass. It has to run before the first
    // page is added, and the tab widget takes ownership of the bar.
    TabsWithTallBar() { setTabBar(new TallTabBar); }
};

} // namespace

TEST(TriggerPage, AdaptiveTabsAreTheirPagePlusTheTabBar)
{
    TabsWithTallBar tabs;
    // The qualified call goes past the override to get QTabWidget's own hint as the reference.
    const QSize empty = static_cast<QTabWidget&>(tabs).QTabWidget::sizeHint();
    EXPECT_EQ(tabs.sizeHint(), empty) << "no page: the tab widget's own";
    tabs.addTab(new FixedHint({300, 200}), "A");
    tabs.addTab(new FixedHint({100, 500}), "B");
    // The current page's 300 by 200 plus the bar's height of 30 gives 300 by 230. Page B, though
    // taller, has no say while it is not current.
    EXPECT_EQ(tabs.sizeHint(), QSize(300, 230));
    EXPECT_EQ(tabs.minimumSizeHint(), QSize(300, 230));
    tabs.setCurrentIndex(1);
    // Now only page B counts: 500 + 30 = 530 high, and the width drops to 100, where a plain
    // QTabWidget would keep room for the largest page.
    EXPECT_EQ(tabs.sizeHint(), QSize(100, 530));
}
