// The camera API over the whole stack: the GenTL consumer, the suite's GigE Vision producer and two virtual
// readers on the loopback of a private network namespace; and aravis's fake camera, whose older feature names the
// node functions reach through their legacy forms.

#include "DeviceInfoRecord.h"
#include "SdkLog.h"

#include "../EventRecorder.h"
#include "../LogCapture.h"

#include <QelCamBase.h>
#include <genicam/VykGeniCam.h>
#include <mockcti/MockCti.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Fixed-size record fields need not end in a terminator: strnlen stops at the field's size, so a
// 16-byte serial number that fills its array gives 16 characters and no read past it.
std::string Field(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// The consumer started in a working folder of its own (the producer writes its settings and logs below it).
class ApiOverStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from this SetUp only, so a derived SetUp has to ask IsSkipped() before
        // going on. TearDown still runs after a skip and finds no handles, m_started false and
        // m_cwd empty.
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        m_cwd = std::make_unique<qeltest::ScopedCwd>(m_work.path());
    }
    void TearDown() override
    {
        // Handles go while the consumer is still up, so this loop has to stay ahead of UnInit.
        for (void* handle : handles)
            QelCam_DeleteDevice(handle);
        // False after a skip, or when a derived SetUp failed before it reached StartConsumer;
        // UnInit is then not called without its Init.
        if (m_started)
            VYKGENICAM::UnInit();
        // Left until last, so the consumer has shut down before the working folder is given up.
        m_cwd.reset();
    }
    // Kept out of SetUp so that a derived fixture can bring its cameras up first and start the
    // consumer afterwards.
    void StartConsumer()
    {
        VYKGENICAM::Init();
        m_started = true;
    }
    // Discovers until every serial is listed; their records by serial.
    std::map<std::string, _QEL_DEVICE_INFO_> DiscoverSerials(const std::vector<std::string>& serials)
    {
        // Declared outside the wait because the result of waitUntil is not looked at: after 20 s
        // without every serial the caller gets whatever the last round listed, and has to check it
        // itself.
        std::map<std::string, _QEL_DEVICE_INFO_> found;
        auto list = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
        qeltest::waitUntil(
            [&] {
                EXPECT_EQ(QelCam_DiscoveryDevices(list.get(), QelCam_TLType_Gige), 0);
                // Each round starts empty, so the records come from one discovery and a device
                // that is no longer listed does not linger from an earlier one.
                found.clear();
                // Every listed device is kept, not just the wanted serials, so the map can be
                // larger than the request. Two devices with the same serial would leave only the
                // later record.
                for (uint32_t i = 0; i < list->count; ++i)
                    found[Field(list->devices[i].transport.gige.serialNumber, 16)] = list->devices[i];
                for (const auto& serial : serials)
                    if (!found.count(serial))
                        return false;
                return true;
            },
            20s, 10ms);
        return found;
    }
    void* Create(const _QEL_DEVICE_INFO_& record)
    {
        void* handle = nullptr;
        EXPECT_EQ(QelCam_CreateDevice(&handle, &record), 0);
        // Creating a device again from the same record returns the handle it already has. Listing
        // each handle once keeps TearDown from deleting it twice.
        if (handle && std::find(handles.begin(), handles.end(), handle) == handles.end())
            handles.push_back(handle);
        return handle;
    }

    // What TearDown deletes. A test that deletes a handle itself must also take it out of here.
    std::vector<void*> handles;

private:
    // Declared before m_cwd and therefore destroyed after it: the folder outlives the object that
    // made it the working folder.
    qeltest::TempDir m_work{"sdkapistack"};
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
    bool m_started = false;
};

