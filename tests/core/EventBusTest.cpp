/*
 * Posts named payloads through the shared CoreEventBus and checks which CoreEvent objects emit
 * triggered, in what order and on which thread. A CoreEvent is registered under its name, a post
 * by that name walks the registrations, and unregistering or destroying the event takes it off the
 * bus. The bus is a singleton that outlives each test, so the tests use different event names and
 * leave no registration of their own behind. The later tests change registrations during a post,
 * from the slot itself or from another thread.
 */
#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDevice.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

using LxViewer::CoreEvent;
using LxViewer::CoreEventBus;
using LxViewer::Singleton;

namespace {

CoreEventBus* bus()
{
    return Singleton<CoreEventBus>::getInstance();
}

using Payload = QMap<QString, QVariant>;

// Records which events received a post, in order.
struct Journal {
    // One list is shared by all attached events, so the order across events shows, not just the
    // count per event.
    QStringList hits;
    // The slot captures this and has no receiver object, so it runs directly on the posting
    // thread, and the Journal must outlive the last post to the event. With tag A and k = 1 it
    // adds "A:1".
    void attach(CoreEvent& event, const QString& tag)
    {
        QObject::connect(&event, &CoreEvent::triggered, [this, tag](const Payload& data) {
            hits << tag + QLatin1Char(':') + data.value(QStringLiteral("k")).toString();
        });
    }
};

} // namespace

TEST(EventBus, ArgumentErrorsAreCodesAndChangeNothing)
{
    CoreEvent unnamed(QString(), nullptr);
    // The whole list is compared before and after, so the check holds whatever else is registered
    // on the shared bus.
    const QStringList before = bus()->getRegisteredEventsName();
    EXPECT_EQ(bus()->registerEvent(nullptr), -1);
    EXPECT_EQ(bus()->registerEvent(&unnamed), -2);
    EXPECT_EQ(bus()->unRegisterEvent(nullptr), -1);
    EXPECT_EQ(bus()->unRegisterEvent(&unnamed), -2);
    EXPECT_EQ(bus()->post(QString(), {}), -1);
    // A name without receivers is a normal case and gives 0; only the empty name above is an
    // error.
    EXPECT_EQ(bus()->post(QStringLiteral("NobodyListens"), {}), 0);
    EXPECT_EQ(bus()->getRegisteredEventsName(), before);
}

// Registrations form a list that may hold an event more than once: A, B, A shrinks to B, A, then
// to B, and the name goes with the last entry.
TEST(EventBus, RegistrationsDecideWhoReceivesAndInWhichOrder)
{
    CoreEvent a(QStringLiteral("Order"), nullptr), b(QStringLiteral("Order"), nullptr);
    Journal journal;
    journal.attach(a, "A");
    journal.attach(b, "B");

    ASSERT_EQ(bus()->registerEvent(&a), 0);
    ASSERT_EQ(bus()->registerEvent(&b), 0);
    ASSERT_EQ(bus()->registerEvent(&a), 0); // twice: triggered twice
    bus()->post(QStringLiteral("Order"), {{"k", 1}});
    EXPECT_EQ(journal.hits, QStringList({"A:1", "B:1", "A:1"}));

    journal.hits.clear();
    bus()->unRegisterEvent(&a); // removes its first registration only
    bus()->post(QStringLiteral("Order"), {{"k", 2}});
    EXPECT_EQ(journal.hits, QStringList({"B:2", "A:2"}));

    journal.hits.clear();
    bus()->unRegisterEvent(&a);
    bus()->unRegisterEvent(&a); // not registered any more: no error, nothing changes
    bus()->post(QStringLiteral("Order"), {{"k", 3}});
    EXPECT_EQ(journal.hits, QStringList({"B:3"}));

    bus()->unRegisterEvent(&b);
    EXPECT_FALSE(bus()->getRegisteredEventsName().contains("Order"));
}

