// The device object over the whole stack: the consumer, the GigE Vision producer and a virtual reader on the
// loopback of a private network namespace. Opening, nodes and their change notifications, frames with result
// chunks pulled and pushed, a reader that goes away and comes back, and a parameter file.

#include "Device.h"
#include "EventRecorder.h"
#include "FeatureFile.h"

#include <genicam/VykGeniCam.h>
#include <mockcti/MockCti.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace std::chrono_literals;
using namespace VYKGENICAM;
using qelsdk::CDevice;

// Starts a virtual reader, finds it by discovery and builds a device for it, without opening it.
// The reader, the camera info and the device depend on each other, so TearDown takes them apart in
// a fixed order.
class SdkOverReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp at once, but TearDown still runs. That is why it checks info and
        // reader for null.
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.7";
        config.identity.serial = "VYKSDK07";
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        reader->setFrameRate(50);
        reader->setImageSize(320, 240);
        reader->setChunkMode(true);
        Init();
        // Discovery is repeated for up to 20 seconds, since the first pass need not find the
        // reader yet.
        ASSERT_TRUE(qeltest::waitUntil(
            [&] {
                // Each camera info from a pass has to be released. The first match is kept for the
                // fixture, and the rest go back at once, including a second match.
                for (ICameraInfo* found : DiscoveryByTLType(QelCam_TLType_Gige)) {
                    if (!info && std::string(found->GetSerialNumber()) == "VYKSDK07")
                        info = found;
                    else
                        found->Release();
                }
                return info != nullptr;
            },
            20s));
        _QEL_DEVICE_INFO_ record{};
        record.tlType = QelCam_TLType_Gige;
        record.devType = QelCam_DeviceType_2D;
        // Bounded printing cuts an overlong text and always terminates it within the fixed field.
        std::snprintf(record.devId, sizeof record.devId, "%s", info->GetDeviceIdentifier());
        std::snprintf(record.transport.gige.serialNumber, sizeof record.transport.gige.serialNumber, "%s",
                      info->GetSerialNumber());
        // No factory is passed, unlike in the tests with the fake camera, so the device creates a
        // real camera from the info.
        device = std::make_unique<CDevice>(record, info);
    }
    void TearDown() override
    {
        // The device goes first because it was given the info. The reader stops last, so that
        // closing the device still finds its peer.
        device.reset();
        if (info)
            info->Release();
        UnInit();
        if (reader)
            reader->stop();
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
    // Owned by the fixture through a raw pointer: null until discovery succeeds, released in
    // TearDown.
    ICameraInfo* info = nullptr;
    std::unique_ptr<CDevice> device;
};

