// The device object over an in-process camera: creation and opening, the serial link, events, grab settings,
// pulled payloads, the callback threads with their mailbox, losing the camera, and the release of payloads.

#include "Device.h"
#include "FakeCamera.h"
#include "LogCapture.h"

#include <qeltest/ChildProcess.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

using namespace qelsdk;
using namespace sdktest;
using namespace std::chrono_literals;

namespace {

// A device over a fake camera that the test keeps (the device "releases" it, the test frees it).
struct Rig {
    explicit Rig(_QEL_DEVICE_INFO_ info = DeviceRecord(1), bool creatable = true)
    {
        camera = std::make_unique<FakeCamera>();
        canCreate = creatable;
        // The factory looks at canCreate on every call, so a test can let the camera appear after
        // the device was constructed.
        device = std::make_unique<CDevice>(info, nullptr, [this](const _QEL_DEVICE_INFO_&, VYKGENICAM::ICameraInfo*) {
            return canCreate.load() ? static_cast<VYKGENICAM::ICamera*>(camera.get()) : nullptr;
        });
    }
    // The device must be gone before the camera, as it still uses the camera while it shuts down.
    // The explicit reset keeps this order even if the members are rearranged.
    ~Rig() { device.reset(); }
    std::unique_ptr<FakeCamera> camera;
    std::atomic<bool> canCreate{true};
    std::unique_ptr<CDevice> device;
};

// Stores a copy of every event, so the tests do not depend on the pointer after the callback has
// returned.
struct EventLog {
    static void callback(const _QEL_EVENT_INFO_* event, void* user)
    {
        auto* self = static_cast<EventLog*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->events.push_back(*event);
        self->cond.notify_all();
    }
    // Searches all events since the registration. An event that came before the call counts too,
    // and a second wait for the same id returns at once.
    bool waitFor(uint64_t id, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, timeout, [&] {
            return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.eventId == id; });
        });
    }
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<_QEL_EVENT_INFO_> events;
};

TEST(SdkDevice, OpenCreatesTheCameraWhenItBecomesAvailable)
{
    Rig rig(DeviceRecord(1), false);
    CDevice& d = *rig.device;
    EventLog events;
    d.RegisterEventCallback(&EventLog::callback, &events); // before any camera exists
    // The factory returns null, so there is no camera object, and Open and Close both answer with
    // the code for that.
    EXPECT_EQ(d.Open(), 100100011);
    EXPECT_FALSE(d.IsDeviceOpen());
    EXPECT_FALSE(d.IsGrabbing());
    EXPECT_EQ(d.Close(), 100100011);

    // The next Open asks the factory again; the earlier failure is not remembered.
    rig.canCreate = true;
    EXPECT_EQ(d.Open(), 0);
    EXPECT_EQ(rig.camera->lastAccessMode, 1); // exclusive
    EXPECT_TRUE(d.IsDeviceOpen());
    // A second open is refused and leaves the first one in force.
    EXPECT_EQ(d.Open(), 100100017);
    EXPECT_TRUE(d.IsDeviceOpen());

    rig.camera->Unplug(); // the callback registered early receives the status event
    EXPECT_TRUE(events.waitFor(1001));
    EXPECT_FALSE(d.IsDeviceOpen());
    EXPECT_EQ(d.Open(), 0); // an open camera that lost its link is opened again
    EXPECT_EQ(rig.camera->opens, 2);
}

TEST(SdkDevice, OpenFailuresKeepTheConsumersCode)
{
    struct Case {
        int32_t consumer;
        int32_t expected;
    };
    // Codes -1 and -7 have device codes of their own, while -8 ends in the general open failure
    // 100100013. The consumer's number stays visible in the log.
    for (const Case c : {Case{-1, 100120001}, Case{-7, 100120009}, Case{-8, 100100013}}) {
        LogCapture log;
        Rig rig;
        rig.camera->openResult = c.consumer;
        EXPECT_EQ(rig.device->Open(), c.expected);
        const auto lines = log.texts();
        ASSERT_FALSE(lines.empty());
        // Searched for instead of indexed, since the log also holds the creation notice and other
        // lines.
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "[SER1] CDevice::Open()Original error code: " + std::to_string(c.consumer)),
                  lines.end());
    }
}