TEST(EventBus, NamesAreListedInAscendingOrder)
{
    // Registered as Zz, Aa, Mm, so a list in registration order would fail the comparison.
    CoreEvent z(QStringLiteral("ZzName"), nullptr), a(QStringLiteral("AaName"), nullptr),
        m(QStringLiteral("MmName"), nullptr);
    // Nothing is unregistered here; the events' destructors take the three names off the bus.
    for (CoreEvent* e : {&z, &a, &m})
        bus()->registerEvent(e);
    const QStringList names = bus()->getRegisteredEventsName();
    // Sorting a copy of the full list keeps the test independent of other names on the bus.
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains("AaName") && names.contains("MmName") && names.contains("ZzName"));
}

TEST(EventBus, DestroyingAnEventRemovesEveryRegistrationOfItOnly)
{
    CoreEvent a(QStringLiteral("Destroy"), nullptr);
    Journal journal;
    journal.attach(a, "A");
    bus()->registerEvent(&a);
    {
        // It shares A's name, so a removal by name instead of by object would take A off the bus
        // here.
        CoreEvent never(QStringLiteral("Destroy"), nullptr); // never registered: its end leaves A alone
    }
    {
        // Registered twice, so its destructor has to remove both entries; one left over would make
        // the post below use a dead object.
        auto twice = std::make_unique<CoreEvent>(QStringLiteral("Destroy"), nullptr);
        journal.attach(*twice, "T");
        bus()->registerEvent(twice.get());
        bus()->registerEvent(twice.get());
    }
    bus()->post(QStringLiteral("Destroy"), {{"k", 1}});
    EXPECT_EQ(journal.hits, QStringList({"A:1"}));
    bus()->unRegisterEvent(&a);
}

TEST(EventBus, ChangesFromInsideASlotDoNotDisturbThePostInProgress)
{
    CoreEvent a(QStringLiteral("Reentrant"), nullptr), b(QStringLiteral("Reentrant"), nullptr);
    // Held by pointer so that A's slot can destroy it in the middle of the post.
    auto c = std::make_unique<CoreEvent>(QStringLiteral("Reentrant"), nullptr);
    Journal journal;
    // A unregisters itself, unregisters B and destroys C: the snapshot of this post still holds all three, but
    // only registrations that are still there when their turn comes receive it.
    QObject::connect(&a, &CoreEvent::triggered, [&] {
        journal.hits << "A";
        bus()->unRegisterEvent(&a);
        bus()->unRegisterEvent(&b);
        c.reset();
        // As a child of A it is deleted with A, which also ends its registration.
        CoreEvent* late = new CoreEvent(QStringLiteral("Reentrant"), &a); // registered during the post
        bus()->registerEvent(late);
        QObject::connect(late, &CoreEvent::triggered, [&] { journal.hits << "Late"; });
    });
    journal.attach(b, "B");
    journal.attach(*c, "C");
    // A must come first: its slot has to run before the turns of B and C.
    for (CoreEvent* e : {&a, &b, c.get()})
        bus()->registerEvent(e);

    bus()->post(QStringLiteral("Reentrant"), {});
    EXPECT_EQ(journal.hits, QStringList({"A"}));

    journal.hits.clear();
    // Only Late is still registered, so A's slot does not run a second time and C is not reset
    // again.
    bus()->post(QStringLiteral("Reentrant"), {});
    EXPECT_EQ(journal.hits, QStringList({"Late"}));
}

TEST(EventBus, BlockedEventReceivesNothing)
{
    CoreEvent a(QStringLiteral("Blocked"), nullptr);
    QSignalSpy spy(&a, &CoreEvent::triggered);
    bus()->registerEvent(&a);
    a.blockSignals(true);
    bus()->post(QStringLiteral("Blocked"), {});
    EXPECT_EQ(spy.count(), 0);
}

