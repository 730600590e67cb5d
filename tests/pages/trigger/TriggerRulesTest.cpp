// What the trigger page decides, without widgets: the section a mode and source open where the rows' table leaves
// entries out, the notice of a mode change and its mark, whose payloads concern a page, the stop side's command
// format with its fallback, the next stop condition to switch on, feature names built from their patterns, and a
// post that its poster does not hear.
#include "BusEvents.h"
#include "TriggerRules.h"

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ostream>

// Found by gtest through the argument's type when a check on a QString fails. The quotes keep an
// empty text or a trailing space visible in the message.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace triggerpage;

// The mode is compared first: the exact entry "None" gives Section::None whatever the source says.
// Any other mode here, even "" or "none", leaves the choice to the source, which must match its
// entry letter for letter: "RS-232" opens the serial port's section, "RS232" and "tcpserver" open
// nothing.
TEST(TriggerRules, SectionByModeAndSourceComparesEntriesExactly)
{
    const struct {
        const char* mode;
        const char* source;
        Section section;
    } cases[] = {
        {"None", "TcpServer", Section::None},
        {"", "TcpServer", Section::TcpServer}, // a mode that could not be read: the source decides
        {"none", "Udp", Section::Udp},         // not the entry "None"
        {"Hold", "tcpserver", Section::None},
        {"Hold", "RS232", Section::None},
        {"Single", "RS-232", Section::SerialPort},
        {"Hold", "", Section::None},
    };
    for (const auto& c : cases) {
        // The std::string makes the concatenation possible, and the trace tells which row of the
        // table failed.
        SCOPED_TRACE(std::string(c.mode) + " / " + c.source);
        EXPECT_EQ(sectionFor(QString::fromUtf8(c.mode), QString::fromUtf8(c.source)), c.section);
    }
}

// The notice defaults to "On": an unreadable mode counts as a trigger that may be active, and only
// the exact "None" gives "Off". The second half checks the payload that carries this notice.
TEST(TriggerRules, ModeNoticeIsOffOnlyForNoneAndCarriesItsMark)
{
    EXPECT_EQ(triggerModeNotice("None"), "Off");
    EXPECT_EQ(triggerModeNotice("Hold"), "On");
    EXPECT_EQ(triggerModeNotice("Single"), "On");
    EXPECT_EQ(triggerModeNotice(""), "On") << "a mode that could not be read";
    EXPECT_TRUE(isHoldMode("Hold"));
    EXPECT_FALSE(isHoldMode("hold"));

    // The address belongs to no object. The functions under test may carry and compare this
    // pointer but must not follow it.
    Device* device = reinterpret_cast<Device*>(0x10);
    const QMap<QString, QVariant> payload = modeChangePayload(device, "None");
    // QMap hands out its keys in ascending order, so the expected list has to be alphabetical.
    EXPECT_EQ(payload.keys(), QStringList({"IDevice", "TriggerConfigWdgImpl", "TriggerMode"}));
    EXPECT_EQ(payload.value("TriggerMode").toString(), "Off");
    // value() gives an invalid QVariant for an absent key too, so this line alone does not prove
    // the mark is there; the comparison of the keys above does. A reader of the payload must
    // likewise look for the key and not for its value.
    EXPECT_FALSE(payload.value("TriggerConfigWdgImpl").isValid()) << "the mark is an empty value";
    EXPECT_TRUE(isOwnModeChange(payload));
    EXPECT_FALSE(isOwnModeChange(devicePayload(device)));
}

// A payload concerns a page only if "IDevice" holds a Device pointer equal to the page's own
// reader, and that reader is not null.
TEST(TriggerRules, APayloadConcernsThePageOnlyWhenItNamesItsReader)
{
    Device* mine = reinterpret_cast<Device*>(0x10);
    Device* other = reinterpret_cast<Device*>(0x20);
    EXPECT_TRUE(concerns(devicePayload(mine), mine));
    EXPECT_FALSE(concerns(devicePayload(other), mine));
    EXPECT_FALSE(concerns({}, mine)) << "no IDevice";
    // An invalid QVariant converts to a null pointer, which would equal the null reader of an
    // unbound page. The null case therefore has to be ruled out before the pointers are compared.
    EXPECT_FALSE(concerns({{"IDevice", QVariant()}}, nullptr)) << "an unbound page";
    EXPECT_FALSE(concerns(devicePayload(nullptr), nullptr)) << "an unbound page";
    // The number has the same value as the pointer `mine`, so this holds only if the stored type
    // is checked as well.
    EXPECT_FALSE(concerns({{"IDevice", QVariant::fromValue<qulonglong>(0x10)}}, mine)) << "not a Device";
}