// Adds two virtual readers on loopback addresses, each with a created but still unopened handle.
// Tests open the devices they need themselves.
class ApiOverReaders : public ApiOverStack {
protected:
    void SetUp() override
    {
        ApiOverStack::SetUp();
        // The base's skip only left the base's SetUp; without this check the readers would start
        // outside the private namespace.
        if (IsSkipped())
            return;
        for (int n : {7, 8}) {
            vykreadersim::ReaderConfig config;
            config.ip = "127.0.0." + std::to_string(n);
            config.identity.serial = "VYKAPI0" + std::to_string(n);
            // One reader has a user name and the other none, so the record test covers both a
            // filled and an empty field.
            config.identity.userName = n == 7 ? "line-A" : "";
            config.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x00, static_cast<uint8_t>(n)};
            config.dhcpAddress = "127.0.0.9" + std::to_string(n);
            auto reader = std::make_unique<vykreadersim::VirtualReader>(config);
            std::string error;
            // A failure here ends SetUp, but TearDown still runs and stops the readers already
            // moved into the vector.
            ASSERT_TRUE(reader->start(&error)) << error;
            reader->setFrameRate(50);
            reader->setImageSize(320, 240);
            reader->setChunkMode(true);
            readers.push_back(std::move(reader));
        }
        StartConsumer();
        records = DiscoverSerials({"VYKAPI07", "VYKAPI08"});
        // Exactly two: this also fails if discovery lists a device other than the two readers.
        ASSERT_EQ(records.size(), 2u);
        a = Create(records["VYKAPI07"]);
        b = Create(records["VYKAPI08"]);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    void TearDown() override
    {
        // The base deletes the handles and shuts the consumer down first, while the readers can
        // still answer; only then are they stopped.
        ApiOverStack::TearDown();
        for (auto& reader : readers)
            reader->stop();
    }

    std::vector<std::unique_ptr<vykreadersim::VirtualReader>> readers;
    std::map<std::string, _QEL_DEVICE_INFO_> records;
    // Handles of VYKAPI07 and VYKAPI08, matching readers[0] and readers[1]. They are also in
    // handles, which is what deletes them.
    void* a = nullptr;
    void* b = nullptr;
};

TEST_F(ApiOverReaders, RecordsMatchEachReaderWithOneHandlePerId)
{
    for (int n : {7, 8}) {
        const _QEL_DEVICE_INFO_& r = records["VYKAPI0" + std::to_string(n)];
        const _QEL_GIGE_DEVICE_INFO_& g = r.transport.gige;
        SCOPED_TRACE(n);
        EXPECT_EQ(r.tlType, 1u);
        EXPECT_EQ(r.devType, 2);
        EXPECT_FALSE(Field(r.devId, 256).empty());
        // The status is the character '0', not the number zero.
        EXPECT_EQ(g.accessStatus, '0');
        EXPECT_EQ(Field(g.manufacturerName, 32), "VYK");
        EXPECT_EQ(Field(g.modelName, 32), "LxD2-M05-12-LQ-K5-E");
        EXPECT_EQ(Field(g.deviceVersion, 32), "V1.2.3.20240101_LxD2-M05");
        EXPECT_EQ(Field(g.userDefinedName, 16), n == 7 ? "line-A" : "");
        const uint8_t mac[6] = {0x02, 0x56, 0x59, 0x4B, 0x00, static_cast<uint8_t>(n)};
        EXPECT_EQ(std::memcmp(g.macAddress, mac, 6), 0);
        EXPECT_EQ(g.currentIp, 0x0000007Fu | uint32_t(n) << 24);
        EXPECT_EQ(g.currentSubnetMask, 0x000000FFu);
        EXPECT_EQ(g.adapterIp & 0xFF, 127u);
        EXPECT_EQ(Field(g.adapterName, 260), "lo");
    }
    // Calls the API directly instead of Create, as the point is the returned handle: the same
    // record must lead back to the existing one, not to a second object for the device.
    void* again = nullptr;
    EXPECT_EQ(QelCam_CreateDevice(&again, &records["VYKAPI07"]), 0);
    EXPECT_EQ(again, a);
    EXPECT_NE(a, b);
}

// Collects node update notifications with the thread each arrived on, so a test can tell a
// notification made inside its own call from one sent by another thread.
struct Updates {
    static void callback(const char* name, int kind, int, void* user)
    {
        auto* self = static_cast<Updates*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->seen.push_back({name, kind, std::this_thread::get_id()});
    }
    // Counts only entries of kind 0 recorded on the calling thread. Asked right after a write,
    // true means the callback ran before that write returned.
    bool sawOnThisThread(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [seenName, kind, thread] : seen)
            if (seenName == name && kind == 0 && thread == std::this_thread::get_id())
                return true;
        return false;
    }
    std::mutex mutex;
    std::vector<std::tuple<std::string, int, std::thread::id>> seen;
};