TEST(EventBus, PostFromAWorkerReachesAReceiverOfTheMainThreadThere)
{
    CoreEvent event(QStringLiteral("DeviceInfo"), nullptr);
    bus()->registerEvent(&event);
    QThread* receivedOn = nullptr;
    Payload received;
    // The event itself is the receiver object and lives on this thread, so an emit from the worker
    // is queued to this thread instead of running the slot there.
    QObject::connect(&event, &CoreEvent::triggered, &event, [&](const Payload& data) {
        receivedOn = QThread::currentThread();
        received = data;
    });
    // Only carried through the QVariant and compared, never dereferenced.
    Device* device = reinterpret_cast<Device*>(0x1234);
    std::thread poster([&] {
        bus()->post(QStringLiteral("DeviceInfo"),
                    {{"IDevice", QVariant::fromValue<IDevice>(device)}, {"Errors", quint64(3)}});
    });
    // After the join the call is surely in this thread's queue; no event loop runs here, so
    // sendPostedEvents has to deliver it.
    poster.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receivedOn, QThread::currentThread());
    EXPECT_EQ(received.value("IDevice").value<IDevice>(), device);
    EXPECT_EQ(received.value("Errors").toULongLong(), 3u);
    bus()->unRegisterEvent(&event);
}

// A receiver on another thread is inside its slot when the event is destroyed: the destruction waits until that
// delivery has ended, so the emit never runs on a dead object.
TEST(EventBus, DestructionWaitsForADeliveryOnAnotherThread)
{
    auto* event = new CoreEvent(QStringLiteral("Slow"), nullptr);
    bus()->registerEvent(event);
    std::promise<void> entered;
    std::atomic<bool> deleting{false}, deleted{false}, deletedDuringSlot{false};
    // Direct, because the event lives on the main thread: an automatic connection would queue the
    // slot there instead of running it on the poster.
    QObject::connect(
        event, &CoreEvent::triggered, event,
        [&] {
            entered.set_value();
            // Keeps the delivery open until the main thread is about to delete; a destructor that
            // did not wait could then finish before the load below.
            while (!deleting.load())
                std::this_thread::yield();
            deletedDuringSlot = deleted.load();
        },
        Qt::DirectConnection);

    std::thread poster([&] { bus()->post(QStringLiteral("Slow"), {}); });
    entered.get_future().wait();
    // Must come before the delete: the destructor waits for the slot and the slot waits for this
    // flag, so the other order would deadlock.
    deleting = true;
    delete event;
    deleted = true;
    poster.join();
    EXPECT_FALSE(deletedDuringSlot.load());
    EXPECT_FALSE(bus()->getRegisteredEventsName().contains("Slow"));
}

TEST(EventBus, EventDestroyedInsideItsOwnSlotOnThePostingThread)
{
    auto* event = new CoreEvent(QStringLiteral("SelfDelete"), nullptr);
    // Registered after the event that deletes itself, so it shows that the post goes on past the
    // deleted one.
    CoreEvent other(QStringLiteral("SelfDelete"), nullptr);
    QSignalSpy otherSpy(&other, &CoreEvent::triggered);
    bus()->registerEvent(event);
    bus()->registerEvent(&other);
    QObject::connect(event, &CoreEvent::triggered, [&] { delete event; }); // no wait for its own thread
    EXPECT_EQ(bus()->post(QStringLiteral("SelfDelete"), {}), 0);
    EXPECT_EQ(otherSpy.count(), 1);
}

TEST(EventBus, ConcurrentPostsRegistrationsAndDestructionsStayConsistent)
{
    std::atomic<bool> stop{false};
    std::atomic<int> deliveries{0};
    std::vector<std::thread> posters;
    for (int i = 0; i < 3; ++i)
        posters.emplace_back([&] {
            while (!stop)
                bus()->post(QStringLiteral("Storm"), {{"k", 1}});
        });
    for (int round = 0; round < 300; ++round) {
        auto e = std::make_unique<CoreEvent>(QStringLiteral("Storm"), nullptr);
        // Direct, so the slot runs on the poster threads while this thread destroys events; hence
        // the atomic counter.
        QObject::connect(
            e.get(), &CoreEvent::triggered, e.get(), [&] { ++deliveries; }, Qt::DirectConnection);
        bus()->registerEvent(e.get());
        // Odd rounds unregister before the destruction, even rounds leave the removal to the
        // destructor, 150 of each.
        if (round % 2)
            bus()->unRegisterEvent(e.get());
    }
    // The posters use locals of this test by reference, so they are stopped and joined before it
    // returns.
    stop = true;
    for (auto& t : posters)
        t.join();
    EXPECT_FALSE(bus()->getRegisteredEventsName().contains("Storm"));
}
