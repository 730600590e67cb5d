// The camera manager over the consumer and mock producers whose device lists change: one object per serial,
// lookups by class, lists of present cameras, the discovery cache on an injected clock, the scan thread's events,
// the shutdown and restart of the consumer, and discoveries beside an open that takes its time.

#include "CameraManager.h"
#include "FakeManagerClock.h"
#include "MockFixture.h"
#include "WaitSignalCamera.h"

#include <genicam/VykGeniCam.h>

#include <algorithm>
#include <condition_variable>
#include <future>

namespace sdkobjects {
namespace {

using qelsdk::CameraManager;

using FakeClock = FakeManagerClock;

// The model decides the class in these tests: "MockModel" is found as a 2D camera, "LxL3D-100" as
// a 3D one.
Json::Value Device(const std::string& id, const std::string& serial, const std::string& model,
                   const std::string& tl = "U3V")
{
    Json::Value d = device(id, serial, tl);
    d["model"] = model;
    return d;
}

// Events as the handlers receive them, with the thread they came on.
struct EventLog {
    // A null camera is logged with an empty serial. The thread list grows with the events but Take
    // doesn't empty it, so threads.front() stays the thread of the first event logged.
    void Add(qelsdk::LogicCamera* camera, int event, bool threeD)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back({camera ? camera->SerialNumber() : std::string(), event, threeD});
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
    }
    // Counts events not yet taken, so after Take the count starts from 0 again. Returns false once
    // 20 s pass without enough of them.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return events.size() >= count; });
    }
    struct Event {
        std::string serial;
        int event;
        bool threeD;
        bool operator<(const Event& o) const
        {
            return std::tie(serial, event, threeD) < std::tie(o.serial, o.event, o.threeD);
        }
        bool operator==(const Event& o) const { return serial == o.serial && event == o.event && threeD == o.threeD; }
    };
    std::vector<Event> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Event> taken;
        taken.swap(events);
        return taken;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Event> events;
    std::vector<std::thread::id> threads;
};

// inside runs before the event is logged. A test woken by WaitFor therefore knows that whatever
// inside did, such as a registration, has returned.
struct Handler2D : QELSDK::ICameraEventHandler {
    explicit Handler2D(EventLog& l) : log(l) {}
    void OnCameraEvent(QELSDK::QelCamera camera, int event, void* reserved, int reserved2) override
    {
        EXPECT_EQ(reserved, nullptr);
        EXPECT_EQ(reserved2, 0);
        if (inside)
            inside();
        log.Add(HandleBinding::Inner(camera), event, false);
    }
    EventLog& log;
    std::function<void()> inside;
};

struct Handler3D : QELSDK::I3DCameraEventHandler {
    explicit Handler3D(EventLog& l) : log(l) {}
    void OnCameraEvent(QELSDK::Qel3DCamera camera, int event, void*, int) override
    {
        log.Add(HandleBinding::Inner(camera), event, true);
    }
    EventLog& log;
};

// Handlers are locals of the tests and die before TearDown, while the manager lives on in the
// fixture; a test that registers one therefore registers null for it before it returns.
class Manager : public MockObjects {
protected:
    // The USB3 producer's interface lists the devices named in listed (all when empty).
    void Start(std::vector<Json::Value> usb3, std::vector<Json::Value> gige = {}, std::vector<std::string> listed = {})
    {
        Json::Value s = script("U3V", usb3);
        // Devices left out of listed are still in the script, so List can plug them in later, as
        // ScanEventsPerClass does with "n".
        if (!listed.empty()) {
            Json::Value one;
            one["id"] = "MockInterface0";
            for (const auto& id : listed)
                one["devices"].append(id);
            s["interfaces"].append(one);
        }
        install("U3V.cti", s);
        if (!gige.empty())
            install("GEVTLVYK.cti", script("GEV", gige));
        clock = std::make_shared<FakeClock>();
        manager = std::make_unique<CameraManager>(clock);
        manager->Init();
        usb = std::make_unique<mockcti::Control>(folder() / "U3V.cti");
    }
    void TearDown() override
    {
        manager.reset();
        MockObjects::TearDown();
    }
    // Lists the devices of the USB3 producer's interface.
    void List(const std::vector<std::string>& ids)
    {
        Json::Value req;
        req["cmd"] = "devices";
        req["interface"] = 0;
        for (const auto& id : ids)
            req["ids"].append(id);
        usb->request(req);
    }
    // Moves the clock to the next scan once the thread has finished the ones so far.
    void NextScan()
    {
        // Waits for a scan later than the last one recorded, so that a clock step is not spent on
        // a scan still running. The first call waits for scan 1, stores the number done and
        // advances 3 s, which makes scan 2 due; the next call waits for that one.
        const uint64_t done = scans;
        ASSERT_TRUE(qeltest::waitUntil([&] { return manager->ScansDone() > done; }, 20s));
        scans = manager->ScansDone();
        clock->Advance(3000);
    }
    // Each real discovery makes the USB3 producer update its device list, so a count that stands
    // still means the cache answered.
    size_t Discoveries() const { return countCalls(usb->calls(), "IFUpdateDeviceList"); }
    static std::vector<std::string> Serials(QELSDK::QelCameraArray& cameras)
    {
        std::vector<std::string> serials;
        for (auto& c : HandleBinding::Items(cameras))
            serials.push_back(HandleBinding::Inner(c)->SerialNumber());
        std::sort(serials.begin(), serials.end());
        return serials;
    }