TEST_F(ApiOverReaders, NodesOfEveryTypeAndPulledFrames)
{
    vykreadersim::VirtualReader& readerA = *readers[0];
    ASSERT_EQ(QelCamBase_OpenDevice(a), 0);
    ASSERT_EQ(QelCamBase_OpenDevice(b), 0);
    EXPECT_EQ(QelCamBase_OpenDevice(a), 100100017);

    // The node list in two calls, then into a short array.
    unsigned int count = 0;
    ASSERT_EQ(QelCamBase_GetNodes(a, nullptr, &count), 0);
    ASSERT_GT(count, 100u);
    std::vector<_QEL_NODE_INFO_> nodes(count);
    // The count goes both ways: the array's capacity on the way in, the number of entries written
    // on the way out. With a null array, as in the first call, only the total comes back.
    unsigned int filled = count;
    ASSERT_EQ(QelCamBase_GetNodes(a, nodes.data(), &filled), 0);
    EXPECT_EQ(filled, count);
    EXPECT_STREQ(nodes[0].strName, "Root");
    EXPECT_EQ(nodes[0].nNodeType, QelCam_NodeType_Category);
    EXPECT_EQ(nodes[0].nLevel, 0);
    // A short array is not an error: with room for 10 of more than 100 nodes the call succeeds and
    // reports 10.
    unsigned int ten = 10;
    ASSERT_EQ(QelCamBase_GetNodes(a, nodes.data(), &ten), 0);
    EXPECT_EQ(ten, 10u);
    unsigned int tl = 0;
    EXPECT_EQ(QelCamBase_GetNodesEx(a, QelCam_DeviceXml_TL, nullptr, &tl), 0) << "listed without node access";
    EXPECT_GT(tl, 0u);
    _QEL_INT_VALUE_ intValue{};
    EXPECT_EQ(QelCamBase_GetIntValueEx(a, QelCam_DeviceXml_TL, "Width", &intValue), 100100047);

    Updates updates;
    ASSERT_EQ(QelCam_RegisterNodesUpdateCallBack(a, &Updates::callback, &updates), 0);
    // Integer.
    ASSERT_EQ(QelCamBase_SetIntValue(a, "ExposureTime", 2000), 0);
    ASSERT_EQ(QelCamBase_GetIntValue(a, "ExposureTime", &intValue), 0);
    EXPECT_EQ(intValue.nCurValue, 2000);
    EXPECT_EQ(intValue.nMin, 10);
    EXPECT_EQ(intValue.nMax, 1000000);
    // Read from the reader itself, so the check shows that the write reached the device and not
    // just a value held on the consumer's side.
    int64_t i64 = 0;
    EXPECT_TRUE(readerA.featureInt("ExposureTime", i64));
    EXPECT_EQ(i64, 2000);
    EXPECT_TRUE(updates.sawOnThisThread("ExposureTime")) << "on the writer's thread before the write returned";
    // Float.
    ASSERT_EQ(QelCamBase_SetFloatValue(a, "Gain", 6.5), 0);
    _QEL_FLOAT_VALUE_ floatValue{};
    ASSERT_EQ(QelCamBase_GetFloatValueEx(a, QelCam_DeviceXml_Camera, "Gain", &floatValue), 0);
    EXPECT_DOUBLE_EQ(floatValue.dCurValue, 6.5);
    EXPECT_DOUBLE_EQ(floatValue.dMax, 24.0);
    EXPECT_GT(floatValue.dInc, 0.0);
    double f64 = 0;
    EXPECT_TRUE(readerA.featureFloat("Gain", f64));
    EXPECT_DOUBLE_EQ(f64, 6.5);
    // Boolean.
    ASSERT_EQ(QelCamBase_SetBoolValue(a, "TcpServer1Enable", true), 0);
    bool on = false;
    ASSERT_EQ(QelCamBase_GetBoolValue(a, "TcpServer1Enable", &on), 0);
    EXPECT_TRUE(on);
    EXPECT_TRUE(readerA.featureInt("TcpServer1Enable", i64));
    EXPECT_EQ(i64, 1);
    // Enumeration, by entry name and by value.
    ASSERT_EQ(QelCamBase_SetEnumValueByString(a, "TriggerMode", "On"), 0);
    std::string entry;
    EXPECT_TRUE(readerA.featureEnum("TriggerMode", entry));
    EXPECT_EQ(entry, "On");
    auto enumValue = std::make_unique<_QEL_ENUM_VALUE_>();
    ASSERT_EQ(QelCamBase_GetEnumValue(a, "TriggerMode", enumValue.get()), 0);
    ASSERT_EQ(enumValue->nSupportedNum, 2u);
    EXPECT_STREQ(enumValue->stSupportValue[0].strSymbolic, "Off");
    // The numeric values are taken from the entry list, not written out: after "On" the current
    // value must be that of entry 1, and writing entry 0's value brings "Off" back.
    EXPECT_EQ(enumValue->nCurValue, enumValue->stSupportValue[1].nValue);
    ASSERT_EQ(QelCamBase_SetEnumValue(a, "TriggerMode", enumValue->stSupportValue[0].nValue), 0);
    EXPECT_TRUE(readerA.featureEnum("TriggerMode", entry));
    EXPECT_EQ(entry, "Off");
    // String, secrets kept out of the log.
    sdktest::LogCapture log(600);
    ASSERT_EQ(QelCamBase_SetStringValue(a, "DeviceUserID", "line-7"), 0);
    ASSERT_EQ(QelCamBase_SetStringValueEx(a, QelCam_DeviceXml_Camera, "FtpPassword", "s3cret"), 0);
    // The getter is given no length, so the buffer must have the size the API defines for string
    // values.
    char text[QEL_CAM_STRING_VALUE_SIZE];
    ASSERT_EQ(QelCamBase_GetStringValue(a, "DeviceUserID", text), 0);
    EXPECT_STREQ(text, "line-7");
    EXPECT_TRUE(readerA.featureString("DeviceUserID", entry));
    EXPECT_EQ(entry, "line-7");
    ASSERT_EQ(QelCamBase_GetStringValue(b, "DeviceUserID", text), 0);
    EXPECT_STREQ(text, "") << "the other reader is untouched";
    for (const auto& line : log.texts())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    // Command.
    readerA.clearWrites();
    // The recorded writes were cleared just before, so the wait below can only be met by a write
    // that this command causes.
    ASSERT_EQ(QelCamBase_SetCommandValue(a, "TriggerSoftware"), 0);
    EXPECT_TRUE(readerA.waitForWrite(readerA.featureAddress("TriggerSoftware"), 10s));
    // Node properties.
    int type = -1, nameSpace = -1, visibility = -1, access = -1;
    ASSERT_EQ(QelCamBase_GetNode(a, "Gain", &type, &nameSpace, &visibility, &access), 0);
    EXPECT_EQ(type, QelCam_NodeType_Float);
    EXPECT_EQ(access, QelCam_NodeAccessMode_RW);
    ASSERT_EQ(QelCamBase_GetNodeAccessMode(a, "TriggerSoftware", &access), 0);
    EXPECT_EQ(access, QelCam_NodeAccessMode_WO);
    EXPECT_EQ(QelCamBase_GetNodeType(a, "NoSuchFeature", &type), 100100001);
    // updates is a local of this test, so the registration is taken back while it still exists.
    ASSERT_EQ(QelCam_RegisterNodesUpdateCallBack(a, nullptr, nullptr), 0);

    // Pulled frames with their chunks; a payload given back twice is refused.
    ASSERT_EQ(QelCamBase_StartGrabbing(a), 0);
    // No payload callback is registered here, which is what allows Grab to pull; with one
    // registered it is refused, as the next test shows.
    EXPECT_TRUE(QelCamBase_IsGrabbing(a));
    void* payload = nullptr;
    ASSERT_EQ(QelCamBase_Grab(a, &payload), 0);
    ASSERT_NE(payload, nullptr);
    // The refusal leaves the payload with its own device: giving it back through a still succeeds
    // on the next line, and only the second time is refused.
    EXPECT_EQ(QelCamBase_FreePayload(b, payload), 100100002) << "not the other reader's";
    EXPECT_EQ(QelCamBase_FreePayload(a, payload), 0);
    EXPECT_EQ(QelCamBase_FreePayload(a, payload), 100100002);
    _QEL_NET_TRANS_INFO_ stats{};
    ASSERT_EQ(QelCamBase_GetNetTransInfo(a, &stats), 0);
    // A lower bound, since the reader keeps sending at 50 frames per second and more than the
    // pulled frame may have completed.
    EXPECT_GE(stats.nCompleteFrames, 1u);
    EXPECT_EQ(QelCamBase_StopGrabbing(a), 0);
    EXPECT_EQ(QelCamBase_StopGrabbing(a), 100100021);
    EXPECT_EQ(QelCamBase_CloseDevice(a), 0);
    EXPECT_FALSE(QelCamBase_IsDeviceOpen(a));
}