// Records which node was reported and on which thread, as one pair, under the mutex.
struct Updates {
    static void callback(const char* name, int kind, int interfaceType, void* user)
    {
        auto* self = static_cast<Updates*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->seen.push_back({name, std::this_thread::get_id()});
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> seen;
};

TEST_F(SdkOverReader, NodesFramesWithChunksAndAParameterFile)
{
    CDevice& d = *device;
    ASSERT_EQ(d.Open(), 0);
    // The prefix comes from the serial number that SetUp copied into the record.
    EXPECT_EQ(d.LogPrefix(), "[VYKSDK07] ");
    _QEL_INT_VALUE_ width{};
    ASSERT_EQ(d.GetIntValue(0, "Width", &width), 0);
    EXPECT_EQ(width.nCurValue, 320);

    Updates updates;
    d.RegisterNodesUpdateCallBack(&Updates::callback, &updates);
    ASSERT_EQ(d.SetStringValue(0, "DeviceUserID", "line-7"), 0);
    {
        std::lock_guard<std::mutex> lock(updates.mutex);
        // Searches for the name instead of taking the first entry, as a write may report other
        // nodes too.
        auto it = std::find_if(updates.seen.begin(), updates.seen.end(),
                               [](const auto& u) { return u.first == "DeviceUserID"; });
        ASSERT_NE(it, updates.seen.end());
        EXPECT_EQ(it->second, std::this_thread::get_id()); // on the writer's thread, before the write returned
    }
    std::string userId;
    // Asks the reader itself, so the value must have crossed the network and not just reached a
    // cache in the device.
    EXPECT_TRUE(reader->featureString("DeviceUserID", userId));
    EXPECT_EQ(userId, "line-7");

    uint32_t count = 0;
    ASSERT_EQ(d.EnumAllNodes(0, nullptr, &count), 0);
    std::vector<_QEL_NODE_INFO_> nodes(count);
    ASSERT_EQ(d.EnumAllNodes(0, nodes.data(), &count), 0);
    EXPECT_STREQ(nodes[0].strName, "Root");
    EXPECT_GT(count, 100u);

    ASSERT_EQ(d.StartGrabbing(), 0);
    void* payload = nullptr;
    // Pulling works here because no payload callback is registered.
    ASSERT_EQ(d.Grab(&payload), 0);
    auto* image = static_cast<IImage*>(payload);
    EXPECT_EQ(image->GetWidth(), 320u);
    std::set<uint64_t> chunkIds;
    for (IChunk* chunk : image->GetChunkList())
        chunkIds.insert(chunk->GetId());
    EXPECT_TRUE(chunkIds.count(0x0A000001)) << "the general display record";
    EXPECT_EQ(d.FreePayload(payload), 0);
    _QEL_NET_TRANS_INFO_ stats{};
    ASSERT_EQ(d.GetNetTransInfo(&stats), 0);
    // A lower bound only: the reader keeps streaming at 50 frames a second while the statistics
    // are read.
    EXPECT_GE(stats.nCompleteFrames, 1u);
    ASSERT_EQ(d.StopGrabbing(), 0);

    qeltest::TempDir dir("sdkreader");
    const std::string file = (dir / "reader.xml").string();
    // A static setting, so it affects more than this device. The wait is switched off for the save
    // and the load, and 50 is set again afterwards.
    qelsdk::FeatureFile::SetSelectorSettleTimeMs(0);
    ASSERT_EQ(d.FeatureSave(0, file.c_str()), 0);
    // Changes the value after the save, so that finding line-7 again proves the load wrote it.
    ASSERT_EQ(d.SetStringValue(0, "DeviceUserID", "changed"), 0);
    EXPECT_EQ(d.FeatureLoad(0, file.c_str()), 0);
    qelsdk::FeatureFile::SetSelectorSettleTimeMs(50);
    EXPECT_TRUE(reader->featureString("DeviceUserID", userId));
    EXPECT_EQ(userId, "line-7");
    EXPECT_EQ(d.Close(), 0);
}

// Adds pushed frames to the event recorder and shares its mutex and condition, so the same waitFor
// can wait for frames as well as for events.
struct Pushed : sdktest::EventRecorder {
    static void callback(void* payload, void* user)
    {
        auto* self = static_cast<Pushed*>(user);
        // A unique_lock, because the timed wait below gives the mutex up while it sleeps, and the
        // test can read ids meanwhile. With a slowness of 0 the wait ends at once.
        std::unique_lock<std::mutex> lock(self->mutex);
        self->ids.push_back(static_cast<IImage*>(payload)->GetFrameId());
        self->cond.notify_all();
        // A slow receiver: frames arrive faster than it takes them.
        self->cond.wait_for(lock, self->slowness, [&] { return self->done; });
    }
    std::vector<uint64_t> ids;
    std::chrono::milliseconds slowness{0};
    bool done = false;
};

TEST_F(SdkOverReader, PushedFramesDropsAndALostReader)
{
    CDevice& d = *device;
    ASSERT_EQ(d.Open(), 0);
    Pushed pushed;
    // Cast to the base first: a void pointer carries no type, so the address must already be that
    // of the recorder the inherited callback works with.
    d.RegisterEventCallback(&Pushed::event, static_cast<sdktest::EventRecorder*>(&pushed));
    ASSERT_EQ(d.RegisterPayloadCallBack(&Pushed::callback, &pushed, true), 0);

    ASSERT_EQ(d.StartGrabbing(), 0); // one by one, on the grab thread
    ASSERT_TRUE(pushed.waitFor([&] { return pushed.ids.size() >= 5; }));
    ASSERT_EQ(d.StopGrabbing(), 0);

    // Frames come every 20 ms and the callback takes 100 ms, so about five arrive during each call
    // and only the newest is kept. The grab is stopped, so no callback reads the field while it
    // changes.
    pushed.slowness = 100ms; // at 50 frames a second, the mailbox drops
    ASSERT_EQ(d.SetGrabStrategy(QelCam_GrabStrategy_Latest), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    ASSERT_TRUE(pushed.waitFor([&] { return pushed.hasEvent(5001); }));
    {
        std::lock_guard<std::mutex> lock(pushed.mutex);
        // Event 5001 carries the id of the dropped frame in value2. Such a frame must not appear
        // among the delivered ones.
        for (const auto& e : pushed.events) {
            if (e.eventId == 5001) {
                EXPECT_EQ(std::count(pushed.ids.begin(), pushed.ids.end(), e.value2), 0)
                    << "dropped frame " << e.value2 << " was delivered";
            }
        }
    }

    reader->setUnplugged(true);
    ASSERT_TRUE(pushed.waitFor([&] { return pushed.hasEvent(1001); }));
    EXPECT_FALSE(d.IsDeviceOpen());
    // The lost link has already closed the device, so the stop answers not open instead of not
    // grabbing.
    EXPECT_EQ(d.StopGrabbing(), 100100016);
    {
        std::lock_guard<std::mutex> lock(pushed.mutex);
        pushed.slowness = 0ms;
        // Emptied so that the wait for three frames counts only those from after the reconnection.
        pushed.ids.clear();
    }
    reader->setUnplugged(false);
    // The reader may need some time to be reachable again, so Open is retried.
    ASSERT_TRUE(qeltest::waitUntil([&] { return d.Open() == 0; }, 30s));
    ASSERT_EQ(d.StartGrabbing(), 0);
    ASSERT_TRUE(pushed.waitFor([&] { return pushed.ids.size() >= 3; }));
    {
        std::lock_guard<std::mutex> lock(pushed.mutex);
        pushed.done = true;
    }
    EXPECT_EQ(d.StopGrabbing(), 0);
    // The recorder dies at the end of the test, but the device lives until TearDown and must not
    // keep a pointer to it.
    d.RegisterEventCallback(nullptr, nullptr);
}

} // namespace