    std::shared_ptr<FakeClock> clock;
    std::unique_ptr<CameraManager> manager;
    uint64_t scans = 0;
    std::unique_ptr<mockcti::Control> usb;
};

TEST_F(Manager, OneObjectPerSerialFoundByClass)
{
    Start({Device("a", "S2A", "MockModel"), Device("b", "S2B", "MockModel"), Device("c", "S3C", "LxL3D-100")},
          {Device("g", "SGE", "MockModel", "GEV")});
    QELSDK::QelCamera two;
    QELSDK::Qel3DCamera three;
    EXPECT_EQ(manager->DiscoveryCamera(nullptr, &two), 100100002);
    EXPECT_EQ(manager->DiscoveryCamera("S2A", nullptr), 100100002);
    ASSERT_EQ(manager->DiscoveryCamera("S2A", &two), 0);
    // Kept to compare identities: later lookups of S2A must give this very object, even while the
    // camera is unplugged.
    qelsdk::LogicCamera* first = HandleBinding::Inner(two);
    ASSERT_NE(first, nullptr);
    // A serial of the other class gives the same 100100012 as an unknown serial.
    EXPECT_EQ(manager->DiscoveryCamera("S3C", &two), 100100012) << "a 3D camera is not a 2D one";
    EXPECT_EQ(HandleBinding::Inner(two), first) << "the handle is left as it was";
    EXPECT_EQ(manager->Discovery3DCamera("S2A", &three), 100100012);
    ASSERT_EQ(manager->Discovery3DCamera("S3C", &three), 0);
    EXPECT_EQ(manager->DiscoveryCamera("NOSUCH", &two), 100100012);

    QELSDK::QelCameraArray cameras;
    // The empty handle put in beforehand must be gone after the call, as the list is replaced and
    // not appended to.
    cameras.push_back(QELSDK::QelCamera());
    ASSERT_EQ(manager->DiscoveryCameras(&cameras), 0);
    EXPECT_EQ(Serials(cameras), std::vector<std::string>({"S2A", "S2B", "SGE"}));
    QELSDK::Qel3DCameraArray cameras3D;
    ASSERT_EQ(manager->Discovery3DCameras(&cameras3D), 0);
    EXPECT_EQ(cameras3D.length(), 1);
    EXPECT_EQ(manager->DiscoveryCameras(nullptr), 100100002);

    // Unplugged: still found by serial (the same object), no longer listed.
    List({"b", "c"});
    ASSERT_EQ(manager->DiscoveryCameras(&cameras), 0);
    EXPECT_EQ(Serials(cameras), std::vector<std::string>({"S2B", "SGE"}));
    QELSDK::QelCamera again;
    ASSERT_EQ(manager->DiscoveryCamera("S2A", &again), 0);
    EXPECT_EQ(HandleBinding::Inner(again), first);
    List({"a", "b", "c"});

    // A refresh by transport lists its cameras only, 3D ones as QelCamera handles too; the others are absent
    // until the next full refresh.
    ASSERT_EQ(manager->DiscoveryCamerasByProtocolType(QelCam_TLType_Usb3, &cameras), 0);
    EXPECT_EQ(Serials(cameras), std::vector<std::string>({"S2A", "S2B", "S3C"}));
    ASSERT_EQ(manager->DiscoveryCamerasByProtocolType(QelCam_TLType_Gige, &cameras), 0);
    EXPECT_EQ(Serials(cameras), std::vector<std::string>({"SGE"}));
    ASSERT_EQ(manager->DiscoveryCameras(&cameras), 0);
    EXPECT_EQ(Serials(cameras), std::vector<std::string>({"S2A", "S2B", "SGE"}));
    // The consumer's Camera Link lists, one text each.
    const std::vector<std::string> ports = VYKGENICAM::GetCLSerials();
    QELSDK::QelStringArray serials = manager->GetCLCameraSerials();
    ASSERT_EQ(serials.length(), static_cast<int>(ports.size()));
    for (size_t i = 0; i < ports.size(); ++i)
        EXPECT_EQ(serials[static_cast<int>(i)].getStr(), ports[i]);
    EXPECT_EQ(manager->GetCLCameraProtocols().length(), static_cast<int>(VYKGENICAM::GetCLProtocols().size()));
}