// Payloads pushed to a callback, with the events of the device.
struct Pushed : sdktest::EventRecorder {
    // Runs on the SDK's thread and stores each payload under the mutex. On request it also tries,
    // once, to close and delete its own device; the test expects both to be refused.
    static void payload(void* p, void* user)
    {
        auto* self = static_cast<Pushed*>(user);
        std::unique_lock<std::mutex> lock(self->mutex);
        self->payloads.push_back(p);
        if (self->tryOwnDevice && self->closeResult < 0) {
            // The mutex is not held during the two SDK calls, so nothing that needs it has to wait
            // for them; it is taken again before the results are stored.
            lock.unlock();
            const int close = QelCamBase_CloseDevice(self->handle);
            const int remove = QelCam_DeleteDevice(self->handle);
            lock.lock();
            self->closeResult = close;
            self->deleteResult = remove;
        }
        self->cond.notify_all();
        // A slow receiver: frames arrive faster than it takes them.
        self->cond.wait_for(lock, self->slowness, [&] { return self->done; });
    }
    // Drops only the list of payloads. Recorded events and the close and delete results stay.
    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        payloads.clear();
    }

    void* handle = nullptr;
    std::vector<void*> payloads;
    // How long each callback stays busy. The wait releases the mutex, so the test can look at the
    // payloads meanwhile, and setting done cuts it short.
    std::chrono::milliseconds slowness{0};
    bool done = false;
    bool tryOwnDevice = false;
    // -1 means not tried yet. Any result from 0 up stops later payloads from trying again.
    int closeResult = -1, deleteResult = -1;
};

