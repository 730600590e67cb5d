// A camera's open and close, its five node-map sources, device events with their records, the connection
// check and the status sink, against copies of the mock producer.
#include "ConsumerFixture.h"

#include <qeltest/ChildProcess.h>

#include <future>
#include <thread>

namespace consumertest {
namespace {

using namespace std::chrono_literals;

// Builds a description with a single node: a read-only, unsigned, 4-byte little-endian register at
// address 0 behind the port named Device. The node's name tells which description was loaded, and
// its value tells which module's registers were read.
std::string probeDescription(const std::string& feature)
{
    return mockcti::describe("<IntReg Name=\"" + feature +
                             "\"><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode>"
                             "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>");
}

class CameraTest : public CameraFixture {
protected:
    // One device of the given TL type in its own producer, discovered, its camera made.
    void make(Json::Value dev, const std::string& tlType = "U3V", const std::string& producer = "P.cti",
              Json::Value extra = Json::Value())
    {
        // The extra keys are copied in after the script is built, so a key such as "interfaces" is
        // added and one the script already has is replaced. The default null value has no member
        // names and adds nothing.
        Json::Value s = script(tlType, {dev});
        for (const auto& key : extra.getMemberNames())
            s[key] = extra[key];
        // The camera stays closed here, so a test can check the closed state or arm a fault before
        // it calls Open itself.
        CameraFixture::make(producer, s, false);
    }
};

TEST_F(CameraTest, OpenFailuresCloseWhatWasOpened)
{
    // Each row breaks one step of the open, and each step has its own result code. The row without
    // a fault offers no stream at all: zero streams give -5, distinct from the -4 of a failed
    // stream count.
    const struct {
        const char* failing;
        int streams;
        int32_t result;
    } cases[] = {{"IFOpenDevice", 1, -2}, {"DevGetPort", 1, -3},         {"DevGetNumDataStreams", 1, -4},
                 {nullptr, 0, -5},        {"DevGetDataStreamID", 1, -6}, {"DevOpenDataStream", 1, -7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing ? c.failing : "no stream");
        Json::Value dev = device("d", "S1");
        dev["streams"] = c.streams;
        make(dev);
        // The mock control exists only once make() has run, so discovery and camera creation pass
        // without the fault and only the open meets it.
        if (c.failing)
            mock->addFault(c.failing, GenTL::GC_ERR_IO);
        EXPECT_EQ(camera->Open(1), c.result);
        EXPECT_FALSE(camera->IsOpen());
        EXPECT_EQ(camera->GetCardXml(), nullptr);
        EXPECT_FALSE(mock->state()["open"].asBool()) << "the device is closed again";
        // Shuts the consumer down and empties the folder, so the next row installs its own P.cti
        // and carries no fault over.
        close();
    }
}

TEST_F(CameraTest, AccessModesAndReopening)
{
    make(device("d", "S1"));
    // Pairs the mode given to Open with the flags the mock sees. Mode 7 gets the same flags as
    // mode 1, so an unknown mode falls back to 4 instead of failing.
    const struct {
        int32_t mode;
        int flags;
    } cases[] = {{0, 3}, {1, 4}, {2, 2}, {7, 4}};
    // The camera is not closed between rows, so from the second row on each Open also replaces an
    // open device.
    for (const auto& c : cases) {
        ASSERT_EQ(camera->Open(c.mode), 0) << c.mode;
        EXPECT_EQ(mock->state()["openFlags"].asInt(), c.flags) << c.mode;
    }
    // Opening an open camera stops its grab, closes and opens again.
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, ~0ull), 0);
    // firstCall finds the earliest match, so the opens and closes of the loop above must leave the
    // log before the order of this reopening is compared.
    mock->clearLog();
    ASSERT_EQ(camera->Open(1), 0);
    EXPECT_FALSE(camera->IsGrabbing());
    const auto calls = mock->calls();
    // The stream stops before the device under it closes, and the old device closes before the new
    // one opens. A missing stop call would give the log's size as its index and fail this check.
    EXPECT_LT(firstCall(calls, "DSStopAcquisition"), firstCall(calls, "DevClose"));
    EXPECT_LT(firstCall(calls, "DevClose"), firstCall(calls, "IFOpenDevice"));
    EXPECT_EQ(camera->Close(), 0);
    EXPECT_FALSE(camera->IsOpen());
    EXPECT_FALSE(mock->state()["open"].asBool());
}