TEST_F(Manager, SplitListsFromTheCache)
{
    Start({Device("a", "S2A", "MockModel"), Device("c", "S3C", "LxL3D-100")});
    std::vector<QELSDK::QelCamera> list2D(3);
    std::vector<QELSDK::Qel3DCamera> list3D(2);
    EXPECT_EQ(manager->DiscoveryAllCameras(nullptr, &list3D), 100100002);
    ASSERT_EQ(manager->DiscoveryAllCameras(&list2D, &list3D), 0);
    EXPECT_EQ(list2D.size(), 1u) << "emptied first";
    EXPECT_EQ(list3D.size(), 1u);
    const size_t afterFirst = Discoveries();
    clock->Advance(1000);
    ASSERT_EQ(manager->DiscoveryAllCameras(&list2D, &list3D), 0);
    EXPECT_EQ(Discoveries(), afterFirst) << "served from the cache";
    EXPECT_EQ(list2D.size(), 1u);
    // Only 2.1 s have passed since the last call, yet the next one discovers: a call served from
    // the cache doesn't extend its life.
    clock->Advance(2100); // 3.1 s after the first discovery
    ASSERT_EQ(manager->DiscoveryAllCameras(&list2D, &list3D), 0);
    EXPECT_GT(Discoveries(), afterFirst);

    // Cameras of one class only: every call discovers, and nothing is listed twice.
    List({"a"});
    clock->Advance(5000);
    ASSERT_EQ(manager->DiscoveryAllCameras(&list2D, &list3D), 0);
    EXPECT_TRUE(list3D.empty());
    // The clock stands still from here, so a usable cache would leave the count unchanged; instead
    // the three calls add three discoveries, as the 3D list is empty.
    const size_t before = Discoveries();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(manager->DiscoveryAllCameras(&list2D, &list3D), 0);
    EXPECT_EQ(Discoveries(), before + 3);
    EXPECT_EQ(list2D.size(), 1u);
}

TEST_F(Manager, ScanEventsPerClass)
{
    Start({Device("a", "S2A", "MockModel"), Device("b", "S2B", "MockModel"), Device("c", "S3C", "LxL3D-100"),
           Device("n", "S2N", "MockModel")},
          {}, {"a", "b", "c"});
    EventLog log;
    Handler2D handler(log);
    EXPECT_FALSE(manager->ScanThreadRunning());
    ASSERT_EQ(manager->RegisterCameraEventHandler(&handler), 0);
    EXPECT_TRUE(manager->ScanThreadRunning());
    ASSERT_TRUE(log.WaitFor(2)) << "the first scan runs when the thread starts";
    auto events = log.Take();
    std::sort(events.begin(), events.end());
    // S3C is present too but brings no event, as no 3D handler is registered yet.
    EXPECT_EQ(events, (std::vector<EventLog::Event>{{"S2A", 1, false}, {"S2B", 1, false}}));
    EXPECT_NE(log.threads.front(), std::this_thread::get_id());

    // One goes, one comes: the arrival first.
    List({"b", "c", "n"});
    // The list changes before the clock moves, so the next scan sees both changes at once: S2N
    // arrives with event 1, S2A leaves with event 2.
    NextScan();
    ASSERT_TRUE(log.WaitFor(2));
    events = log.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].serial, "S2N");
    EXPECT_EQ(events[0].event, 1);
    EXPECT_EQ(events[1].serial, "S2A");
    EXPECT_EQ(events[1].event, 2);

    // Registering again reports the present cameras again; a 3D handler hears of 3D cameras only.
    Handler3D handler3D(log);
    ASSERT_EQ(manager->Register3DCameraEventHandler(&handler3D), 0);
    ASSERT_EQ(manager->RegisterCameraEventHandler(&handler), 0);
    NextScan();
    // Two events for the 2D handler and one for the 3D handler, told apart by threeD; S2A is gone
    // and not reported again.
    ASSERT_TRUE(log.WaitFor(3));
    events = log.Take();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<EventLog::Event>{{"S2B", 1, false}, {"S2N", 1, false}, {"S3C", 1, true}}));

    // Null for one kind keeps the thread; null for both stops it.
    ASSERT_EQ(manager->RegisterCameraEventHandler(nullptr), 0);
    EXPECT_TRUE(manager->ScanThreadRunning());
    ASSERT_EQ(manager->Register3DCameraEventHandler(nullptr), 0);
    EXPECT_FALSE(manager->ScanThreadRunning());
}