// The consumer opened the camera, but its node map could not be attached: the open is refused and the camera
// closed again, so nothing holds the reader; once the description can be had, the device opens and reads.
TEST(SdkDevice, AnOpenWithoutItsNodeMapIsRefusedAndClosesTheCamera)
{
    // Two ways to end up without a node map, a null map and an exception. Both must lead to the
    // same code and a closed camera.
    struct Case {
        const char* name;
        bool noNodeMap;
        bool throws;
    };
    for (const Case c : {Case{"no node map", true, false}, Case{"description throws", false, true}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        CDevice& d = *rig.device;
        if (c.noNodeMap)
            rig.camera->UseCameraMap(nullptr);
        rig.camera->cameraXmlThrows = c.throws;
        LogCapture log;
        EXPECT_EQ(d.Open(), 100100013);
        const auto lines = log.texts();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "[SER1] CDevice::Open()Failed to access the node map"),
                  lines.end());
        // One open and a closed camera together show that the consumer's open succeeded and was
        // then undone.
        EXPECT_EQ(rig.camera->opens, 1);
        EXPECT_FALSE(rig.camera->open) << "the camera went back";
        EXPECT_FALSE(d.IsDeviceOpen());
        _QEL_INT_VALUE_ v;
        EXPECT_EQ(d.GetIntValue(0, "Width", &v), 100100016);
        EXPECT_EQ(d.StartGrabbing(), 100100016);

        // The same device and camera are used again, so the refused open must not leave anything
        // behind that blocks the next one.
        rig.camera->UseCameraMap(&rig.camera->map.map());
        rig.camera->cameraXmlThrows = false;
        ASSERT_EQ(d.Open(), 0);
        EXPECT_EQ(d.GetIntValue(0, "Width", &v), 0);
    }
}

TEST(SdkDevice, CreationNoticeNamesTheDeviceType)
{
    // Types 4 and 5 have no text, which leaves the parentheses in the notice empty.
    for (const auto& [type, text] : {std::pair<int32_t, const char*>{2, "2D"}, {3, "3DLP"}, {4, ""}, {5, ""}}) {
        LogCapture log;
        Rig rig(DeviceRecord(1, type));
        // The whole log is this one line although Open was not called: the constructor already
        // creates the camera.
        EXPECT_EQ(log.lines(), (std::vector<LogLine>{{500, std::string("[SER1] CDevice::TryCreateCamera(") + text +
                                                               ")Create camera success!"}}));
    }
}

TEST(SdkDevice, CloseOfAnIdleDeviceLogsTheRefusedStop)
{
    Rig rig;
    ASSERT_EQ(rig.device->Open(), 0);
    // Starts after the open, so that the log holds nothing but the lines of Close.
    LogCapture log(300);
    // Close always tries to stop the grab first. The refusal for an idle camera is logged but does
    // not become the result of Close.
    EXPECT_EQ(rig.device->Close(), 0);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "[SER1] CDevice::StopGrabbing()",
                               "[SER1] CDevice::StopGrabbing() Return: 100100021: Camera isn't grabbing",
                               "[SER1] CDevice::Close()",
                               "[SER1] CDevice::Close() Return: 0: Success",
                           }));
    EXPECT_FALSE(rig.camera->open);
}

// Goes from devices without a serial link, which refuse these calls, to one that has nothing but
// the link.
TEST(SdkDevice, SerialLinkOfCameraLinkDevices)
{
    {
        Rig gige;
        EXPECT_EQ(gige.device->CL_OpenCam(), 100100015);
        EXPECT_EQ(gige.device->CL_CloseCam(), 100100015);
        EXPECT_FALSE(gige.device->CL_IsCamOpen());
    }
    {
        // The right transport type is not enough: with clSerialLink at 0 the link calls are
        // refused as for a GigE device.
        _QEL_DEVICE_INFO_ info = DeviceRecord(4);
        info.transport.cl.clSerialLink = 0;
        Rig noLink(info);
        EXPECT_EQ(noLink.device->CL_OpenCam(), 100100015);
    }
    // The port "7" becomes the path /dev/ttyS7, which serves as the log prefix and is also passed
    // to the camera.
    Rig camOnly(DeviceRecord(0x8000, 2, "7"));
    CDevice& d = *camOnly.device;
    EXPECT_EQ(d.LogPrefix(), "[/dev/ttyS7] ");
    // Closing a link that is not open is an error of state, not the unsupported code from above.
    EXPECT_EQ(d.CL_CloseCam(), 100100016);
    EXPECT_EQ(d.CL_OpenCam(), 0);
    EXPECT_EQ(camOnly.camera->clArguments, "GenCP|/dev/ttyS7");
    EXPECT_TRUE(d.CL_IsCamOpen());
    ASSERT_EQ(d.Open(), 0);
    EXPECT_FALSE(d.IsDeviceOpen()); // a serial-only camera is never open for grabbing and nodes
    EXPECT_EQ(d.StartGrabbing(), 100100016);
    _QEL_INT_VALUE_ v;
    EXPECT_EQ(d.GetIntValue(0, "Width", &v), 100100016);
    EXPECT_EQ(d.CL_CloseCam(), 0);
    EXPECT_FALSE(d.CL_IsCamOpen());
    // The consumer's -3 comes back as the general open failure.
    camOnly.camera->clOpenResult = -3;
    EXPECT_EQ(d.CL_OpenCam(), 100100013);
}

