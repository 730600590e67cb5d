// The device object over the real GenTL consumer and the mock producer: opening, nodes, pulled payloads, the
// consumer's result codes through the maps, the callback threads, chunks, a lost camera, 3D set-up values and
// parameter files.

#include "Device.h"
#include "FeatureFile.h"
#include "PayloadRegistry.h"

#include <genicam/ConsumerFixture.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <future>
#include <set>

namespace consumertest {
namespace {

using namespace std::chrono_literals;
using qelsdk::CDevice;

// A record as discovery writes it, as far as the device layer reads it.
_QEL_DEVICE_INFO_ RecordOf(ICameraInfo* info, int32_t devType = QelCam_DeviceType_2D)
{
    // Zeroed first, so fields not set here read as 0. The serial goes into the usb3 member
    // whatever transport layer type the info reports, and snprintf cuts text that is too long and
    // still terminates it.
    _QEL_DEVICE_INFO_ record{};
    record.tlType = static_cast<uint32_t>(info->GetTLType());
    record.devType = devType;
    std::snprintf(record.devId, sizeof record.devId, "%s", info->GetDeviceIdentifier());
    std::snprintf(record.transport.usb3.serialNumber, sizeof record.transport.usb3.serialNumber, "%s",
                  info->GetSerialNumber());
    return record;
}

// Puts a CDevice on a camera that the consumer discovers through a scripted mock producer. A test
// calls make() first, then drives the device through sdk and the producer's side through mock.
class SdkOverConsumer : public ConsumerTest {
protected:
    // The producer has to be installed before Init and discovery, which find the camera in it. The
    // control is opened on the same copy in the test folder, so its commands reach the producer
    // this device uses.
    void make(Json::Value dev = device("d", "S1", "U3V", 16, 8), const std::string& copy = "P.cti",
              int32_t devType = QelCam_DeviceType_2D)
    {
        install(copy, script("U3V", {dev}));
        Init();
        info = discoverOne();
        ASSERT_NE(info, nullptr);
        sdk = std::make_unique<CDevice>(RecordOf(info, devType), info);
        mock = std::make_unique<mockcti::Control>(folder() / copy);
    }
    void TearDown() override
    {
        // The device goes before the camera info it was built on is released, and the consumer is
        // shut down last. Clearing info lets this run twice: ConsumerResultsThroughTheMaps calls
        // it by hand after each case, and the framework calls it once more at the end.
        sdk.reset();
        if (info)
            info->Release();
        info = nullptr;
        ConsumerTest::TearDown();
    }
    // Delivers one frame, retrying while no buffer waits in the producer's input pool.
    void deliver(Json::Value f)
    {
        // The producer answers 1 once it has taken the frame; other answers are retried for up to
        // 10 seconds.
        ASSERT_TRUE(qeltest::waitUntil([&] { return mock->frame(f) == 1; }, 10s));
    }
    Json::Value numbered(uint64_t id, bool incomplete = false)
    {
        Json::Value f = frame(16, 8, static_cast<int>(id));
        f["frameId"] = Json::UInt64(id);
        if (incomplete)
            f["incomplete"] = true;
        return f;
    }