TEST_F(Manager, HandlersMayRegisterFromInside)
{
    Start({Device("a", "S2A", "MockModel")});
    EventLog log;
    Handler2D handler(log);
    std::atomic<int> round{0};
    // The first event takes the first branch and the second event the other, so the scans stop on
    // the second report.
    handler.inside = [&] {
        // Re-register, then unregister: neither waits for the scan thread it runs on.
        if (round++ == 0)
            manager->RegisterCameraEventHandler(&handler);
        else
            manager->RegisterCameraEventHandler(nullptr);
    };
    ASSERT_EQ(manager->RegisterCameraEventHandler(&handler), 0);
    ASSERT_TRUE(log.WaitFor(1));
    NextScan();
    // Nothing is taken in this test, so the counts add up: 1 from the first scan, 2 after the
    // re-registration, 3 after the fresh start below.
    ASSERT_TRUE(log.WaitFor(2)) << "the re-registration reports the camera again";
    EXPECT_FALSE(manager->ScanThreadRunning()) << "stopped from inside, joined later";
    // The second event was logged after inside returned and the scans are stopped, so no scan
    // thread is using the function while it is replaced.
    handler.inside = nullptr;
    ASSERT_EQ(manager->RegisterCameraEventHandler(&handler), 0);
    NextScan();
    ASSERT_TRUE(log.WaitFor(3));
    ASSERT_EQ(manager->RegisterCameraEventHandler(nullptr), 0);
}

// Registrations from other threads while scans run and report: none deadlocks, none is called after it was
// replaced, and the last one leaves no scan thread.
TEST_F(Manager, RegistrationsRaceTheScans)
{
    Start({Device("a", "S2A", "MockModel"), Device("c", "S3C", "LxL3D-100")});
    EventLog log;
    Handler2D first(log), second(log);
    Handler3D threeD(log);
    std::atomic<bool> done{false};
    // Moves the clock without pause so that a scan is due again as soon as one ends, and the
    // registrations hit scans at many different points.
    std::thread ticker([&] {
        while (!done) {
            clock->Advance(3000);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> registrants;
    for (int t = 0; t < 3; ++t)
        registrants.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Thread 2 alternates between the 3D handler and null. Threads 0 and 1 compete for
                // the one 2D slot with different handlers and clear it at i = 0, 3, 6 and so on.
                if (t == 2)
                    manager->Register3DCameraEventHandler(i % 2 ? nullptr : &threeD);
                else
                    manager->RegisterCameraEventHandler(i % 3 == 0 ? nullptr : (t ? &first : &second));
            }
        });
    for (auto& r : registrants)
        r.join();
    done = true;
    ticker.join();
    // Threads 0 and 1 end at i = 199, where 199 % 3 is 1, so a 2D handler is still registered. It
    // has to go before the local handlers do.
    ASSERT_EQ(manager->RegisterCameraEventHandler(nullptr), 0);
    ASSERT_EQ(manager->Register3DCameraEventHandler(nullptr), 0);
    EXPECT_FALSE(manager->ScanThreadRunning());
}