TEST_F(CameraTest, FiveNodeMapSources)
{
    Json::Value dev = device("d", "S1");
    dev["localXml"] = probeDescription("CardProbe");
    dev["streamXml"] = probeDescription("StreamProbe");
    // Device and stream both keep their probe at address 0 but hold different values, so a node
    // map bound to the wrong port would read 33 where 11 is expected, or the reverse.
    dev["localRegisters"]["0x0"] = mockcti::hexLE32(11);
    dev["streamRegisters"]["0x0"] = mockcti::hexLE32(33);
    Json::Value extra;
    // The system and interface descriptions are not part of a device, so they reach the script
    // through make's extra keys. Neither gets register contents here, and both probes are expected
    // to read 0.
    extra["systemXml"] = probeDescription("SystemProbe");
    Json::Value iface;
    iface["id"] = "IF0";
    iface["devices"].append("d");
    iface["xml"] = probeDescription("InterfaceProbe");
    extra["interfaces"].append(iface);
    make(dev, "U3V", "P.cti", extra);
    EXPECT_EQ(camera->GetCardXml(), nullptr);
    ASSERT_EQ(camera->Open(1), 0);
    // The remote row uses the mock camera's own description, whose Width is 16 by the default of
    // device(). The other four rows use the probes set above.
    const struct {
        IXml* xml;
        const char* file;
        const char* node;
        int64_t value;
    } cases[] = {{camera->GetTLXml(), "Mock_system", "SystemProbe", 0},
                 {camera->GetIFXml(), "Mock_interface", "InterfaceProbe", 0},
                 {camera->GetCardXml(), "Mock_device", "CardProbe", 11},
                 {camera->GetCameraXml(), "Mock_remote", "Width", 16},
                 {camera->GetDSXml(), "Mock_stream", "StreamProbe", 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        ASSERT_NE(c.xml, nullptr);
        EXPECT_EQ(c.xml->GetFileName(), c.file);
        EXPECT_EQ(c.xml->GetFileType(), "XML");
        GenApi::INodeMap* map = c.xml->GetNodeMap();
        ASSERT_NE(map, nullptr);
        // The smart pointer is invalid both when the map lacks the node and when the node is no
        // integer, so IsValid covers a map loaded from another module's description.
        GenApi::CIntegerPtr node = map->GetNode(c.node);
        ASSERT_TRUE(node.IsValid());
        EXPECT_EQ(node->GetValue(), c.value) << "read through the module's own port";
    }
    camera->Close();
    EXPECT_EQ(camera->GetCameraXml(), nullptr);
}

// What a module's URL and description may look like. A description the device names but that cannot be located or
// is refused fails the open with the reason in the log (the bound named where one was passed); a URL of a scheme
// not read here leaves the camera open without a node map.
TEST_F(CameraTest, DescriptionUrls)
{
    const std::string xml = mockcti::describe(mockcti::kCameraNodes);
    struct Case {
        const char* what;
        // These keys are laid over the default device, so an empty object means a plain XML
        // description under the mock's usual URL.
        Json::Value settings;
        bool loads;
        const char* type;
        const char* refusal; // in the log of a refused open; null: the open succeeds
    };
    // Starts from an empty object rather than a null value, so even the row without settings can
    // be asked for its member names.
    auto with = [](std::initializer_list<std::pair<const char*, Json::Value>> items) {
        Json::Value v(Json::objectValue);
        for (const auto& [k, value] : items)
            v[k] = value;
        return v;
    };
    // The length in a URL is hexadecimal: 8000000 is 134217728 bytes (128 MiB), well over the
    // limit of 16777216. The file and web rows expect a successful open with an empty file type.
    // In rows with a refusal the type is not compared, because their branch ends the case first.
    const Case cases[] = {
        {"plain", with({}), true, "XML", nullptr},
        {"zipped, lower-case scheme", with({{"zip", true}, {"urlPrefix", "local:"}}), true, "ZIP", nullptr},
        {"zero bytes behind the text", with({{"padding", 7}}), true, "XML", nullptr},
        {"file URL", with({{"url", "File:///tmp/Mock.xml"}}), false, "", nullptr},
        {"web URL", with({{"url", "http://example.invalid/Mock.xml"}}), false, "", nullptr},
        {"no length", with({{"url", "Local:Mock.xml;100000"}}), false, "", "is not valid"},
        {"length beyond the limit", with({{"url", "Local:Mock.xml;100000;8000000"}}), false, "",
         "more than the 16777216 bytes (16 MiB) a description may have"},
        {"not a description", with({{"xml", "<nothing/>"}}), false, "XML", "The description was refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value dev = device("d", "S1");
        for (const auto& key : c.settings.getMemberNames())
            dev[key] = c.settings[key];
        make(dev);
        // The refusal's reason is looked for in stderr, so only the open is captured. The capture
        // ends before any check can leave the case, since GoogleTest allows one stderr capture at
        // a time.
        testing::internal::CaptureStderr();
        const int32_t opened = camera->Open(1);
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.refusal) {
            EXPECT_EQ(opened, -8) << "the open fails instead of leaving a camera without its node map";
            EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
            EXPECT_NE(log.find("the open of d was refused"), std::string::npos) << log;
            EXPECT_FALSE(camera->IsOpen());
            EXPECT_EQ(camera->GetCameraXml(), nullptr);
            EXPECT_FALSE(mock->state()["open"].asBool()) << "the device is closed again";
            close();
            continue;
        }
        ASSERT_EQ(opened, 0);
        IXml* remote = camera->GetCameraXml();
        ASSERT_NE(remote, nullptr);
        EXPECT_EQ(remote->GetNodeMap() != nullptr, c.loads);
        EXPECT_EQ(remote->GetFileType(), c.type);
        // Only the plain rows are compared with the source text. For the padded row this means the
        // 7 zero bytes must be gone.
        if (c.loads && std::string(c.type) == "XML") {
            EXPECT_EQ(remote->GetXml(), xml) << "trailing bytes below 0x0A dropped";
        }
        // One attempt only.
        EXPECT_EQ(countCalls(mock->calls(), "GCGetPortURL(remote"), 2u);
        // One attempt accounts for two URL calls. In the file and web rows the map is still null,
        // so asking again would raise the count if a failed load were retried.
        remote->GetNodeMap();
        EXPECT_EQ(countCalls(mock->calls(), "GCGetPortURL(remote"), 2u);
        close();
    }
}

TEST_F(CameraTest, RegisteringDeviceEvents)
{
    // Results seen here: -2 for a closed camera, -10 for the data stream module, -4 when the
    // producer refuses the registration, and -1 for an unknown module, a second sink or a null
    // sink.
    make(device("d", "S1"));
    NotifySink first, second;
    EXPECT_EQ(camera->RegisterEvent(EventModule_LocalDevice, 4, &first), -2) << "closed";
    ASSERT_EQ(camera->Open(1), 0);
    EXPECT_EQ(camera->RegisterEvent(EventModule_DataStream, 1, &first), -10);
    EXPECT_EQ(camera->RegisterEvent(9, 4, &first), -1);
    EXPECT_EQ(camera->RegisterEvent(EventModule_LocalDevice, 4, nullptr), -1) << "nothing to remove";
    EXPECT_EQ(camera->RegisterEvent(EventModule_LocalDevice, 4, &first), 0);
    EXPECT_EQ(camera->RegisterEvent(EventModule_LocalDevice, 4, &second), -1);
    ASSERT_TRUE(mock->event("000102030405060708090a0b0c0d0e0f1011"));
    ASSERT_TRUE(first.waitFor(1));
    // NotifySink also keeps the byte directly behind the record, which has to be 0.
    EXPECT_EQ(first.terminators.at(0), 0);
    EXPECT_TRUE(second.received().empty()) << "the first sink stays";
    // Removing a registered sink answers -1 just as removing nothing does, so the result cannot
    // tell them apart. The log does: one unregister call in the whole test, none from the earlier
    // null sink.
    EXPECT_EQ(camera->RegisterEvent(EventModule_LocalDevice, 4, nullptr), -1);
    EXPECT_EQ(countCalls(mock->calls(), "GCUnregisterEvent(device:d, 4)"), 1u);
    mock->addFault("GCRegisterEvent", GenTL::GC_ERR_IO);
    EXPECT_EQ(camera->RegisterEvent(EventModule_RemoteDevice, 4, &first), -4);
}

// The record of one event by transport and GigE Vision version; bytes the event did not bring are 0.
TEST_F(CameraTest, DeviceEventRecords)
{
    // One copy from the event's data to the record. In the 2.x table {8, 4, 16} puts data bytes 16
    // to 19, here 0xB0 to 0xB3, at record bytes 8 to 11.
    struct Field {
        size_t recordOffset, size, dataOffset;
    };
    const std::vector<Field> gev2 = {{0, 2, 10},  {2, 2, 12},  {4, 2, 14}, {8, 4, 16},
                                     {12, 4, 20}, {16, 4, 24}, {20, 4, 28}};
    // Version 1.x has no source for record bytes 8 to 15, which stay 0, and its last two fields
    // start 8 data bytes earlier than in 2.x.
    const std::vector<Field> gev1 = {{0, 2, 10}, {2, 2, 12}, {4, 2, 14}, {16, 4, 16}, {20, 4, 20}};
    const std::vector<Field> other = {{0, 2, 14}, {16, 4, 16}};
    // The short sizes cut through a field. With 26 bytes the 2.x field at data offset 24 would end
    // at 28, so it is expected to be 0 as a whole, not half filled.
    const struct {
        const char* what;
        const char* tlType;
        uint32_t version;
        const std::vector<Field>* fields;
        size_t dataSize;
    } cases[] = {{"GigE Vision 2.x", "GEV", 0x00020001, &gev2, 32},
                 {"GigE Vision 2.x, short", "GEV", 0x00020000, &gev2, 26},
                 {"GigE Vision 1.x", "GEV", 0x00010002, &gev1, 32},
                 {"GigE Vision 1.x, short", "GEV", 0x00010000, &gev1, 18},
                 {"USB3 Vision", "U3V", 0, &other, 32},
                 {"USB3 Vision, short", "U3V", 0, &other, 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value dev = device("d", "S1", c.tlType);
        dev["gevVersion"] = c.version;
        make(dev, c.tlType);
        ASSERT_EQ(camera->Open(1), 0);
        // Declared inside the loop and ahead of close(), so the sink outlives its registration in
        // each finished case.
        NotifySink sink;
        ASSERT_EQ(camera->RegisterEvent(EventModule_LocalDevice, 4, &sink), 0);
        // Every byte is distinct, nonzero and different from 0xEE, so a shifted, missing or stale
        // byte changes the comparison.
        std::vector<uint8_t> data(c.dataSize);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(0xA0 + i);
        // An earlier, longer event first: none of its bytes may show in the next record.
        std::vector<uint8_t> longer(64, 0xEE);
        ASSERT_TRUE(mock->event(mockcti::Control::hex(longer)));
        ASSERT_TRUE(mock->event(mockcti::Control::hex(data)));
        ASSERT_TRUE(sink.waitFor(2));
        uint8_t expected[24] = {};
        for (const Field& f : *c.fields) {
            if (f.dataOffset + f.size <= data.size())
                std::memcpy(expected + f.recordOffset, data.data() + f.dataOffset, f.size);
        }
        DeviceEventRecord record = sink.received().at(1);
        EXPECT_EQ(std::memcmp(&record, expected, sizeof expected), 0);
        close();
    }
}

// A sink that takes its registration back from inside its own notification.
class UnregisteringSink : public INotify {
public:
    // The result is stored before the promise is set, so the test may read it once the future is
    // ready. A promise can be set only once, so each sink takes a single event.
    void OnNotify(const void*) override
    {
        result = camera->RegisterEvent(EventModule_LocalDevice, 4, nullptr);
        done.set_value();
    }
    ICamera* camera = nullptr;
    int32_t result = 0;
    std::promise<void> done;
};

TEST_F(CameraTest, EventSinkLeavesFromInsideItsNotification)
{
    make(device("d", "S1"));
    ASSERT_EQ(camera->Open(1), 0);
    UnregisteringSink sink;
    sink.camera = camera;
    ASSERT_EQ(camera->RegisterEvent(EventModule_LocalDevice, 4, &sink), 0);
    ASSERT_TRUE(mock->event("00"));
    // If the removal waited for the very notification it is called from, the promise would never
    // be set. The bounded wait turns that into a failed assertion.
    ASSERT_EQ(sink.done.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(sink.result, -1);
    // The worker is joined later from another thread; registering again works.
    NotifySink next;
    EXPECT_EQ(camera->RegisterEvent(EventModule_LocalDevice, 4, &next), 0);
    EXPECT_EQ(camera->Close(), 0);
}

// A status sink blocked in its notification: replacing it waits for the notification to end; a sink clearing
// itself from inside the notification does not wait for itself.
class BlockingSink : public IEvent {
public:
    // Signals its arrival, then holds the notification until the test releases it. Both promises
    // work once, so each pass needs a new sink.
    void OnEvent(int32_t code, uint64_t, uint64_t) override
    {
        entered.set_value();
        release.get_future().wait();
        if (clearItself)
            camera->SetEventSink(nullptr);
        // Written last, so a code seen by the test also proves that clearing the sink from inside
        // the notification returned.
        lastCode = code;
    }
    ICamera* camera = nullptr;
    bool clearItself = false;
    int32_t lastCode = 0;
    std::promise<void> entered;
    std::promise<void> release;
};

TEST_F(CameraTest, ReplacingTheStatusSinkWaitsForANotificationInFlight)
{
    make(device("d", "SERIAL01"), "U3V", "U3VTLVYK.cti");
    ASSERT_EQ(camera->Open(1), 0);
    ASSERT_TRUE(camera->IsConnected());
    for (bool clearItself : {false, true}) {
        SCOPED_TRACE(clearItself ? "sink clears itself" : "another thread replaces it");
        BlockingSink sink;
        sink.camera = camera;
        sink.clearItself = clearItself;
        camera->SetEventSink(&sink);
        // The first pass leaves the camera offline, which lasts until the next open. The sink is
        // already set at this point and has to survive that reopening.
        if (clearItself) {
            ASSERT_EQ(camera->Open(1), 0);
        }
        Json::Value lost;
        lost["cmd"] = "u3vStatus";
        lost["serial"] = "SERIAL01";
        lost["online"] = false;
        // Sent from a second thread, because the sink holds its notification until this thread
        // releases it.
        auto reporter = std::async(std::launch::async, [&] { mock->request(lost); });
        ASSERT_EQ(sink.entered.get_future().wait_for(10s), std::future_status::ready);
        std::atomic<bool> replaced{false};
        std::thread replacer;
        if (!clearItself)
            replacer = std::thread([&] {
                camera->SetEventSink(nullptr);
                replaced = true;
            });
        // The replacement cannot have finished while the notification is still running.
        EXPECT_FALSE(replaced);
        // The release must come before both waits; the other way round the sink would never
        // return. Reporter and replacer have both ended before the sink goes out of scope.
        sink.release.set_value();
        reporter.wait();
        // In the pass where the sink clears itself no thread was started, and joining an empty
        // std::thread would throw.
        if (replacer.joinable())
            replacer.join();
        EXPECT_EQ(sink.lastCode, CameraEvent_Lost);
        EXPECT_FALSE(camera->IsConnected());
    }
}

TEST_F(CameraTest, ConnectionCheckIsStickyOffline)
{
    make(device("d", "S1", "Foo"), "Foo");
    EXPECT_FALSE(camera->IsConnected()) << "closed";
    ASSERT_EQ(camera->Open(1), 0);
    EXPECT_TRUE(camera->IsConnected());
    // For this TL type the check depends on a port read: one failing GCReadPort is enough to
    // report the camera as gone.
    mock->addFault("GCReadPort", GenTL::GC_ERR_IO, 0, 1);
    EXPECT_FALSE(camera->IsConnected());
    EXPECT_FALSE(camera->IsConnected()) << "offline until opened again";
    ASSERT_EQ(camera->Open(1), 0);
    EXPECT_TRUE(camera->IsConnected());
    // No grab was started, so the transfer counters are expected to be zero; adding them checks
    // all three at once.
    const NetTransInfo none = camera->GetNetTransInfo();
    EXPECT_EQ(none.bytesDelivered + none.completeFrames + none.incompleteFrames, 0u);
    // The CL_ calls give plain negative answers on this camera, even though it is open.
    EXPECT_FALSE(camera->CL_IsCamOpen());
    EXPECT_EQ(camera->CL_OpenCam("a", "b"), -1);
}

} // namespace
} // namespace consumertest
