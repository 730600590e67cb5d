// The SDK's camera objects over the whole stack: the camera manager and a logic camera over the consumer, the
// GigE Vision producer and a virtual reader on the loopback of a private network namespace. The physical
// connection (open twice, reopen after unplug, close during a wait), typed writes kept in range, the
// configuration file on the producer's device map, frames with their first chunk, both handler kinds, node names
// and the address change that the reader takes.

#include "CameraManager.h"
#include "CameraNode.h"
#include "HandleBinding.h"
#include "WaitSignalCamera.h"

#include <genicam/VykGeniCam.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <fstream>

namespace {

using namespace std::chrono_literals;
using qelsdk::CameraNode;
using qelsdk::HandleBinding;
using qelsdk::LogicCamera;

// The reader is started with this serial and each discovery asks for it, so both sides must use
// the same text.
constexpr const char* kSerial = "VYKOBJ07";

// Each test gets its own reader and manager. SetUp stops at a discovered camera that is not open:
// opening is part of what the tests check. The tests work on the inner camera taken out of handle,
// which stays null when SetUp is skipped or fails early.
class ReaderObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp at once, but gtest still calls TearDown, which therefore has to
        // cope with a null reader and manager.
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.7";
        config.identity.serial = kSerial;
        config.manageAddresses = true;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        // The frame and range tests count on these settings: images of 320 x 240, a frame about
        // every 20 ms, and chunk data with the frames.
        reader->setFrameRate(50);
        reader->setImageSize(320, 240);
        reader->setChunkMode(true);
        manager = std::make_unique<qelsdk::CameraManager>();
        manager->Init();
        // One discovery may run before the reader answers, so it is repeated until the serial is
        // found or 20 s have passed.
        ASSERT_TRUE(qeltest::waitUntil([&] { return manager->DiscoveryCamera(kSerial, &handle) == 0; }, 20s));
        camera = HandleBinding::Inner(handle);
    }
    void TearDown() override
    {
        // The order matters: the manager goes before the consumer library it works over, and the
        // reader stops last, so that the camera is let go while its device still runs.
        manager.reset();
        VYKGENICAM::UnInit();
        if (reader)
            reader->stop();
    }
    // A caller that expects a name to be missing passes code and checks it before touching the
    // pointer. A kind other than 0 picks another node map, as the configuration file test does for
    // the producer's device module.
    CameraNode* Node(const char* name, int32_t kind = 0, int32_t* code = nullptr)
    {
        QELSDK::QelNode node;
        const int32_t result = camera->GetNode(name, &node, kind);
        if (code)
            *code = result;
        return HandleBinding::Inner(node);
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
    std::unique_ptr<qelsdk::CameraManager> manager;
    QELSDK::QelCamera handle;
    LogicCamera* camera = nullptr;
};