TEST_F(Manager, ShutdownLetsCamerasGoUntilFoundAgain)
{
    Start({Device("a", "S2A", "MockModel")});
    QELSDK::QelCamera handle;
    ASSERT_EQ(manager->DiscoveryCamera("S2A", &handle), 0);
    qelsdk::LogicCamera* camera = HandleBinding::Inner(handle);
    ASSERT_EQ(camera->Open(nullptr), 0);
    // The camera is still grabbing when UnInit is called, so the shutdown has to end the grab as
    // well as the open.
    ASSERT_EQ(camera->StartGrab(0, 0), 0);
    ASSERT_EQ(manager->UnInit(), 0);
    EXPECT_FALSE(camera->IsOpen()) << "closed before the consumer went";
    EXPECT_EQ(camera->Open(nullptr), 100100012) << "no information until a discovery finds it again";
    // Attribute() hands over an object the caller deletes. The temporary unique_ptr lives to the
    // end of the full expression, so the text is compared before its owner goes.
    EXPECT_STREQ(
        HandleBinding::Inner(*std::unique_ptr<QELSDK::QelCameraAttribute>(camera->Attribute()))->CameraSerialNumber(),
        "");
    QELSDK::QelCamera again;
    EXPECT_EQ(manager->DiscoveryCamera("S2A", &again), 100100012) << "the consumer is down";
    ASSERT_EQ(manager->Init(), 0);
    ASSERT_EQ(manager->DiscoveryCamera("S2A", &again), 0);
    EXPECT_EQ(HandleBinding::Inner(again), camera) << "the same object, bound anew";
    EXPECT_EQ(camera->Open(nullptr), 0);
    EXPECT_EQ(camera->Close(), 0);
}

// A camera whose consumer open takes its time (held here until the test lets it go) keeps only its own open
// going: a discovery, a lookup and the open of another camera are done meanwhile, also while another thread asks
// the held camera whether it is open.
TEST_F(Manager, AHeldOpenHoldsUpNeitherDiscoveryNorOtherCameras)
{
    Start({Device("a", "S2A", "MockModel"), Device("b", "S2B", "MockModel")});
    QELSDK::QelCamera handle;
    ASSERT_EQ(manager->DiscoveryCamera("S2A", &handle), 0);
    qelsdk::LogicCamera* held = HandleBinding::Inner(handle);
    // entered tells the test that the open has reached the consumer; release keeps it there.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool releasedOnce = false;
    const auto letGo = [&] {
        if (!std::exchange(releasedOnce, true))
            release.set_value();
    };
    // The maker wraps the consumer's real camera, and beforeOpen blocks inside its open. entered
    // is set there too, and a promise can be set only once, so the held camera may be opened
    // through this maker just once.
    held->Physic().SetCameraMaker([&](VYKGENICAM::ICameraInfo* info, const std::string&) -> VYKGENICAM::ICamera* {
        auto* camera = new WaitSignal(VYKGENICAM::CreateCamera(info));
        camera->beforeOpen = [&] {
            entered.set_value();
            released.wait();
        };
        return camera;
    });
    auto opening = std::async(std::launch::async, [&] { return held->Open(nullptr); });
    // The other calls start only once the open is inside the consumer; earlier they could finish
    // before it held anything and prove nothing.
    entered.get_future().wait();
    // May wait for the held open or answer at once; the test only needs the question to be under
    // way, so its answer is dropped later.
    auto asking = std::async(std::launch::async, [&] { return held->IsOpen(); });

    QELSDK::QelCameraArray cameras;
    auto listing = std::async(std::launch::async, [&] { return manager->DiscoveryCameras(&cameras); });
    // EXPECT and not ASSERT: returning here would destroy the futures of std::async, whose
    // destructors wait for their tasks, with the held open never let go.
    EXPECT_EQ(listing.wait_for(20s), std::future_status::ready) << "the discovery waited for the held open";
    auto other = std::async(std::launch::async, [&] {
        QELSDK::QelCamera otherHandle;
        const int32_t found = manager->DiscoveryCamera("S2B", &otherHandle);
        return found != 0 ? found : HandleBinding::Inner(otherHandle)->Open(nullptr);
    });
    EXPECT_EQ(other.wait_for(20s), std::future_status::ready) << "the other camera's open waited for the held one";
    // Still pending after both others are done, which shows that they finished during the held
    // open and not after it.
    EXPECT_EQ(opening.wait_for(0s), std::future_status::timeout);
    letGo();
    // cameras may be read only after this get(), since the listing task writes it.
    EXPECT_EQ(listing.get(), 0);
    EXPECT_EQ(Serials(cameras), std::vector<std::string>({"S2A", "S2B"}));
    EXPECT_EQ(other.get(), 0);
    EXPECT_EQ(opening.get(), 0);
    asking.get();
    EXPECT_TRUE(held->IsOpen());
    EXPECT_EQ(held->Close(), 0);
}

} // namespace
} // namespace sdkobjects