TEST_F(ApiOverReaders, PushedPayloadsDropsAndALostReader)
{
    ASSERT_EQ(QelCamBase_OpenDevice(a), 0);
    Pushed pushed;
    pushed.handle = a;
    // The event callback gets its user pointer as void*, so it is cast to the base it belongs to
    // first. The payload callback casts back to Pushed and therefore gets the address of the whole
    // object.
    ASSERT_EQ(QelCam_RegisterEventCallback(a, &Pushed::event, static_cast<sdktest::EventRecorder*>(&pushed)), 0);
    ASSERT_EQ(QelCam_RegisterPayloadCallBack(a, &Pushed::payload, &pushed, 1), 0);
    for (QelCamGrabStrategy strategy :
         {QelCam_GrabStrategy_OneByOne, QelCam_GrabStrategy_Latest, QelCam_GrabStrategy_Upcoming}) {
        SCOPED_TRACE(strategy);
        pushed.reset();
        // The attempt to close from inside the callback is made in the first round only; its
        // results are checked after the loop.
        pushed.tryOwnDevice = strategy == QelCam_GrabStrategy_OneByOne;
        ASSERT_EQ(QelCamBase_SetGrabStrategy(a, strategy), 0);
        ASSERT_EQ(QelCamBase_StartGrabbing(a), 0);
        // The callback cannot be replaced while grabbing, not even by the same one.
        EXPECT_EQ(QelCam_RegisterPayloadCallBack(a, &Pushed::payload, &pushed, 1), 100100022);
        ASSERT_TRUE(pushed.waitFor([&] { return pushed.payloads.size() >= 3; }));
        void* pulled = nullptr;
        EXPECT_EQ(QelCamBase_Grab(a, &pulled), 100100023) << "payloads go to the callback";
        EXPECT_EQ(pulled, nullptr);
        void* delivered;
        {
            std::lock_guard<std::mutex> lock(pushed.mutex);
            delivered = pushed.payloads.front();
        }
        EXPECT_EQ(QelCamBase_FreePayload(a, delivered), 100100006) << "the SDK frees them itself";
        // Grabbing has to end before the next round sets another strategy and starts again.
        ASSERT_EQ(QelCamBase_StopGrabbing(a), 0);
    }
    EXPECT_EQ(pushed.closeResult, 100100006) << "closing its own device from its callback";
    EXPECT_EQ(pushed.deleteResult, 100100006);

    // A slow receiver of the newest frame only: the frames it could not take are reported, never delivered.
    ASSERT_EQ(QelCam_RegisterPayloadCallBack(a, &Pushed::payload, &pushed, 0), 0);
    pushed.reset();
    // At 50 frames per second a frame comes every 20 ms, so about five arrive during one 100 ms
    // callback and some have to be dropped.
    pushed.slowness = 100ms;
    ASSERT_EQ(QelCamBase_SetGrabStrategy(a, QelCam_GrabStrategy_Latest), 0);
    ASSERT_EQ(QelCamBase_StartGrabbing(a), 0);
    ASSERT_TRUE(pushed.waitFor([&] { return pushed.hasEvent(QEL_CAM_EVENT_PAYLOAD_DROPPED); }));
    {
        std::lock_guard<std::mutex> lock(pushed.mutex);
        // Without auto-free the receiver gives them back itself.
        for (void* p : pushed.payloads)
            EXPECT_EQ(QelCamBase_FreePayload(a, p), 0);
        // Cleared under the same lock that covered giving them back, so the next clean-up does not
        // free them a second time.
        pushed.payloads.clear();
        pushed.slowness = 0ms;
    }

    // Unplugged in the middle of grabbing: the device must report the loss and count as closed
    // without any call to CloseDevice.
    readers[0]->setUnplugged(true);
    ASSERT_TRUE(pushed.waitFor([&] { return pushed.hasEvent(QEL_CAM_EVENT_DEVICE_LOST); }));
    EXPECT_FALSE(QelCamBase_IsDeviceOpen(a));
    {
        std::lock_guard<std::mutex> lock(pushed.mutex);
        // Ends a wait the callback may still be in, so the receiver does not hold up the deletion
        // below.
        pushed.done = true;
        for (void* p : pushed.payloads)
            QelCamBase_FreePayload(a, p);
        pushed.payloads.clear();
    }
    // Deleting the device ends its threads and gives back what its receiver still held.
    sdktest::LogCapture log(600);
    EXPECT_EQ(QelCam_DeleteDevice(a), 0);
    // The handle is already deleted, so TearDown must not find it in the list.
    handles.erase(std::find(handles.begin(), handles.end(), a));
    // A deleted handle is answered with an error code, the same 100100002 that a payload of
    // another device gets.
    EXPECT_EQ(QelCamBase_OpenDevice(a), 100100002);
    const auto texts = log.texts();
    // Keeps the index size() - 2 below from wrapping around when fewer than two lines were
    // captured.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "[--------] QelCamBase_OpenDevice()");
    EXPECT_EQ(texts.back(), "[--------] QelCamBase_OpenDevice() Return: 100100002: Parameter is invalid");
}

