// Two virtual readers (a 2D model and a 3D model) in a private network namespace, with the camera manager on a
// clock of the test's: the discovery of all cameras served from its cache only while both classes are present
// (counted at the readers), and the camera events of the scan thread as readers come, go and return.

#include "CameraManager.h"
#include "FakeManagerClock.h"

#include <QelSDK.h>
#include <qeltest/ChildProcess.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>

namespace {

using namespace std::chrono_literals;
using namespace QELSDK;
using qelsdk::CameraManager;

constexpr const char* kSerial2D = "VYKSCAN7";
constexpr const char* kSerial3D = "VYKSCAN8";

template <class Camera> std::string SerialOf(Camera& camera)
{
    std::unique_ptr<QelCameraAttribute> attribute(camera.Attribute());
    return attribute ? attribute->CameraSerialNumber() : "";
}

// One object registered as both kinds of handler: which overload ran tells which handler heard of the camera.
class EventLog : public ICameraEventHandler, public I3DCameraEventHandler {
public:
    using Event = std::tuple<std::string, int, bool>; // serial, event, heard by the 3D handler

    void OnCameraEvent(QelCamera camera, int event, void*, int) override
    {
        Add({SerialOf(camera), event, false});
        std::function<void()> once;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            once.swap(m_inside);
        }
        if (once)
            once();
    }
    void OnCameraEvent(Qel3DCamera camera, int event, void*, int) override { Add({SerialOf(camera), event, true}); }

    // Runs once, inside the next 2D event.
    void Inside(std::function<void()> work)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inside = std::move(work);
    }
    size_t Count(const Event& event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count(m_events.begin(), m_events.end(), event));
    }
    std::vector<Event> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Event> events;
        events.swap(m_events);
        std::sort(events.begin(), events.end());
        return events;
    }

private:
    void Add(Event event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(event));
    }

    std::mutex m_mutex;
    std::vector<Event> m_events;
    std::function<void()> m_inside;
};