TEST(SdkDevice, CameraLinkDeviceUsesTheCardNodeMap)
{
    Rig rig(DeviceRecord(4));
    rig.camera->cardXml = true;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    // This device works with the card's map, kind 1, by default. Kind 0, the camera's own map,
    // cannot be read until the serial link is open.
    EXPECT_EQ(d.DefaultNodeMapKind(), 1);
    _QEL_INT_VALUE_ v;
    EXPECT_EQ(d.GetIntValue(1, "Width", &v), 0);
    EXPECT_EQ(d.GetIntValue(0, "Width", &v), 100100047);
    ASSERT_EQ(d.CL_OpenCam(), 0); // the serial link opens the camera's own node map
    EXPECT_EQ(d.GetIntValue(0, "Width", &v), 0);
}

TEST(SdkDevice, DeviceEventsAndRegistrationFromInsideTheCallback)
{
    Rig rig;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    EventLog events;
    d.RegisterEventCallback(&EventLog::callback, &events);
    // Registering on an open camera is passed on to it at once, with module 1 and type 4.
    EXPECT_EQ(rig.camera->lastEventModule, 1u);
    EXPECT_EQ(rig.camera->lastEventType, 4u);
    rig.camera->SendDeviceEvent(0x9002);
    ASSERT_TRUE(events.waitFor(0x9002));
    EXPECT_EQ(events.events.back().value1, 0u);
    // The time is counted from the Unix epoch, not from the start of the system: 1.6e15
    // microseconds of uptime would be some 50 years. The cast comes before the multiplication so
    // that it is done in 64 bits.
    EXPECT_GT(events.events.back().timeUs, uint64_t(1600000000) * 1000000);

    // A callback that registers again while it runs does not wait for itself.
    struct Reentrant {
        CDevice* device;
        std::atomic<int> calls{0};
        static void callback(const _QEL_EVENT_INFO_*, void* user)
        {
            auto* self = static_cast<Reentrant*>(user);
            ++self->calls;
            // A registration that waited for the running callback to finish would block here for
            // good.
            self->device->RegisterEventCallback(&Reentrant::callback, user);
        }
    } reentrant{&d};
    d.RegisterEventCallback(&Reentrant::callback, &reentrant);
    rig.camera->SendDeviceEvent(1);
    // Checked without waiting, because SendDeviceEvent returns only after the callback has run.
    EXPECT_EQ(reentrant.calls, 1);

    // Removes both sinks from the camera. It also has to happen before reentrant goes out of
    // scope, since the device outlives it.
    d.RegisterEventCallback(nullptr, nullptr);
    EXPECT_EQ(rig.camera->eventSink, nullptr);
    EXPECT_EQ(rig.camera->notifySink, nullptr);
}