TEST_F(ApiOverReaders, IpChangeSeenByTheNextDiscovery)
{
    const uint32_t ip = qelsdk::IpTextToUint32("127.0.0.9");
    EXPECT_EQ(QelCam_Gige_ModifyCamIp("VYKAPI08", ip, 0x000000FF, 0x0100007F), 0);
    EXPECT_EQ(readers[1]->ip(), "127.0.0.9");
    std::map<std::string, _QEL_DEVICE_INFO_> moved;
    // DiscoverSerials is content once the serial is listed, even with its former address, so the
    // discovery is repeated until the record shows the new one.
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            moved = DiscoverSerials({"VYKAPI08"});
            return moved["VYKAPI08"].transport.gige.currentIp == ip;
        },
        20s, 50ms));
    EXPECT_EQ(QelCam_Gige_ModifyCamIpEx("VYKAPI08", "127.0.0.8", "255.0.0.0", "127.0.0.1"), 0);
    EXPECT_EQ(readers[1]->ip(), "127.0.0.8");
    EXPECT_EQ(QelCam_Gige_ModifyCamIpEx("NOSUCHREADER", "127.0.0.20", "255.0.0.0", "127.0.0.1"), 100100019);

    // Unreadable text is no DHCP request: a static change to no address, refused.
    EXPECT_EQ(QelCam_Gige_ModifyCamIpEx("VYKAPI08", "not-an-address", "255.0.0.0", "127.0.0.1"), 100100008);
    // The refused call left the low two bits at 1; the DHCP request below turns them into 2.
    EXPECT_EQ(readers[1]->readRegister(0x0014) & 3u, 1u);
    // Three zero addresses ask for DHCP: the reader turns it on and moves to its lease.
    EXPECT_EQ(QelCam_Gige_ModifyCamIpEx("VYKAPI08", "0.0.0.0", "0.0.0.0", "0.0.0.0"), 0);
    EXPECT_EQ(readers[1]->readRegister(0x0014) & 3u, 2u);
    // The lease is the dhcpAddress set up for reader 8. The move may come after the call has
    // returned, hence the wait.
    EXPECT_TRUE(qeltest::waitUntil([&] { return readers[1]->ip() == "127.0.0.98"; }, 20s)) << readers[1]->ip();
}