class FaceReaderScans : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        clock = std::make_shared<sdkobjects::FakeManagerClock>();
        CameraManager::ReplaceInstance(clock);
        ASSERT_EQ(QelSDKInit(), 0);
        reader2D = Start("127.0.0.7", kSerial2D, "LxD2-M05", 7);
        reader3D = Start("127.0.0.8", kSerial3D, "LxL3D-100", 8);
        ASSERT_TRUE(reader2D && reader3D);
    }
    void TearDown() override
    {
        RegisterCameraEventHandler(nullptr);
        Register3DCameraEventHandler(nullptr);
        CameraManager::DestroyInstance();
        for (auto* reader : {&reader2D, &reader3D})
            if (*reader)
                (*reader)->stop();
    }
    static std::unique_ptr<vykreadersim::VirtualReader> Start(const std::string& ip, const std::string& serial,
                                                              const std::string& model, uint8_t macEnd)
    {
        vykreadersim::ReaderConfig config;
        config.identity.mac[5] = macEnd;
        config.ip = ip;
        config.identity.serial = serial;
        config.identity.model = model;
        auto reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        if (!reader->start(&error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        return reader;
    }
    // Polls with the manager's clock a little past the cache's life and the scan interval at every step.
    bool Await(const std::function<bool()>& done)
    {
        return qeltest::waitUntil(
            [&] {
                clock->Advance(3001);
                return done();
            },
            60s, 10ms);
    }
    // Returns once a whole scan has run after the call began.
    void FullScan()
    {
        const uint64_t before = CameraManager::Instance().ScansDone();
        ASSERT_TRUE(Await([&] { return CameraManager::Instance().ScansDone() >= before + 2; }));
    }
    uint64_t Asked(vykreadersim::VirtualReader& reader) { return reader.stats().discoveries; }

    std::shared_ptr<sdkobjects::FakeManagerClock> clock;
    std::unique_ptr<vykreadersim::VirtualReader> reader2D, reader3D;
    EventLog log; // outlives the registrations that TearDown clears
};

TEST_F(FaceReaderScans, AllCamerasFromTheCacheOnlyWithBothClasses)
{
    std::vector<QelCamera> list2D(2);
    std::vector<Qel3DCamera> list3D(2);
    ASSERT_TRUE(Await([&] {
        EXPECT_EQ(DiscoveryAllCameras(&list2D, &list3D), 0);
        return list2D.size() == 1 && list3D.size() == 1;
    }));
    EXPECT_EQ(SerialOf(list2D[0]), kSerial2D);
    EXPECT_EQ(SerialOf(list3D[0]), kSerial3D);

    // A scan, then within its 3000 ms the cached lists; a millisecond later a scan again.
    clock->Advance(3001);
    const uint64_t asked2D = Asked(*reader2D), asked3D = Asked(*reader3D);
    ASSERT_EQ(DiscoveryAllCameras(&list2D, &list3D), 0);
    EXPECT_GT(Asked(*reader2D), asked2D);
    EXPECT_GT(Asked(*reader3D), asked3D);
    const uint64_t scanned2D = Asked(*reader2D), scanned3D = Asked(*reader3D);
    list2D.resize(3);
    clock->Advance(3000);
    ASSERT_EQ(DiscoveryAllCameras(&list2D, &list3D), 0);
    EXPECT_EQ(Asked(*reader2D), scanned2D) << "served from the cache";
    EXPECT_EQ(Asked(*reader3D), scanned3D);
    ASSERT_EQ(list2D.size(), 1u) << "replaced, not appended to";
    EXPECT_EQ(SerialOf(list2D[0]), kSerial2D);
    clock->Advance(1);
    ASSERT_EQ(DiscoveryAllCameras(&list2D, &list3D), 0);
    EXPECT_GT(Asked(*reader2D), scanned2D);

    // With 2D readers only, every call scans, whatever the clock says.
    reader3D->stop();
    ASSERT_TRUE(Await([&] {
        EXPECT_EQ(DiscoveryAllCameras(&list2D, &list3D), 0);
        return list3D.empty();
    }));
    for (int i = 0; i < 3; ++i) {
        const uint64_t before = Asked(*reader2D);
        ASSERT_EQ(DiscoveryAllCameras(&list2D, &list3D), 0);
        EXPECT_GT(Asked(*reader2D), before) << i;
        ASSERT_EQ(list2D.size(), 1u) << i;
        EXPECT_TRUE(list3D.empty()) << i;
    }
}

// Event 1 for every camera after each registration (one made from inside a handler too), 2 when a reader is
// unplugged, 1 when it returns; a camera is reported only to the handler of its class.
TEST_F(FaceReaderScans, EventsFollowTheReaders)
{
    using Event = EventLog::Event;
    const Event came2D{kSerial2D, 1, false}, went2D{kSerial2D, 2, false}, came3D{kSerial3D, 1, true};
    ASSERT_EQ(RegisterCameraEventHandler(&log), 0);
    ASSERT_EQ(Register3DCameraEventHandler(&log), 0);
    ASSERT_TRUE(Await([&] { return log.Count(came2D) == 1 && log.Count(came3D) == 1; }));
    FullScan();
    EXPECT_EQ(log.Take(), std::vector<Event>({came2D, came3D})) << "each reported once, to its own handler";

    // Registered again, and again from inside the handler on the scan thread (a wait for itself would hang).
    log.Inside([&] { EXPECT_EQ(RegisterCameraEventHandler(&log), 0); });
    ASSERT_EQ(RegisterCameraEventHandler(&log), 0);
    ASSERT_TRUE(Await([&] { return log.Count(came2D) == 2; }));
    FullScan();
    EXPECT_EQ(log.Take(), std::vector<Event>({came2D, came2D})) << "the 3D registration kept its set";

    // Unplugged, then back under its serial.
    reader2D->stop();
    ASSERT_TRUE(Await([&] { return log.Count(went2D) == 1; }));
    QelCamera camera;
    ASSERT_EQ(DiscoveryCamera(kSerial2D, &camera), 0) << "known, though offline";
    reader2D = Start("127.0.0.7", kSerial2D, "LxD2-M05", 7);
    ASSERT_TRUE(reader2D);
    ASSERT_TRUE(Await([&] { return log.Count(came2D) == 1; }));
    FullScan();
    EXPECT_EQ(log.Take(), std::vector<Event>({came2D, went2D}));
    EXPECT_EQ(camera.Open(), 0) << "the same camera object, online again";
    EXPECT_EQ(camera.Close(), 0);

    ASSERT_EQ(RegisterCameraEventHandler(nullptr), 0);
    EXPECT_TRUE(CameraManager::Instance().ScanThreadRunning()) << "the 3D handler is still set";
    ASSERT_EQ(Register3DCameraEventHandler(nullptr), 0);
    EXPECT_FALSE(CameraManager::Instance().ScanThreadRunning());
}

} // namespace