// The argument is checked before the state: on the closed device a timeout of 9 is a bad argument,
// while the valid 10 is refused as not open.
TEST(SdkDevice, GrabSettingsChecksInOrder)
{
    Rig rig;
    CDevice& d = *rig.device;
    // Closed, but the camera object exists.
    EXPECT_EQ(d.SetGrabBufferCount(1), 100100002);
    // Two is the smallest buffer count, and setting it needs the camera object but not an open
    // camera.
    EXPECT_EQ(d.SetGrabBufferCount(2), 0);
    EXPECT_EQ(rig.camera->bufferCount, 2u);
    EXPECT_EQ(d.SetGrabStrategy(3), 100100002);
    EXPECT_EQ(d.SetGrabStrategy(1), 100100016);
    EXPECT_EQ(d.SetGrabTimeout(9), 100100002);
    EXPECT_EQ(d.SetGrabTimeout(600001), 100100002);
    EXPECT_EQ(d.SetGrabTimeout(10), 100100016);
    EXPECT_EQ(d.LP3D_SetGrabType(1), 100100015); // a 2D device, whatever the mode

    ASSERT_EQ(d.Open(), 0);
    // Both ends of the allowed range, 10 and 600000, are accepted.
    EXPECT_EQ(d.SetGrabTimeout(10), 0);
    EXPECT_EQ(d.SetGrabTimeout(600000), 0);
    EXPECT_EQ(d.SetGrabStrategy(2), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    EXPECT_EQ(rig.camera->lastStrategy, 2);
    // The largest possible count, so the grab runs until it is stopped.
    EXPECT_EQ(rig.camera->lastFrameCount, ~uint64_t(0));
    // While grabbing, settings and a second start are all refused with the same code.
    EXPECT_EQ(d.SetGrabStrategy(1), 100100022);
    EXPECT_EQ(d.SetGrabTimeout(100), 100100022);
    EXPECT_EQ(d.StartGrabbing(), 100100022);
    EXPECT_EQ(d.StopGrabbing(), 0);
    EXPECT_EQ(d.StopGrabbing(), 100100021);
    int value = 0;
    EXPECT_EQ(d.GetGrabTimeout(&value), 0);
    // The last accepted value: the 100 refused during the grab left no trace.
    EXPECT_EQ(value, 600000);
    EXPECT_EQ(d.GetGrabStrategy(nullptr), 100100002);
}

TEST(SdkDevice, LineProfileGrabTypeWritesItsFourSwitches)
{
    std::string nodes = R"(<Category Name="Root"><pFeature>EnableExtraction</pFeature><pFeature>EnableImage</pFeature>
  <pFeature>EnableCalibration</pFeature><pFeature>BatchEnable</pFeature></Category>)";
    const char* names[] = {"EnableExtraction", "EnableImage", "EnableCalibration", "BatchEnable"};
    // Each switch is a Boolean over one bit of the same register at address 0, with the bits in
    // the order of the names. A single read of that register then shows all four.
    for (int bit = 0; bit < 4; ++bit)
        nodes += "<MaskedIntReg Name=\"" + std::string(names[bit]) +
                 "Bit\"><Address>0x0</Address><Length>4</Length>"
                 "<AccessMode>RW</AccessMode><pPort>Device</pPort><Bit>" +
                 std::to_string(bit) + "</Bit><Endianess>LittleEndian</Endianess></MaskedIntReg><Boolean Name=\"" +
                 names[bit] + "\"><pValue>" + names[bit] + "Bit</pValue></Boolean>";
    // Declared before the rig, so the device is gone before its node map.
    genapitest::LoadedMap switches(nodes);
    Rig rig(DeviceRecord(1, 3));
    rig.camera->UseCameraMap(&switches.map());
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    struct Case {
        int32_t mode;
        int32_t result;
        uint32_t bits; // extraction, image, calibration, batch from bit 0 up
        int32_t payloadMode;
    };
    // The rows build on each other. Mode 1 sets bits 0 and 1; mode 2 clears bit 1 and sets bit 2;
    // mode 3 adds bit 3. The refused mode 4 must leave both the bits and the payload mode of mode
    // 3 as they are.
    const Case cases[] = {{0, 100100002, 0b0000, 11},
                          {1, 0, 0b0011, 11},
                          {2, 0, 0b0101, 12},
                          {3, 0, 0b1101, 13},
                          {4, 100100002, 0b1101, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(d.LP3D_SetGrabType(c.mode), c.result) << c.mode;
        EXPECT_EQ(switches.port.peekU32LE(0), c.bits) << c.mode;
        EXPECT_EQ(d.GetPayloadMode(), c.payloadMode) << c.mode;
    }
    // For these types the payload mode follows from the device record alone, without opening. The
    // temporary Rig lives until the end of the full expression.
    EXPECT_EQ(Rig(DeviceRecord(1, 4)).device->GetPayloadMode(), 31);
    EXPECT_EQ(Rig(DeviceRecord(1, 5)).device->GetPayloadMode(), 41);
    EXPECT_EQ(Rig(DeviceRecord(1, 2)).device->GetPayloadMode(), 1);
}

TEST(SdkDevice, PulledPayloads)
{
    Rig rig;
    CDevice& d = *rig.device;
    // A pointer that is neither null nor valid, so the null expected after the timeout must have
    // been written by Grab.
    void* payload = reinterpret_cast<void*>(1);
    EXPECT_EQ(d.Grab(&payload), 100100016);
    ASSERT_EQ(d.Open(), 0);
    EXPECT_EQ(d.Grab(&payload), 100100021);
    // The shortest allowed timeout keeps the wait for the empty grab short.
    ASSERT_EQ(d.SetGrabTimeout(10), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    EXPECT_EQ(d.Grab(nullptr), 100100002);

    EXPECT_EQ(d.Grab(&payload), 100100024); // nothing within the timeout
    EXPECT_EQ(payload, nullptr);

    rig.camera->PushFrame({1});
    // The false marks the frame as incomplete. Grab reports that with its own code but still hands
    // out the image, so the caller must free it.
    rig.camera->PushFrame({2, 8, 4, 0x01080001, false});
    void* first = nullptr;
    void* second = nullptr;
    EXPECT_EQ(d.Grab(&first), 0);
    EXPECT_EQ(d.Grab(&second), 100100053); // incomplete, still handed out
    ASSERT_NE(second, nullptr);
    // Each image carries its device as user data, which leads from a payload back to its owner.
    EXPECT_EQ(static_cast<VYKGENICAM::IImage*>(first)->GetUserData(), &d);
    EXPECT_EQ(d.FreePayload(second), 0);
    EXPECT_EQ(d.FreePayload(second), 100100002); // freed already: refused, not touched
    int local;
    EXPECT_EQ(d.FreePayload(&local), 100100002); // never handed out
    EXPECT_EQ(d.StopGrabbing(), 0);
    EXPECT_EQ(d.FreePayload(first), 0); // after the stop its buffer is still given back
    EXPECT_EQ(rig.camera->liveImages(), 0);
    // The second free was refused in the device and did not reach the camera's image.
    EXPECT_EQ(rig.camera->doubleReleases, 0);
}

TEST(SdkDevice, PayloadsNotGivenBackAreReleasedWithTheDevice)
{
    Rig rig;
    ASSERT_EQ(rig.device->Open(), 0);
    ASSERT_EQ(rig.device->StartGrabbing(), 0);
    rig.camera->PushFrame({1});
    void* payload = nullptr;
    ASSERT_EQ(rig.device->Grab(&payload), 0);
    // Destroyed while grabbing and with one payload still out. The rig owns the camera, so its
    // counters can be read afterwards.
    rig.device.reset();
    EXPECT_EQ(rig.camera->liveImages(), 0);
    EXPECT_TRUE(rig.camera->released);
}

// Records each frame and can hold the callback or stop the grab from inside it. The frame is noted
// before the callback blocks, so a test can wait for its arrival and then act while the callback
// is still running.
struct Receiver {
    static void callback(void* payload, void* user)
    {
        auto* self = static_cast<Receiver*>(user);
        auto* image = static_cast<VYKGENICAM::IImage*>(payload);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->ids.push_back(image->GetFrameId());
            self->threads.insert(std::this_thread::get_id());
            self->payloads.push_back(payload);
        }
        self->cond.notify_all();
        {
            // A test parks the callback here by setting hold, and the thread goes on once release
            // has cleared it.
            std::unique_lock<std::mutex> lock(self->mutex);
            self->cond.wait(lock, [&] { return !self->hold; });
        }
        // Called without the mutex held. The result goes into an atomic, which the test polls.
        if (self->device && image->GetFrameId() == self->stopAt)
            self->stopResult = self->device->StopGrabbing();
    }
    bool waitForCount(size_t n, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, timeout, [&] { return ids.size() >= n; });
    }
    // The flag changes under the mutex, so a callback between its check and its wait cannot miss
    // the notification.
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            hold = false;
        }
        cond.notify_all();
    }
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<uint64_t> ids;
    std::vector<void*> payloads;
    std::set<std::thread::id> threads;
    bool hold = false;
    CDevice* device = nullptr;
    uint64_t stopAt = 0;
    // -1 means that no stop has been tried yet.
    std::atomic<int32_t> stopResult{-1};
};