TEST_F(ReaderObjects, ConnectionOpenTwiceUnplugAndCloseDuringAWait)
{
    sdkobjects::WaitSignal* signal = nullptr;
    // Counted, not compared by address: a new camera may well be allocated where the one let go was.
    int made = 0;
    // The maker runs for each new connection, so signal follows the newest one. It captures locals
    // of this test by reference, so the camera must not be opened after the test body ends.
    camera->Physic().SetCameraMaker([&](VYKGENICAM::ICameraInfo* info, const std::string&) {
        signal = new sdkobjects::WaitSignal(VYKGENICAM::CreateCamera(info));
        ++made;
        return signal;
    });
    ASSERT_EQ(camera->Open(nullptr), 0);
    EXPECT_EQ(camera->Open(nullptr), 100100017) << "a healthy camera is not opened twice";
    EXPECT_TRUE(camera->IsOpen());

    // Unplugged: the camera is lost, and a new open lets the old connection go and makes a new one.
    reader->setUnplugged(true);
    ASSERT_TRUE(qeltest::waitUntil([&] { return !camera->IsOpen(); }, 30s));
    reader->setUnplugged(false);
    const int before = made;
    // Opening may fail until the reader can be reached again. Each attempt may call the maker, so
    // the check below asks for more cameras than before, not for exactly one more.
    ASSERT_TRUE(qeltest::waitUntil([&] { return camera->Open(nullptr) == 0; }, 30s));
    EXPECT_GT(made, before);
    EXPECT_TRUE(camera->IsOpen());

    // Closed while another thread waits for an image: the close returns, the camera goes when the wait ends.
    reader->setFrameRate(0.05);
    // The 60 s limit is longer than the 20 s between frames, so the waiter's grab cannot end by
    // its own time-out while the close is tested.
    ASSERT_EQ(camera->SetGrabTimeout(60000), 0);
    ASSERT_EQ(camera->StartGrab(0, 0), 0);
    // The frame the reader sends when acquisition starts; the next one is 20 s away.
    QELSDK::QelImage first;
    ASSERT_EQ(camera->GrabImage(&first, nullptr), 0);
    // The grab above went through the same connection and may have left the flag set. Without the
    // reset the wait below could pass before the waiter is inside its grab.
    signal->waiting = false;
    std::atomic<int32_t> result{1};
    std::thread waiter([&] {
        QELSDK::QelImage image;
        result = camera->GrabImage(&image, nullptr);
    });
    ASSERT_TRUE(qeltest::waitUntil([&] { return signal->waiting.load(); }, 10s));
    // Letting the first connection go may already have set this flag, so it is cleared just before
    // the close. It is static and can still be read once the object behind signal is gone.
    sdkobjects::WaitSignal::released = false;
    EXPECT_EQ(camera->Close(), 0);
    // The join comes before both checks: the camera may be released only as the waiter leaves its
    // grab, and result is final only then.
    waiter.join();
    EXPECT_TRUE(sdkobjects::WaitSignal::released.load());
    EXPECT_NE(result.load(), 0);
    EXPECT_EQ(camera->Close(), 100100016);
}

TEST_F(ReaderObjects, TypedWritesStayInRange)
{
    ASSERT_EQ(camera->Open(nullptr), 0);
    // Values outside the range go to the nearer limit: 10000 becomes 9000 and 100 becomes 576.
    // 1501 is inside the range but off the increment, so it drops to 1500, and 2500 passes
    // unchanged.
    const struct {
        const char* node;
        int32_t asked;
        int64_t written;
    } ints[] = {{"GevSCPSPacketSize", 10000, 9000},
                {"GevSCPSPacketSize", 1501, 1500},
                {"GevSCPSPacketSize", 100, 576},
                {"ExposureTime", 5, 10},
                {"ExposureTime", 2500, 2500}};
    for (const auto& w : ints) {
        CameraNode* node = Node(w.node);
        ASSERT_NE(node, nullptr) << w.node;
        // An adjusted write still returns 0, so a caller learns the value really set only by
        // reading it back.
        EXPECT_EQ(node->SetInt(w.asked), 0) << w.node;
        int32_t value = 0, min = 0, max = 0, inc = 0;
        ASSERT_EQ(node->GetInt(&value, &min, &max, &inc), 0);
        EXPECT_EQ(value, w.written) << w.node << " " << w.asked;
        int64_t atReader = 0;
        // Asking the reader itself shows that the adjusted value reached the device and not just
        // the node.
        EXPECT_TRUE(reader->featureInt(w.node, atReader));
        EXPECT_EQ(atReader, w.written);
    }
    CameraNode* gain = Node("Gain");
    ASSERT_EQ(gain->SetFloat(30.0f), 0);
    double atReader = 0;
    EXPECT_TRUE(reader->featureFloat("Gain", atReader));
    EXPECT_DOUBLE_EQ(atReader, 24.0);
    EXPECT_EQ(Node("Width")->SetInt(640), 100100010) << "a read-only node refuses the write";
    EXPECT_EQ(camera->Close(), 0);
}

TEST_F(ReaderObjects, ConfigurationFileOnTheDeviceMap)
{
    qeltest::TempDir dir("readerconfig");
    const std::string file = (dir / "reader.cfg").string();
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before Open reads it.
    std::ofstream(file) << "; the producer's device module\n"
                           "GVCPAckTimeout = 700\n"
                           "GVCPRetryCount=20\n" // above its maximum: kept in range
                           "HeartbeatTimeout=4000 ; ms\n"
                           "DeviceModelName=Other\n" // read-only: refused, passed over
                           "GVCPAckTimeout2=1\n"
                           "StreamSelector=abc\n"; // no number: passed over
    // Lines that are refused or passed over do not fail the open, and the valid lines around them
    // still take effect.
    ASSERT_EQ(camera->Open(file.c_str()), 0);
    const struct {
        const char* node;
        int32_t value;
    } expected[] = {{"GVCPAckTimeout", 700}, {"GVCPRetryCount", 10}, {"HeartbeatTimeout", 4000}};
    for (const auto& e : expected) {
        int32_t value = 0;
        CameraNode* node = Node(e.node, QelCam_DeviceXml_Card);
        ASSERT_NE(node, nullptr) << e.node;
        ASSERT_EQ(node->GetInt(&value), 0);
        EXPECT_EQ(value, e.value) << e.node;
    }
    EXPECT_EQ(camera->Close(), 0);
}