// Access values 2, 3 and 4 keep the stop side's own feature, which carries the condition's index;
// 0 and 1 fall back to the trigger side's feature, which has none. For example, TcpServer with
// index 2 gives the "TriggerStopConfig2" name at access 3 and "TriggerTcpServerCMDFormat" at
// access 1.
TEST(TriggerRules, StopCommandFollowsItsOwnFormatUnlessTheReaderLacksIt)
{
    const struct {
        CommandChannel channel;
        int index;
        int ownAccess;
        const char* feature;
    } cases[] = {
        {CommandChannel::TcpServer, 2, 4, "TriggerStopConfig2TcpServerCMDFormat"},
        {CommandChannel::TcpServer, 2, 3, "TriggerStopConfig2TcpServerCMDFormat"}, // read-only is still there
        {CommandChannel::TcpServer, 2, 1, "TriggerTcpServerCMDFormat"},            // NA
        {CommandChannel::TcpClient, 5, 4, "TriggerStopConfig5TcpClientCMDFormat"},
        {CommandChannel::Udp, 3, 0, "TriggerUdpCMDFormat"}, // NI
        {CommandChannel::SerialPort, 1, 0, "TriggerSerialPortCMDFormat"},
        {CommandChannel::SerialPort, 4, 2, "TriggerStopConfig4SerialPortCMDFormat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        EXPECT_EQ(stopCommandFormatFeature(c.channel, c.index, c.ownAccess), c.feature);
    }
    // Event names write the channel in lower case, unlike the feature names above. Poster and
    // listener meet by this text alone, so both need the same spelling.
    EXPECT_EQ(formatEventName(CommandChannel::SerialPort), "serialportCMDFormatEvent");
    EXPECT_EQ(stopFeature("TriggerStopConfig%1Condtion", 3), "TriggerStopConfig3Condtion");
}

// The result is a position counted from 0, so 2 means the third condition. In the second case
// position 4 is hidden too, but the lowest one wins; -1 says that none is left to switch on.
TEST(TriggerRules, AddTakesTheFirstConditionNotShown)
{
    EXPECT_EQ(nextHiddenStopCondition({true, false, false, false, false}), 1);
    EXPECT_EQ(nextHiddenStopCondition({true, true, false, true, false}), 2);
    EXPECT_EQ(nextHiddenStopCondition({true, true, true, true, true}), -1);
}

// Registering one name twice gives two separate events, as if two widgets listened. A post past
// the first must reach the second exactly once.
TEST(TriggerBusEvents, APostPastItsOwnEventReachesEveryOtherOfTheName)
{
    LxViewer::CoreEvent* own = registerBusEvent("triggerRulesTestEvent");
    LxViewer::CoreEvent* other = registerBusEvent("triggerRulesTestEvent");
    QSignalSpy ownSpy(own, &LxViewer::CoreEvent::triggered);
    QSignalSpy otherSpy(other, &LxViewer::CoreEvent::triggered);
    postPastOwn(own, devicePayload(nullptr));
    EXPECT_EQ(ownSpy.count(), 0);
    EXPECT_EQ(otherSpy.count(), 1);
    // A block left on after the post would make the poster deaf to everybody else's notices as
    // well.
    EXPECT_FALSE(own->signalsBlocked()) << "its own event hears the next post again";

    // The release also clears the caller's pointer, so a later use cannot reach the event that was
    // given up. The other event of the same name must go on hearing posts, which the count of 2
    // below shows.
    releaseBusEvent(own);
    EXPECT_EQ(own, nullptr);
    post("triggerRulesTestEvent", {});
    EXPECT_EQ(otherSpy.count(), 2);
    releaseBusEvent(other);
    // No event loop runs in this test, so deferred deletes would stay pending. They are delivered
    // here by hand, before the bus is asked which names it still has.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->getRegisteredEventsName().contains(
        "triggerRulesTestEvent"));
}