TEST(SdkDevice, DirectCallbackOnTheGrabThreadWithAutoFree)
{
    Rig rig;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    Receiver receiver;
    receiver.device = &d;
    receiver.stopAt = 3;
    ASSERT_EQ(d.RegisterPayloadCallBack(&Receiver::callback, &receiver, true), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    // While grabbing, the callback cannot be exchanged, and with a callback registered payloads
    // cannot be pulled either.
    EXPECT_EQ(d.RegisterPayloadCallBack(nullptr, nullptr, true), 100100022);
    void* pulled = nullptr;
    EXPECT_EQ(d.Grab(&pulled), 100100023);
    // No strategy is set, so each of the three frames is delivered in order on the device's own
    // thread.
    for (uint64_t id = 1; id <= 3; ++id)
        rig.camera->PushFrame({id});
    ASSERT_TRUE(receiver.waitForCount(3));
    EXPECT_EQ(receiver.ids, (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(receiver.threads.size(), 1u);
    EXPECT_EQ(receiver.threads.count(std::this_thread::get_id()), 0u);
    // The third id is recorded before the callback tries the stop, so its result needs a wait of
    // its own.
    ASSERT_TRUE(qeltest::waitUntil([&] { return receiver.stopResult != -1; }, 10s));
    EXPECT_EQ(receiver.stopResult, 100100006); // no stop from the thread that would have to be joined
    // With auto-free the device releases the payloads itself and refuses the user's call. The code
    // differs from the one for an unknown pointer.
    EXPECT_EQ(d.FreePayload(receiver.payloads[0]), 100100006);
    EXPECT_EQ(d.StopGrabbing(), 0);
    EXPECT_EQ(rig.camera->liveImages(), 0);
    EXPECT_EQ(d.RegisterPayloadCallBack(nullptr, nullptr, true), 0);
}

TEST(SdkDevice, CallbackWithoutAutoFreeLeavesPayloadsToTheUser)
{
    Rig rig;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    Receiver receiver;
    ASSERT_EQ(d.RegisterPayloadCallBack(&Receiver::callback, &receiver, false), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    rig.camera->PushFrame({5});
    ASSERT_TRUE(receiver.waitForCount(1));
    // The payload stays alive after the callback has returned, until the user frees it.
    EXPECT_EQ(rig.camera->liveImages(), 1);
    EXPECT_EQ(d.FreePayload(receiver.payloads[0]), 0);
    EXPECT_EQ(d.StopGrabbing(), 0);
    EXPECT_EQ(rig.camera->liveImages(), 0);
}

TEST(SdkDevice, MailboxDropsWhatASlowCallbackCannotTake)
{
    Rig rig;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    ASSERT_EQ(d.SetGrabStrategy(1), 0);
    EventLog events;
    d.RegisterEventCallback(&EventLog::callback, &events);
    Receiver receiver;
    // Set before the grab starts, so that the first callback is sure to block.
    receiver.hold = true; // the callback sits on frame 1 until released
    ASSERT_EQ(d.RegisterPayloadCallBack(&Receiver::callback, &receiver, true), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    rig.camera->PushFrame({1});
    ASSERT_TRUE(receiver.waitForCount(1));
    // While frame 1 is in the callback, 2 waits in the mailbox and is replaced by 3, then 3 by 4.
    for (uint64_t id = 2; id <= 4; ++id)
        rig.camera->PushFrame({id});
    // All three frames must have passed through the grab thread before the drops and the live
    // images are counted.
    ASSERT_TRUE(rig.camera->WaitForIdleWait(10s));
    EXPECT_TRUE(events.waitFor(5001));
    {
        std::lock_guard<std::mutex> lock(events.mutex);
        std::vector<uint64_t> dropped;
        for (const auto& e : events.events)
            if (e.eventId == 5001)
                dropped.push_back(e.value2);
        // Frame 3 pushes out 2, and then 4 pushes out 3, so the ids come in this order and 4 is
        // the one that survives.
        EXPECT_EQ(dropped, (std::vector<uint64_t>{2, 3}));
    }
    EXPECT_EQ(rig.camera->liveImages(), 2); // frame 1 in the callback, frame 4 in the mailbox
    receiver.release();
    ASSERT_TRUE(receiver.waitForCount(2));
    EXPECT_EQ(receiver.ids, (std::vector<uint64_t>{1, 4}));
    EXPECT_EQ(receiver.threads.size(), 1u); // the notify thread
    EXPECT_EQ(d.StopGrabbing(), 0);
    EXPECT_EQ(rig.camera->liveImages(), 0);
}

// An event callback on the camera's event thread stops the grab while the grab thread is about to raise a drop
// event, which waits for that callback to end: the stop answers, and the drop event is given up.
TEST(SdkDevice, AStopFromAnEventCallbackEndsWhileADropEventWaits)
{
    Rig rig;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    ASSERT_EQ(d.SetGrabStrategy(1), 0);
    Receiver receiver;
    receiver.hold = true; // the callback sits on frame 1 until released
    ASSERT_EQ(d.RegisterPayloadCallBack(&Receiver::callback, &receiver, true), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    rig.camera->PushFrame({1});
    ASSERT_TRUE(receiver.waitForCount(1));

    // Runs the whole scenario inside the event callback and passes the outcome to the test under
    // its own mutex.
    struct Stopper {
        CDevice* device = nullptr;
        FakeCamera* camera = nullptr;
        Receiver* receiver = nullptr;
        std::mutex mutex;
        std::condition_variable cond;
        bool taken = false;
        bool done = false;
        int32_t result = -1;
        static void callback(const _QEL_EVENT_INFO_* event, void* user)
        {
            auto* self = static_cast<Stopper*>(user);
            // Drop events come to this callback too and must not start the scenario again.
            if (event->eventId != 0x9001)
                return;
            // Frame 2 waits in the mailbox and frame 3 replaces it: the grab thread then raises the drop event.
            self->camera->PushFrame({2});
            self->camera->PushFrame({3});
            // An empty queue means that the grab thread has taken frame 3 and is on its way to the
            // drop event, which cannot be delivered while this callback runs.
            const bool taken = qeltest::waitUntil([&] { return self->camera->queuedFrames() == 0; }, 10s, 1ms);
            // Comes before the stop, because the stop waits for the payload callback, which is
            // still sitting on frame 1.
            self->receiver->release();
            const int32_t result = self->device->StopGrabbing();
            std::lock_guard<std::mutex> lock(self->mutex);
            self->taken = taken;
            self->result = result;
            self->done = true;
            self->cond.notify_all();
        }
    } stopper;
    stopper.device = &d;
    stopper.camera = rig.camera.get();
    stopper.receiver = &receiver;
    d.RegisterEventCallback(&Stopper::callback, &stopper);
    // Sent from a separate thread, so the test thread stays free to watch the time.
    std::thread events([&] { rig.camera->SendDeviceEvent(0x9001); });
    bool done = false;
    {
        std::unique_lock<std::mutex> lock(stopper.mutex);
        done = stopper.cond.wait_for(lock, 30s, [&] { return stopper.done; });
    }
    if (!done) {
        ADD_FAILURE() << "the stop from the event callback has not answered after 30 s";
        // Joining a stuck thread would hang the whole run, so the process ends here. _Exit does
        // not flush the streams, hence the explicit flush that saves the failure message.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    events.join();
    EXPECT_TRUE(stopper.taken);
    EXPECT_EQ(stopper.result, 0);
    EXPECT_FALSE(d.IsGrabbing());
    // Taken off before the stopper leaves its scope and before the device grabs again.
    d.RegisterEventCallback(nullptr, nullptr);
    EXPECT_EQ(d.StartGrabbing(), 0) << "the device grabs again";
    EXPECT_EQ(d.StopGrabbing(), 0);
    EXPECT_EQ(rig.camera->liveImages(), 0);
}

TEST(SdkDevice, StopReleasesThePayloadWaitingInTheMailbox)
{
    Rig rig;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    ASSERT_EQ(d.SetGrabStrategy(2), 0);
    Receiver receiver;
    // Holds frame 1 in the callback so that frame 2 has to wait in the mailbox.
    receiver.hold = true;
    ASSERT_EQ(d.RegisterPayloadCallBack(&Receiver::callback, &receiver, true), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    rig.camera->PushFrame({1});
    ASSERT_TRUE(receiver.waitForCount(1));
    rig.camera->PushFrame({2});
    ASSERT_TRUE(rig.camera->WaitForIdleWait(10s));
    // On a thread of its own, because the stop cannot return before the callback has let go of
    // frame 1.
    std::thread stopper([&] { EXPECT_EQ(d.StopGrabbing(), 0); });
    // The callback may go on only after the stop has reached the camera. Released earlier, it
    // could return in time for frame 2 to be delivered.
    ASSERT_TRUE(qeltest::waitUntil([&] { return !rig.camera->grabbing; }, 10s));
    receiver.release();
    stopper.join();
    EXPECT_EQ(receiver.ids, (std::vector<uint64_t>{1})); // frame 2 was not delivered after the stop
    EXPECT_EQ(rig.camera->liveImages(), 0);
}

TEST(SdkDevice, LostCameraEndsTheThreadsAndAReopenStartsNewOnes)
{
    Rig rig;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    ASSERT_EQ(d.SetGrabStrategy(1), 0);
    EventLog events;
    d.RegisterEventCallback(&EventLog::callback, &events);
    Receiver receiver;
    ASSERT_EQ(d.RegisterPayloadCallBack(&Receiver::callback, &receiver, true), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    rig.camera->PushFrame({1});
    ASSERT_TRUE(receiver.waitForCount(1));
    rig.camera->Unplug();
    EXPECT_TRUE(events.waitFor(1001));
    // The device is closed by the lost link, so there is no running grab left to stop.
    EXPECT_EQ(d.StopGrabbing(), 100100016);
    ASSERT_EQ(d.Open(), 0);
    // Cleared by hand, since the stop above was refused.
    rig.camera->grabbing = false;
    ASSERT_EQ(d.StartGrabbing(), 0); // joins the finished threads first
    rig.camera->PushFrame({2});
    // Two frames in total: one from before the loss and one from the new threads.
    ASSERT_TRUE(receiver.waitForCount(2));
    EXPECT_EQ(d.StopGrabbing(), 0);
}

TEST(SdkDevice, StartFailureKeepsTheConsumersCode)
{
    Rig rig;
    ASSERT_EQ(rig.device->Open(), 0);
    // -9 has a device code of its own, while -42 falls back to the general start failure.
    rig.camera->startResult = -9;
    EXPECT_EQ(rig.device->StartGrabbing(), 100120012);
    rig.camera->startResult = -42;
    // The answer is again a start failure and not already grabbing, so the first failed start left
    // the device idle.
    EXPECT_EQ(rig.device->StartGrabbing(), 100100020);
    EXPECT_FALSE(rig.device->IsGrabbing());
}

TEST(SdkDevice, QueriesWithoutACamera)
{
    Rig rig(DeviceRecord(1), false);
    _QEL_NET_TRANS_INFO_ info;
    int count;
    EXPECT_EQ(rig.device->GetNetTransInfo(&info), 100100016);
    // The null argument is reported even though there is no camera either: arguments are checked
    // first.
    EXPECT_EQ(rig.device->GetNetTransInfo(nullptr), 100100002);
    EXPECT_EQ(rig.device->GetGrabBufferCount(&count), 100100016);
    // Returns a pointer and not a code, so null is the only sign of failure.
    EXPECT_EQ(rig.device->GetXML(0), nullptr);
    EXPECT_EQ(rig.device->ClearPayloadBuffer(), 100100016);
    // This rig has a camera object but was never opened, which is enough for the transfer
    // statistics.
    Rig with;
    with.camera->netInfo = {1000, 2, 30, 4, 5, 6};
    EXPECT_EQ(with.device->GetNetTransInfo(&info), 0);
    EXPECT_EQ(info.nTotalBytes, 1000u);
    EXPECT_EQ(info.nIncompleteFrames, 2u);
    EXPECT_EQ(info.nCompleteFrames, 30u);
    EXPECT_EQ(info.nResentPackets, 6u);
}

TEST(SdkDevice, StructuredLightStartAndStopWaitForTheRunningStatus)
{
    // One map serves both passes of the loop and outlives each rig.
    genapitest::LoadedMap status(intReg("RunningStatusReg", 0x0) + R"(
<Category Name="Root"><pFeature>RunningStatus</pFeature></Category>
<Integer Name="RunningStatus"><pValue>RunningStatusReg</pValue></Integer>)");
    for (int32_t type : {4, 5}) {
        Rig rig(DeviceRecord(1, type));
        rig.camera->UseCameraMap(&status.map());
        CDevice& d = *rig.device;
        ASSERT_EQ(d.Open(), 0);
        status.port.pokeU32LE(0, 1); // the pattern engine already runs: the start does not wait
        // The read counter runs on through the opening and both passes, so only differences from
        // this point are compared.
        const int readsBefore = status.port.reads;
        ASSERT_EQ(d.StartGrabbing(), 0);
        // The first read already finds 1, so a single read is enough. The stop waits for 0 in the
        // same way and brings the difference to 2.
        EXPECT_EQ(status.port.reads - readsBefore, 1);
        status.port.pokeU32LE(0, 0);
        ASSERT_EQ(d.StopGrabbing(), 0);
        EXPECT_EQ(status.port.reads - readsBefore, 2);
        // A status that never comes: the start still reports its own result, after a hundred reads.
        ASSERT_EQ(d.StartGrabbing(), 0);
        // The register still holds 0, so the start reads it 100 times and then gives up: 2 + 100 =
        // 102.
        EXPECT_EQ(status.port.reads - readsBefore, 102);
        ASSERT_EQ(d.StopGrabbing(), 0);
    }
}

} // namespace