// Frames as the handlers receive them.
struct Received : QELSDK::IImageHandler, QELSDK::IRawImageHandler {
    explicit Received(LogicCamera& c) : camera(c) {}
    void OnImage(QELSDK::QelCamera, QELSDK::QelImage& image, QELSDK::QelChunkData& chunk) override
    {
        Add(image.Width(), chunk.getLength());
    }
    void OnRawImage(QELSDK::QelCamera, void* record) override
    {
        // The record carries its image as an untyped pointer, so the cast must name the type that
        // was stored, IImage.
        auto* image = static_cast<VYKGENICAM::IImage*>(static_cast<QELSDK::RawImageRecord*>(record)->image);
        // The width is read before the record is released, because the image must not be touched
        // afterwards.
        const int width = static_cast<int>(image->GetWidth());
        camera.ReleaseRawImage(record);
        Add(width, 0);
    }
    // Handlers run on a thread other than the test's, so the three containers change together
    // under the lock. Raw frames are entered with a chunk length of 0, which tells them from
    // frames of the image handler.
    void Add(int width, uint64_t chunkLength)
    {
        std::lock_guard<std::mutex> lock(mutex);
        widths.push_back(width);
        chunks.push_back(chunkLength);
        threads.insert(std::this_thread::get_id());
        changed.notify_all();
    }
    // The count is the total since construction, not the number of new frames, so a caller waiting
    // for more adds to what it has already seen. It returns false after 20 s.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return widths.size() >= count; });
    }
    LogicCamera& camera;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> widths;
    std::vector<uint64_t> chunks;
    std::set<std::thread::id> threads;
};

TEST_F(ReaderObjects, FramesWithTheirFirstChunkAndHandlers)
{
    ASSERT_EQ(camera->Open(nullptr), 0);
    ASSERT_EQ(camera->StartGrab(0, 0), 0);
    QELSDK::QelImage image;
    QELSDK::QelChunkData chunk;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(camera->GrabImage(&image, &chunk), 0);
        EXPECT_EQ(std::vector<int>({image.Width(), image.Height(), image.Channels()}), std::vector<int>({320, 240, 1}));
        // The first chunk of the list, the reader's decode records: a count, then 560 bytes a record.
        ASSERT_GE(chunk.getLength(), 4u);
        uint32_t records = 0;
        std::memcpy(&records, chunk.getData(), 4);
        // With two records the length is 4 + 2 * 560 = 1124 bytes; a frame without any has just
        // the 4 bytes of the count.
        EXPECT_EQ(chunk.getLength(), 4u + 560u * records);
    }
    ASSERT_EQ(camera->StopGrab(), 0);

    Received received(*camera);
    ASSERT_EQ(camera->RegisterImageHandler(&received), 0);
    ASSERT_EQ(camera->StartGrab(0, 0), 0);
    ASSERT_TRUE(received.WaitFor(3));
    // This is registered while the image handler is still being served; the stop and new start
    // below bring the raw handler into use.
    ASSERT_EQ(camera->RegisterRawImageHandler(&received), 0);
    const size_t byImage = received.widths.size();
    ASSERT_EQ(camera->StopGrab(), 0);
    ASSERT_EQ(camera->StartGrab(0, 0), 0);
    ASSERT_TRUE(received.WaitFor(byImage + 3));
    // Closing first ends the deliveries, so the containers can be read below without the lock, and
    // received is no longer called when it goes out of scope.
    ASSERT_EQ(camera->Close(), 0);
    EXPECT_EQ(received.widths.front(), 320);
    EXPECT_EQ(received.widths.back(), 320);
    EXPECT_EQ(received.chunks.back(), 0u) << "the raw handler's frames";
    EXPECT_FALSE(received.threads.count(std::this_thread::get_id()));
}