    // A plain pointer whose reference the fixture holds until TearDown releases it.
    ICameraInfo* info = nullptr;
    std::unique_ptr<CDevice> sdk;
    std::unique_ptr<mockcti::Control> mock;
};

TEST_F(SdkOverConsumer, OpenNodesAndPulledPayloads)
{
    make();
    CDevice& d = *sdk;
    ASSERT_EQ(d.Open(), 0);
    EXPECT_TRUE(d.IsDeviceOpen());
    _QEL_INT_VALUE_ width{};
    ASSERT_EQ(d.GetIntValue(0, "Width", &width), 0);
    EXPECT_EQ(width.nCurValue, 16);
    ASSERT_EQ(d.SetFloatValue(0, "ExposureTime", 1250.0), 0);
    _QEL_FLOAT_VALUE_ exposure{};
    ASSERT_EQ(d.GetFloatValue(0, "ExposureTime", &exposure), 0);
    EXPECT_DOUBLE_EQ(exposure.dCurValue, 1250.0);
    uint32_t count = 0;
    ASSERT_EQ(d.EnumAllNodes(0, nullptr, &count), 0);
    EXPECT_GT(count, 10u);

    // A short timeout, so that the Grab below, with no frame sent, ends soon with 100100024 and
    // leaves the payload null.
    ASSERT_EQ(d.SetGrabTimeout(50), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    void* payload = nullptr;
    EXPECT_EQ(d.Grab(&payload), 100100024);
    EXPECT_EQ(payload, nullptr);
    // The timeout cannot change during a grab. That is why the test stops before it sets 5000,
    // then starts again and sends a frame to pull.
    ASSERT_EQ(d.SetGrabTimeout(50), 100100022);
    deliver(numbered(7));
    ASSERT_EQ(d.StopGrabbing(), 0);
    ASSERT_EQ(d.SetGrabTimeout(5000), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    deliver(numbered(7));
    ASSERT_EQ(d.Grab(&payload), 0);
    auto* image = static_cast<IImage*>(payload);
    EXPECT_EQ(image->GetWidth(), 16u);
    EXPECT_EQ(image->GetUserData(), &d);
    deliver(numbered(8, true));
    // An incomplete frame gives an error code and a payload at once, so a caller that looks only
    // at the code would keep the buffer. It has to be freed like a complete one.
    void* incomplete = nullptr;
    EXPECT_EQ(d.Grab(&incomplete), 100100053);
    ASSERT_NE(incomplete, nullptr);
    EXPECT_EQ(d.FreePayload(incomplete), 0);
    ASSERT_EQ(d.StopGrabbing(), 0);
    EXPECT_EQ(d.FreePayload(payload), 0); // after the stop as well
    // A payload can be given back once; the second call gets 100100002.
    EXPECT_EQ(d.FreePayload(payload), 100100002);
    EXPECT_EQ(d.Close(), 0);
    EXPECT_FALSE(d.IsDeviceOpen());
}

TEST_F(SdkOverConsumer, ConsumerResultsThroughTheMaps)
{
    struct Case {
        const char* failing;
        const char* stage; // "open", "start" or "wait"
        int code;
        int32_t expected;
    };
    // The same GC_ERR_IO becomes a different SDK code depending on the call that failed, for
    // example 100120003 for IFOpenDevice but 100120009 for DevOpenDataStream. The two wait cases
    // show the reverse: one failing call, told apart by its GenTL code.
    const Case cases[] = {
        {"IFOpenDevice", "open", GenTL::GC_ERR_IO, 100120003},
        {"DevOpenDataStream", "open", GenTL::GC_ERR_IO, 100120009},
        {"GCRegisterEvent", "start", GenTL::GC_ERR_IO, 100120012},
        {"DSStartAcquisition", "start", GenTL::GC_ERR_IO, 100100020},
        {"EventGetData", "wait", GenTL::GC_ERR_ABORT, 100100028},
        {"EventGetData", "wait", GenTL::GC_ERR_RESOURCE_EXHAUSTED, 100100072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + " at " + c.stage);
        make();
        const std::string stage = c.stage;
        // The fault is set just before the stage it is meant for, so the earlier stages succeed
        // and the result comes from the call under test.
        if (stage == "open") {
            mock->addFault(c.failing, c.code);
        } else {
            ASSERT_EQ(sdk->Open(), 0);
        }
        if (stage == "start")
            mock->addFault(c.failing, c.code);
        if (stage == "wait") {
            ASSERT_EQ(sdk->StartGrabbing(), 0);
            mock->addFault(c.failing, c.code, 0, 1);
        }
        int32_t result;
        if (stage == "open") {
            result = sdk->Open();
        } else if (stage == "start") {
            result = sdk->StartGrabbing();
        } else {
            void* payload = nullptr;
            result = sdk->Grab(&payload);
        }
        EXPECT_EQ(result, c.expected);
        // Every case builds its own producer and device within one test, so the fixture is taken
        // down by hand and the folder emptied before the next make().
        TearDown();
        mockcti::clearFolder(folder());
    }
}

// Receives payloads and events on the device's threads while the test thread waits for them. One
// mutex guards the lists and the hold flag, and one condition variable signals every change. With
// hold set, a payload callback stays blocked, which lets a test decide what arrives in the
// meantime.
struct Deliveries {
    static void callback(void* payload, void* user)
    {
        auto* self = static_cast<Deliveries*>(user);
        const uint64_t id = static_cast<IImage*>(payload)->GetFrameId();
        std::unique_lock<std::mutex> lock(self->mutex);
        // The id is recorded and signalled before the wait below, so a test can see that a frame
        // has reached the callback while it is still held there.
        self->ids.push_back(id);
        self->threads.insert(std::this_thread::get_id());
        self->cond.notify_all();
        // Waiting releases the mutex, so events are still recorded and waitFor still works while
        // this callback is held.
        self->cond.wait(lock, [&] { return !self->hold; });
    }
    static void event(const _QEL_EVENT_INFO_* e, void* user)
    {
        auto* self = static_cast<Deliveries*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        // The event is copied, so nothing here depends on the pointer after the call returns.
        self->events.push_back(*e);
        self->cond.notify_all();
    }
    // The condition is evaluated with the mutex held, so it may read the lists directly but must
    // not lock the mutex itself. Returns false if it does not hold within 10 seconds.
    bool waitFor(std::function<bool()> what)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, 10s, what);
    }
    void setHold(bool on)
    {
        std::lock_guard<std::mutex> lock(mutex);
        hold = on;
        cond.notify_all();
    }
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<uint64_t> ids;
    std::set<std::thread::id> threads;
    std::vector<_QEL_EVENT_INFO_> events;
    bool hold = false;
};

// Ends a test's grab before its receiver goes, also when an assertion leaves the test early.
struct StopBefore {
    // Declare it after the Deliveries it refers to: locals are destroyed in reverse order, so the
    // grab ends while the receiver still exists.
    StopBefore(CDevice& device, Deliveries& got) : device(device), got(got) {}
    ~StopBefore()
    {
        // The hold is lifted first, as a callback still blocked in it could keep the grab from
        // ending. The callbacks are then removed, so the device no longer points at the receiver.
        got.setHold(false);
        device.StopGrabbing();
        device.RegisterPayloadCallBack(nullptr, nullptr, true);
        device.RegisterEventCallback(nullptr, nullptr);
    }
    CDevice& device;
    Deliveries& got;
};

TEST_F(SdkOverConsumer, DirectCallbackInOrder)
{
    make();
    ASSERT_EQ(sdk->Open(), 0);
    Deliveries got;
    StopBefore stop(*sdk, got);
    ASSERT_EQ(sdk->RegisterPayloadCallBack(&Deliveries::callback, &got, true), 0);
    ASSERT_EQ(sdk->StartGrabbing(), 0);
    for (uint64_t id = 1; id <= 3; ++id)
        deliver(numbered(id));
    ASSERT_TRUE(got.waitFor([&] { return got.ids.size() >= 3; }));
    // The ids must match in order, not just in number: with this strategy and a free callback no
    // frame is dropped or overtaken.
    EXPECT_EQ(got.ids, (std::vector<uint64_t>{1, 2, 3}));
    ASSERT_EQ(sdk->StopGrabbing(), 0);
    EXPECT_EQ(mock->state()["input"].asUInt64() + 0, mock->state()["announced"].asUInt64())
        << "every buffer given back";
}

TEST_F(SdkOverConsumer, MailboxReportsDroppedFrames)
{
    make();
    ASSERT_EQ(sdk->Open(), 0);
    ASSERT_EQ(sdk->SetGrabStrategy(QelCam_GrabStrategy_Latest), 0);
    Deliveries got;
    StopBefore stop(*sdk, got);
    // Set directly, without the lock, because no callback is registered yet and no other thread
    // can see the receiver.
    got.hold = true;
    sdk->RegisterEventCallback(&Deliveries::event, &got);
    ASSERT_EQ(sdk->RegisterPayloadCallBack(&Deliveries::callback, &got, true), 0);
    ASSERT_EQ(sdk->StartGrabbing(), 0);
    deliver(numbered(1));
    ASSERT_TRUE(got.waitFor([&] { return got.ids.size() == 1; }));
    // Frame 1 sits in the callback; frame 2 waits in the mailbox (the consumer keeps only its newest frame, so
    // frame 3 comes only once the device has taken 2), and frame 3 pushes it out.
    deliver(numbered(2));
    // The two payloads counted are frame 1, held in the callback, and frame 2, already taken by
    // the device.
    ASSERT_TRUE(qeltest::waitUntil([&] { return qelsdk::PayloadRegistry::Count(sdk.get()) == 2; }, 10s));
    deliver(numbered(3));
    ASSERT_TRUE(got.waitFor([&] {
        // Event 5001 reports a dropped frame, with the frame's id in value2.
        return std::any_of(got.events.begin(), got.events.end(), [](const auto& e) { return e.eventId == 5001; });
    }));
    // Only after the drop is reported may the callback go on; released earlier, it could take
    // frame 2 and nothing would be dropped.
    got.setHold(false);
    ASSERT_TRUE(got.waitFor([&] { return got.ids.size() >= 2; }));
    ASSERT_EQ(sdk->StopGrabbing(), 0);
    // Declared after stop, so it is released before the destructor of stop runs. That destructor
    // locks the same mutex in setHold and would otherwise block for ever.
    std::lock_guard<std::mutex> lock(got.mutex);
    std::vector<uint64_t> dropped;
    for (const auto& e : got.events)
        if (e.eventId == 5001)
            dropped.push_back(e.value2);
    EXPECT_EQ(dropped, (std::vector<uint64_t>{2}));
    EXPECT_EQ(got.ids, (std::vector<uint64_t>{1, 3}));
}

TEST_F(SdkOverConsumer, LostCameraEndsTheThreadsAndReopens)
{
    // The serial has to match the one in the status request below, which is how the producer is
    // told which camera is lost.
    make(device("d", "SERIAL01"), "U3VTLVYK.cti");
    ASSERT_EQ(sdk->Open(), 0);
    Deliveries got;
    StopBefore stop(*sdk, got);
    sdk->RegisterEventCallback(&Deliveries::event, &got);
    ASSERT_EQ(sdk->SetGrabStrategy(QelCam_GrabStrategy_Latest), 0);
    ASSERT_EQ(sdk->RegisterPayloadCallBack(&Deliveries::callback, &got, true), 0);
    ASSERT_EQ(sdk->StartGrabbing(), 0);
    deliver(numbered(1));
    ASSERT_TRUE(got.waitFor([&] { return got.ids.size() == 1; }));
    Json::Value lost;
    lost["cmd"] = "u3vStatus";
    lost["serial"] = "SERIAL01";
    lost["online"] = false;
    mock->request(lost);
    // The loss arrives on another thread, so the test waits for event 1001 before it looks at the
    // device's state.
    ASSERT_TRUE(got.waitFor([&] {
        return std::any_of(got.events.begin(), got.events.end(), [](const auto& e) { return e.eventId == 1001; });
    }));
    EXPECT_FALSE(sdk->IsDeviceOpen());
    // The lost camera already counts as closed, so the stop gets the code for a camera that isn't
    // open.
    EXPECT_EQ(sdk->StopGrabbing(), 100100016);
    ASSERT_EQ(sdk->Open(), 0); // open again; the earlier threads end before the new grab
    ASSERT_EQ(sdk->StartGrabbing(), 0);
    // The payload callback was not registered again: it survives the loss and the reopening, and
    // frame 2 arrives as the second id.
    deliver(numbered(2));
    ASSERT_TRUE(got.waitFor([&] { return got.ids.size() == 2; }));
    EXPECT_EQ(sdk->StopGrabbing(), 0);
}

TEST_F(SdkOverConsumer, EnabledChunksAndLineProfileValuesAtStart)
{
    Json::Value dev = device("d", "S1");
    // ChunkEnable is one node over several registers. Its address is 0x210 + S*4 with S the
    // selector's value, so Timestamp uses 0x210, Counter 0x214 and Gain 0x218, and reading which
    // chunks are on means moving the selector.
    const std::string chunkNodes = std::string(mockcti::kCameraNodes) + R"(
<Category Name="ChunkDataControl"><pFeature>ChunkSelector</pFeature><pFeature>ChunkEnable</pFeature>
  <pFeature>Scaler</pFeature><pFeature>DepthDataType</pFeature></Category>
<Enumeration Name="ChunkSelector"><EnumEntry Name="Timestamp"><Value>0</Value></EnumEntry>
  <EnumEntry Name="Counter"><Value>1</Value></EnumEntry><EnumEntry Name="Gain"><Value>2</Value></EnumEntry>
  <pValue>ChunkSelectorReg</pValue><pSelected>ChunkEnable</pSelected></Enumeration>
<IntReg Name="ChunkSelectorReg"><Address>0x200</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<IntSwissKnife Name="ChunkEnableAddress"><pVariable Name="S">ChunkSelectorReg</pVariable>
  <Formula>0x210 + S*4</Formula></IntSwissKnife>
<MaskedIntReg Name="ChunkEnableBit"><pAddress>ChunkEnableAddress</pAddress><Length>4</Length>
  <AccessMode>RW</AccessMode><pPort>Device</pPort><Bit>0</Bit><Endianess>LittleEndian</Endianess></MaskedIntReg>
<Boolean Name="ChunkEnable"><pValue>ChunkEnableBit</pValue></Boolean>
<Integer Name="Scaler"><Value>1000</Value></Integer>
<Enumeration Name="DepthDataType"><EnumEntry Name="Uint16_t"><Value>1</Value></EnumEntry>
  <EnumEntry Name="Uint32_t"><Value>2</Value></EnumEntry><pValue>DepthReg</pValue></Enumeration>
<IntReg Name="DepthReg"><Address>0x230</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>)";
    dev["xml"] = mockcti::describe(chunkNodes);
    // The selector starts on an entry that is not enabled and is neither first nor last, so a
    // selector left at either end of the walk would show in the check at the end.
    dev["registers"]["0x200"] = mockcti::hexLE32(1); // selector on Counter
    dev["registers"]["0x210"] = mockcti::hexLE32(1); // Timestamp enabled
    dev["registers"]["0x218"] = mockcti::hexLE32(1); // Gain enabled
    dev["registers"]["0x230"] = mockcti::hexLE32(1); // Uint16_t
    make(dev, "P.cti", QelCam_DeviceType_3DLP);
    ASSERT_EQ(sdk->Open(), 0);
    // Opening alone does not read these nodes: 65536 and 2 are what the device holds until
    // StartGrabbing takes the camera's 1000 and 1.
    EXPECT_EQ(sdk->Scaler(), 65536);
    EXPECT_EQ(sdk->DepthDataType(), 2);
    ASSERT_EQ(sdk->StartGrabbing(), 0);
    EXPECT_TRUE(sdk->ChunkActive());
    EXPECT_EQ(sdk->EnabledChunkNames(), (std::vector<std::string>{"Timestamp", "Gain"}));
    EXPECT_EQ(sdk->Scaler(), 1000);
    EXPECT_EQ(sdk->DepthDataType(), 1);
    auto selector = std::make_unique<_QEL_ENUM_VALUE_>();
    ASSERT_EQ(sdk->GetEnumValue(0, "ChunkSelector", selector.get()), 0);
    EXPECT_EQ(selector->nCurValue, 1) << "the selector is put back";
    EXPECT_EQ(sdk->StopGrabbing(), 0);
}

TEST_F(SdkOverConsumer, ParameterFileRoundTrip)
{
    qeltest::TempDir dir("sdkconsumer");
    // No settling time is needed with a mock. The setting is static, so the test ends by putting
    // 50 back for those that follow.
    qelsdk::FeatureFile::SetSelectorSettleTimeMs(0);
    make();
    ASSERT_EQ(sdk->Open(), 0);
    ASSERT_EQ(sdk->SetStringValue(0, "DeviceUserID", "station-4"), 0);
    ASSERT_EQ(sdk->SetFloatValue(0, "Gain", 3.5), 0);
    const std::string file = (dir / "camera.xml").string();
    ASSERT_EQ(sdk->FeatureSave(0, file.c_str()), 0);
    // Both values are changed between saving and loading, so the ones read at the end can only
    // come from the file.
    ASSERT_EQ(sdk->SetStringValue(0, "DeviceUserID", "other"), 0);
    ASSERT_EQ(sdk->SetFloatValue(0, "Gain", 1.0), 0);
    EXPECT_EQ(sdk->FeatureLoad(0, file.c_str()), 0);
    char text[QEL_CAM_STRING_VALUE_SIZE];
    ASSERT_EQ(sdk->GetStringValue(0, "DeviceUserID", text), 0);
    EXPECT_STREQ(text, "station-4");
    _QEL_FLOAT_VALUE_ gain{};
    ASSERT_EQ(sdk->GetFloatValue(0, "Gain", &gain), 0);
    EXPECT_DOUBLE_EQ(gain.dCurValue, 3.5);
    qelsdk::FeatureFile::SetSelectorSettleTimeMs(50);
}

} // namespace
} // namespace consumertest