// aravis's fake camera names its exposure and gain the older way.
class ApiOverFakeCamera : public ApiOverStack {
protected:
    void SetUp() override
    {
        ApiOverStack::SetUp();
        if (IsSkipped())
            return;
        // Held by a member, which outlives TearDown, so the process object is still there while
        // the device is deleted.
        m_camera = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
        StartConsumer();
        auto found = DiscoverSerials({"GV01"});
        // Checked before the lookup below, as operator[] would insert an empty record for a
        // missing serial.
        ASSERT_EQ(found.count("GV01"), 1u);
        handle = Create(found["GV01"]);
        ASSERT_NE(handle, nullptr);
    }

    void* handle = nullptr;

private:
    std::unique_ptr<qeltest::ChildProcess> m_camera;
};

TEST_F(ApiOverFakeCamera, LegacyExposureAndGainNames)
{
    ASSERT_EQ(QelCamBase_OpenDevice(handle), 0);
    // On this camera the exposure is a float, while the virtual readers have it as an integer; the
    // same public name is used for both.
    ASSERT_EQ(QelCamBase_SetFloatValue(handle, "ExposureTime", 2500.0), 0);
    _QEL_FLOAT_VALUE_ exposure{};
    ASSERT_EQ(QelCamBase_GetFloatValue(handle, "ExposureTime", &exposure), 0) << "served by ExposureTimeAbs";
    EXPECT_DOUBLE_EQ(exposure.dCurValue, 2500.0);
    _QEL_FLOAT_VALUE_ gainAsFloat{};
    // The legacy name is found, but the value is not converted: the float getter reports a type
    // mismatch, and the integer functions below work under the same name.
    EXPECT_EQ(QelCamBase_GetFloatValue(handle, "Gain", &gainAsFloat), 100100045) << "GainRaw is an integer";
    ASSERT_EQ(QelCamBase_SetIntValue(handle, "Gain", 3), 0);
    _QEL_INT_VALUE_ gain{};
    ASSERT_EQ(QelCamBase_GetIntValue(handle, "Gain", &gain), 0);
    EXPECT_EQ(gain.nCurValue, 3);
    EXPECT_EQ(QelCamBase_CloseDevice(handle), 0);
}

} // namespace

// A main of its own hands the run to the consumer test helper with the names of two libraries, and
// passes its result on as the exit code.
int main(int argc, char** argv)
{
    return mockcti::consumerTestMain(argc, argv, {"libVykGeniCam.so", "GEVTLVYK.cti"});
}