TEST_F(ReaderObjects, NodeNamesAndTheirFallbacks)
{
    ASSERT_EQ(camera->Open(nullptr), 0);
    // The type numbers match the setters used in these tests: 2 is written with SetInt, 3 with
    // SetFloat and 4 with the enumeration calls. The entry "gain" shows that names are
    // case-sensitive.
    const struct {
        const char* asked;
        int32_t code;
        const char* found;
        int32_t type;
    } cases[] = {
        {"ExposureTime", 0, "ExposureTime", 2},
        {"AcquisitionFrameRate", 0, "AcquisitionFrameRate", 3},
        {"Gain", 0, "Gain", 3},
        {"TriggerDelay", 100100041, nullptr, 0}, // no name of the three exists
        {"gain", 100100041, nullptr, 0},
        {"DeviceUserID", 0, "DeviceUserID", 6},
        {"TriggerMode", 0, "TriggerMode", 4},
    };
    for (const auto& c : cases) {
        int32_t code = 0;
        CameraNode* node = Node(c.asked, 0, &code);
        EXPECT_EQ(code, c.code) << c.asked;
        if (!c.found)
            continue;
        ASSERT_NE(node, nullptr);
        // Name keeps the text the caller asked for, while CameraName is the node found on the
        // camera. The two would differ where a fallback name was taken.
        EXPECT_STREQ(node->Name(), c.asked);
        EXPECT_EQ(node->CameraName(), c.found);
        EXPECT_EQ(node->Type(), c.type) << c.asked;
    }
    CameraNode* mode = Node("TriggerMode");
    ASSERT_EQ(mode->SetEnumString("On"), 0);
    int32_t index = -1;
    QELSDK::QelStringArray entries;
    ASSERT_EQ(mode->GetEnumIndex(&index, &entries), 0);
    EXPECT_STREQ(entries[index].getStr(), "On");
    // Writing by index is checked against the entry text from the same list, so the test does not
    // depend on the order of the entries.
    ASSERT_EQ(mode->SetEnumIndex(0), 0);
    std::string entry;
    EXPECT_TRUE(reader->featureEnum("TriggerMode", entry));
    EXPECT_EQ(entry, entries[0].getStr());
    EXPECT_EQ(camera->Close(), 0);
}

TEST_F(ReaderObjects, AddressChangeTakenByTheReader)
{
    // Attribute hands out a new object that the caller owns; the reference below is valid only
    // while it lives.
    std::unique_ptr<QELSDK::QelCameraAttribute> attribute(camera->Attribute());
    const qelsdk::CameraAttribute& a = *HandleBinding::Inner(*attribute);
    EXPECT_STREQ(a.CameraIp(), "127.0.0.7");
    EXPECT_EQ(a.CameraStatus(), 0);
    EXPECT_TRUE(a.IsNetSegmentConsistent());
    // Mask from the adapter, gateway the network's first host.
    ASSERT_TRUE(a.SetCameraAddress("127.0.0.9", nullptr, nullptr, false));
    EXPECT_EQ(reader->ip(), "127.0.0.9");
    // 300 does not fit in one part of an IPv4 address, so the change is refused.
    EXPECT_FALSE(a.SetCameraAddress("127.0.0.300", nullptr, nullptr, false));
    // The next discovery finds the reader at its new address, under the same camera object.
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            QELSDK::QelCameraArray cameras;
            // The list itself is not used. The call is made because a discovery renews the
            // information of the known camera, which the fresh attribute then reads.
            manager->DiscoveryCameras(&cameras);
            std::unique_ptr<QELSDK::QelCameraAttribute> now(camera->Attribute());
            return std::string(HandleBinding::Inner(*now)->CameraIp()) == "127.0.0.9";
        },
        20s));
    QELSDK::QelCamera again;
    ASSERT_EQ(manager->DiscoveryCamera(kSerial, &again), 0);
    // The same inner object for the same serial means that pointers a program already holds stay
    // usable after the address change.
    EXPECT_EQ(HandleBinding::Inner(again), camera);
    ASSERT_EQ(camera->Open(nullptr), 0);
    EXPECT_EQ(camera->Close(), 0);
}

} // namespace
