// Callbacks that call their own device through the camera API, against a virtual reader grabbing at 20 fps on the
// loopback of a private namespace. Every kind of callback (a node change on the writing thread and inside the
// device's own start, stop and close; a frame on the grab and on the notify thread; a device event on the
// consumer's event thread; a drop event on the grab thread) makes every call on its device: each call answers, and
// the device is usable afterwards. Also two callbacks whose calls used to wait for each other, and a close after
// the reader's loss while a frame callback still runs.

#include "CapiStack.h"

#include <mockcti/MockCti.h>
#include <qeltest/ChildProcess.h>
#include <vykreadersim/VirtualReader.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <list>
#include <set>
#include <thread>

namespace {

using namespace capitest;

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr uint16_t kDeviceEvent = 0x9001;
// A call that has not answered by then never will: its thread cannot be joined, so the program ends.
constexpr auto kAnswerBound = 60s;

[[noreturn]] void Hung(const std::string& what)
{
    std::fprintf(stderr, "FAILED: after %lld s no answer: %s\n", static_cast<long long>(kAnswerBound.count()),
                 what.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}

class CapiCallbackStack : public CapiStack {
protected:
    void SetUp() override
    {
        CapiStack::SetUp();
        if (IsSkipped())
            return;
        // The open's own deadline is not under test; a sanitizer build on a loaded machine may take long over it.
        ASSERT_EQ(setenv("VYK_OPEN_DEADLINE_MS", "120000", 1), 0);
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.11";
        config.identity.serial = "VYKCALL11";
        config.width = kWidth;
        config.height = kHeight;
        config.frameRate = 20;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        ASSERT_NO_FATAL_FAILURE(CreateBySerial("VYKCALL11"));
        ASSERT_EQ(QelCam_OpenDevice(handle), 0);
    }
    void TearDown() override
    {
        CapiStack::TearDown();
        if (reader) {
            EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, 20s, 10ms)) << reader->ccp();
            reader->stop();
        }
        unsetenv("VYK_OPEN_DEADLINE_MS");
    }

    // The device answers a read of Width.
    void ExpectUsable()
    {
        _QEL_INT_VALUE_ width{};
        EXPECT_EQ(QelCam_GetIntValue(handle, "Width", &width), 0);
        EXPECT_EQ(width.nCurValue, kWidth);
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

// ---- every kind of callback by every call --------------------------------------------------------------------

enum class Kind {
    NodesOnWrite,            // a node change on the thread that writes the node, while grabbing
    NodesInStartChunks,      // ChunkSelector, written by the start while it collects the enabled chunks
    NodesInStartAcquisition, // AcquisitionStart, run by the consumer inside the start
    NodesInStop,             // AcquisitionStop, run inside the stop
    NodesInClose,            // AcquisitionStop, run inside the close of a grabbing device
    FrameOneByOne,           // the frame callback on the grab thread
    FrameLatest,             // the frame callback on the notify thread
    DeviceEvent,             // a device event on the consumer's event thread, while grabbing
    DropEvent,               // event 5001 on the grab thread, while the frame callback holds a frame
};

enum class Call {
    Start,
    Stop,
    Close,
    Delete,
    EventCallback,
    NodesCallback,
    PayloadCallback,
    BufferCount,
    Strategy,
    NodeRead,
    NodeWrite,
};

const Call kCalls[] = {Call::Start,         Call::Stop,          Call::Close,           Call::Delete,
                       Call::EventCallback, Call::NodesCallback, Call::PayloadCallback, Call::BufferCount,
                       Call::Strategy,      Call::NodeRead,      Call::NodeWrite};

const char* CallName(Call call)
{
    switch (call) {
    case Call::Start:
        return "start";
    case Call::Stop:
        return "stop";
    case Call::Close:
        return "close";
    case Call::Delete:
        return "delete";
    case Call::EventCallback:
        return "event callback registration";
    case Call::NodesCallback:
        return "nodes-update callback registration";
    case Call::PayloadCallback:
        return "payload callback registration";
    case Call::BufferCount:
        return "buffer count";
    case Call::Strategy:
        return "grab strategy";
    case Call::NodeRead:
        return "node read";
    case Call::NodeWrite:
        return "node write";
    }
    return "?";
}

struct KindCase {
    const char* name;
    Kind kind;
};

void PrintTo(const KindCase& kind, std::ostream* out)
{
    *out << kind.name;
}

bool StartsIdle(Kind kind)
{
    return kind == Kind::NodesInStartChunks || kind == Kind::NodesInStartAcquisition;
}

QelCamGrabStrategy StrategyOf(Kind kind)
{
    return kind == Kind::FrameLatest || kind == Kind::DropEvent ? QelCam_GrabStrategy_Latest
                                                                : QelCam_GrabStrategy_OneByOne;
}

// The node whose change the nodes-update callback acts on.
const char* NodeOf(Kind kind)
{
    switch (kind) {
    case Kind::NodesOnWrite:
        return "ExposureTime";
    case Kind::NodesInStartChunks:
        return "ChunkSelector";
    case Kind::NodesInStartAcquisition:
        return "AcquisitionStart";
    case Kind::NodesInStop:
    case Kind::NodesInClose:
        return "AcquisitionStop";
    default:
        return nullptr;
    }
}

// What a call from the callback answers: what cannot be done from there is refused with the fitting code. A start
// or stop cannot be made on the grab and notify threads, which a stop joins, nor from a node-change callback,
// whose thread holds the node map's lock that a start or stop takes under locks of its own.
std::set<int> Expected(Kind kind, Call call)
{
    const bool grabbing = !StartsIdle(kind);
    const bool refusesStartAndStop =
        NodeOf(kind) || kind == Kind::FrameOneByOne || kind == Kind::FrameLatest || kind == Kind::DropEvent;
    switch (call) {
    case Call::Start:
        return {grabbing ? int(QelCam_ErrGrabbing) : int(QelCam_ErrCallConflict)};
    case Call::Stop:
        if (!refusesStartAndStop)
            return {0};
        return {grabbing ? int(QelCam_ErrCallConflict) : int(QelCam_ErrNotGrabbing)};
    case Call::Close:
    case Call::Delete:
        return {QelCam_ErrCallConflict};
    case Call::PayloadCallback:
    case Call::Strategy:
        return {grabbing ? int(QelCam_ErrGrabbing) : 0};
    default:
        return {0};
    }
}

// What the callbacks of one cell share: the call that the first callback of the kind under test makes, and its
// answer.
struct Probe {
    void* handle = nullptr;
    Kind kind = Kind::NodesOnWrite;
    Call call = Call::Start;
    int64_t exposure = 0;
    std::atomic<bool> armed{false};
    std::mutex mutex;
    std::condition_variable cond;
    bool answered = false;
    int code = -1;
    uint64_t frames = 0;

    static void OnNodes(const char* name, int, int, void* user)
    {
        auto* self = static_cast<Probe*>(user);
        const char* node = NodeOf(self->kind);
        if (node && name && std::strcmp(name, node) == 0)
            self->Act();
    }
    static void OnEvent(const _QEL_EVENT_INFO_* event, void* user)
    {
        auto* self = static_cast<Probe*>(user);
        if ((self->kind == Kind::DeviceEvent && event->eventId == kDeviceEvent) ||
            (self->kind == Kind::DropEvent && event->eventId == QEL_CAM_EVENT_PAYLOAD_DROPPED))
            self->Act();
    }
    // Reads Width with every frame, as a program showing the frame's size would.
    static void OnFrame(void*, void* user)
    {
        auto* self = static_cast<Probe*>(user);
        _QEL_INT_VALUE_ width{};
        QelCam_GetIntValue(self->handle, "Width", &width);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            ++self->frames;
        }
        self->cond.notify_all();
        if (self->kind == Kind::FrameOneByOne || self->kind == Kind::FrameLatest)
            self->Act();
        // Holds the frame until the drop event has made its call: the frames meanwhile replace one another.
        if (self->kind == Kind::DropEvent && self->armed.load())
            self->WaitFor([&] { return self->answered; });
    }

    void Act()
    {
        if (!armed.exchange(false))
            return;
        const int answer = Make();
        {
            std::lock_guard<std::mutex> lock(mutex);
            code = answer;
            answered = true;
        }
        cond.notify_all();
    }
    int Make()
    {
        switch (call) {
        case Call::Start:
            return QelCam_StartGrabbing(handle);
        case Call::Stop:
            return QelCam_StopGrabbing(handle);
        case Call::Close:
            return QelCam_CloseDevice(handle);
        case Call::Delete:
            return QelCam_DeleteDevice(handle);
        case Call::EventCallback:
            return QelCam_RegisterEventCallback(handle, &OnEvent, this);
        case Call::NodesCallback:
            return QelCam_RegisterNodesUpdateCallBack(handle, &OnNodes, this);
        case Call::PayloadCallback:
            return QelCam_RegisterPayloadCallBack(handle, &OnFrame, this, 1);
        case Call::BufferCount:
            return QelCam_SetGrabBufferCount(handle, 8);
        case Call::Strategy:
            return QelCam_SetGrabStrategy(handle, StrategyOf(kind));
        case Call::NodeRead: {
            _QEL_INT_VALUE_ width{};
            const int read = QelCam_GetIntValue(handle, "Width", &width);
            return read == 0 && width.nCurValue != kWidth ? -1 : read;
        }
        case Call::NodeWrite:
            return QelCam_SetIntValue(handle, "ExposureTime", exposure);
        }
        return -1;
    }
    template <typename Predicate> bool WaitFor(Predicate what)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, kAnswerBound, what);
    }
};

class CapiOwnDeviceCalls : public CapiCallbackStack, public ::testing::WithParamInterface<KindCase> {
protected:
    // Open, the three callbacks registered, and grabbing with a frame come unless the cell begins idle.
    void Ready(Probe& probe)
    {
        if (!QelCam_IsDeviceOpen(handle)) {
            ASSERT_EQ(QelCam_OpenDevice(handle), 0);
        }
        const Kind kind = probe.kind;
        ASSERT_EQ(QelCam_SetGrabStrategy(handle, StrategyOf(kind)), 0);
        ASSERT_EQ(QelCam_RegisterNodesUpdateCallBack(handle, &Probe::OnNodes, &probe), 0);
        ASSERT_EQ(QelCam_RegisterEventCallback(handle, &Probe::OnEvent, &probe), 0);
        ASSERT_EQ(QelCam_RegisterPayloadCallBack(handle, &Probe::OnFrame, &probe, 1), 0);
        if (StartsIdle(kind))
            return;
        uint64_t before = 0;
        {
            std::lock_guard<std::mutex> lock(probe.mutex);
            before = probe.frames;
        }
        ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
        ASSERT_TRUE(probe.WaitFor([&] { return probe.frames > before; })) << "no frame came";
    }

    // What the test thread does for the callback to come; it answers 0.
    int Trigger(Kind kind, const Probe& probe)
    {
        switch (kind) {
        case Kind::NodesOnWrite:
            return QelCam_SetIntValue(handle, "ExposureTime", probe.exposure);
        case Kind::NodesInStartChunks:
        case Kind::NodesInStartAcquisition:
            return QelCam_StartGrabbing(handle);
        case Kind::NodesInStop:
            return QelCam_StopGrabbing(handle);
        case Kind::NodesInClose:
            return QelCam_CloseDevice(handle);
        case Kind::DeviceEvent:
            return reader->sendEvent(kDeviceEvent) ? 0 : -1;
        default:
            return 0; // the next frame comes by itself
        }
    }
};

TEST_P(CapiOwnDeviceCalls, EveryCallAnswersAndLeavesTheDeviceUsable)
{
    const Kind kind = GetParam().kind;
    _QEL_INT_VALUE_ exposure{};
    ASSERT_EQ(QelCam_GetIntValue(handle, "ExposureTime", &exposure), 0);
    // Each cell's callbacks have a probe of their own.
    std::list<Probe> probes;
    for (const Call call : kCalls) {
        const std::string cell = std::string(GetParam().name) + " callback: " + CallName(call);
        SCOPED_TRACE(cell);
        Probe& probe = probes.emplace_back();
        probe.handle = handle;
        probe.kind = kind;
        probe.call = call;
        probe.exposure = exposure.nCurValue;
        ASSERT_NO_FATAL_FAILURE(Ready(probe));

        probe.armed = true;
        std::promise<int> triggered;
        std::future<int> trigger = triggered.get_future();
        std::thread triggering([&] { triggered.set_value(Trigger(kind, probe)); });
        if (!probe.WaitFor([&] { return probe.answered; }))
            Hung(cell);
        if (trigger.wait_for(kAnswerBound) != std::future_status::ready)
            Hung(cell + " (the call that made the callback come)");
        triggering.join();
        EXPECT_EQ(trigger.get(), 0);
        const std::set<int> expected = Expected(kind, call);
        EXPECT_TRUE(expected.count(probe.code)) << probe.code;

        // Quiet again, and usable.
        if (call == Call::Delete && probe.code == 0) {
            handle = nullptr;
            ASSERT_NO_FATAL_FAILURE(CreateBySerial("VYKCALL11"));
        }
        if (QelCam_IsGrabbing(handle)) {
            ASSERT_EQ(QelCam_StopGrabbing(handle), 0);
        }
        EXPECT_EQ(QelCam_RegisterEventCallback(handle, nullptr, nullptr), 0);
        EXPECT_EQ(QelCam_RegisterNodesUpdateCallBack(handle, nullptr, nullptr), 0);
        EXPECT_EQ(QelCam_RegisterPayloadCallBack(handle, nullptr, nullptr, 0), 0);
        if (!QelCam_IsDeviceOpen(handle)) {
            ASSERT_EQ(QelCam_OpenDevice(handle), 0);
        }
        ExpectUsable();
    }
    // Grabs once more, and closes.
    Probe& last = probes.emplace_back();
    last.handle = handle;
    last.kind = Kind::FrameOneByOne;
    ASSERT_NO_FATAL_FAILURE(Ready(last));
    EXPECT_EQ(QelCam_StopGrabbing(handle), 0);
    EXPECT_EQ(QelCam_RegisterPayloadCallBack(handle, nullptr, nullptr, 0), 0);
    EXPECT_EQ(QelCam_RegisterEventCallback(handle, nullptr, nullptr), 0);
    EXPECT_EQ(QelCam_RegisterNodesUpdateCallBack(handle, nullptr, nullptr), 0);
    EXPECT_EQ(QelCam_CloseDevice(handle), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CapiOwnDeviceCalls,
    ::testing::Values(KindCase{"NodesOnWrite", Kind::NodesOnWrite},
                      KindCase{"NodesInStartChunks", Kind::NodesInStartChunks},
                      KindCase{"NodesInStartAcquisition", Kind::NodesInStartAcquisition},
                      KindCase{"NodesInStop", Kind::NodesInStop}, KindCase{"NodesInClose", Kind::NodesInClose},
                      KindCase{"FrameOneByOne", Kind::FrameOneByOne}, KindCase{"FrameLatest", Kind::FrameLatest},
                      KindCase{"DeviceEvent", Kind::DeviceEvent}, KindCase{"DropEvent", Kind::DropEvent}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// ---- two callbacks at once ---------------------------------------------------------------------------------------

// An event callback stops the grab while the frame callback registers the event callback again: the stop waits for
// the frame callback, which must not wait for the event callback.
struct StopBesideRegistration {
    void* handle = nullptr;
    vykreadersim::VirtualReader* reader = nullptr;
    std::atomic<bool> armed{false};
    std::mutex mutex;
    std::condition_variable cond;
    bool eventEntered = false;
    int stop = -1, registration = -1;
    uint64_t frames = 0;

    static void OnEvent(const _QEL_EVENT_INFO_* event, void* user)
    {
        auto* self = static_cast<StopBesideRegistration*>(user);
        if (event->eventId != kDeviceEvent)
            return;
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->eventEntered = true;
        }
        self->cond.notify_all();
        const int code = QelCam_StopGrabbing(self->handle);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->stop = code;
        self->cond.notify_all();
    }
    static void OnFrame(void*, void* user)
    {
        auto* self = static_cast<StopBesideRegistration*>(user);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            ++self->frames;
            self->cond.notify_all();
        }
        if (!self->armed.exchange(false))
            return;
        self->reader->sendEvent(kDeviceEvent);
        {
            std::unique_lock<std::mutex> lock(self->mutex);
            self->cond.wait_for(lock, kAnswerBound, [&] { return self->eventEntered; });
        }
        const int code = QelCam_RegisterEventCallback(self->handle, &OnEvent, self);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->registration = code;
        self->cond.notify_all();
    }
};

TEST_F(CapiCallbackStack, AnEventCallbackStopsWhileTheFrameCallbackRegistersItAgain)
{
    StopBesideRegistration both;
    both.handle = handle;
    both.reader = reader.get();
    ASSERT_EQ(QelCam_RegisterEventCallback(handle, &StopBesideRegistration::OnEvent, &both), 0);
    ASSERT_EQ(QelCam_RegisterPayloadCallBack(handle, &StopBesideRegistration::OnFrame, &both, 1), 0);
    both.armed = true;
    ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
    {
        std::unique_lock<std::mutex> lock(both.mutex);
        if (!both.cond.wait_for(lock, kAnswerBound, [&] { return both.stop != -1 && both.registration != -1; }))
            Hung("the stop of the event callback and the registration of the frame callback");
        EXPECT_EQ(both.stop, 0);
        EXPECT_EQ(both.registration, 0);
    }
    EXPECT_FALSE(QelCam_IsGrabbing(handle));
    // The device grabs again.
    uint64_t before = 0;
    {
        std::lock_guard<std::mutex> lock(both.mutex);
        before = both.frames;
    }
    ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
    {
        std::unique_lock<std::mutex> lock(both.mutex);
        EXPECT_TRUE(both.cond.wait_for(lock, kAnswerBound, [&] { return both.frames > before; }));
    }
    EXPECT_EQ(QelCam_StopGrabbing(handle), 0);
    EXPECT_EQ(QelCam_RegisterEventCallback(handle, nullptr, nullptr), 0);
    EXPECT_EQ(QelCam_RegisterPayloadCallBack(handle, nullptr, nullptr, 0), 0);
    EXPECT_EQ(QelCam_CloseDevice(handle), 0);
}

// ---- a close after the reader's loss --------------------------------------------------------------------------

// A frame callback that is still at work on its frame when the reader is lost, and returns 1.5 s after the loss
// was reported, reading its payload's pixels last; it also tries to close its own device.
struct LateReturn {
    void* handle = nullptr;
    std::atomic<bool> armed{false};
    std::mutex mutex;
    std::condition_variable cond;
    bool inside = false, lost = false, returned = false;
    int pixelsCode = -1, closeFromInside = -1;
    uint64_t frames = 0;

    static void OnEvent(const _QEL_EVENT_INFO_* event, void* user)
    {
        auto* self = static_cast<LateReturn*>(user);
        if (event->eventId != QEL_CAM_EVENT_DEVICE_LOST)
            return;
        std::lock_guard<std::mutex> lock(self->mutex);
        self->lost = true;
        self->cond.notify_all();
    }
    static void OnFrame(void* payload, void* user)
    {
        auto* self = static_cast<LateReturn*>(user);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            ++self->frames;
            self->cond.notify_all();
        }
        if (!self->armed.exchange(false))
            return;
        {
            std::unique_lock<std::mutex> lock(self->mutex);
            self->inside = true;
            self->cond.notify_all();
            self->cond.wait_for(lock, kAnswerBound, [&] { return self->lost; });
        }
        std::this_thread::sleep_for(1500ms); // the program's own work on the frame
        unsigned char* pixels = nullptr;
        uint64_t size = 0;
        int code = QelCam_Payload_GetImage(payload, &pixels);
        if (code == 0)
            code = QelCam_Payload_GetImageSize(payload, &size);
        if (code == 0 && pixels) {
            volatile unsigned sum = 0;
            for (uint64_t i = 0; i < size; ++i)
                sum = sum + pixels[i];
        }
        const int close = QelCam_CloseDevice(self->handle);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->pixelsCode = code;
        self->closeFromInside = close;
        self->returned = true;
        self->cond.notify_all();
    }
};

struct LossCase {
    const char* name;
    QelCamGrabStrategy strategy;
    bool stopFirst;
};

void PrintTo(const LossCase& loss, std::ostream* out)
{
    *out << loss.name;
}

class CapiLostGrab : public CapiCallbackStack, public ::testing::WithParamInterface<LossCase> {};

TEST_P(CapiLostGrab, ACloseReturnsOnlyOnceTheFrameCallbackHasReturned)
{
    LateReturn late;
    late.handle = handle;
    ASSERT_EQ(QelCam_SetGrabStrategy(handle, GetParam().strategy), 0);
    ASSERT_EQ(QelCam_RegisterEventCallback(handle, &LateReturn::OnEvent, &late), 0);
    ASSERT_EQ(QelCam_RegisterPayloadCallBack(handle, &LateReturn::OnFrame, &late, 1), 0);
    ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
    {
        std::unique_lock<std::mutex> lock(late.mutex);
        ASSERT_TRUE(late.cond.wait_for(lock, kAnswerBound, [&] { return late.frames > 0; })) << "no frame came";
    }
    late.armed = true;
    {
        std::unique_lock<std::mutex> lock(late.mutex);
        ASSERT_TRUE(late.cond.wait_for(lock, kAnswerBound, [&] { return late.inside; }));
    }
    reader->setUnplugged(true);
    {
        std::unique_lock<std::mutex> lock(late.mutex);
        ASSERT_TRUE(late.cond.wait_for(lock, kAnswerBound, [&] { return late.lost; })) << "no loss reported";
    }
    if (GetParam().stopFirst) {
        EXPECT_EQ(QelCam_StopGrabbing(handle), QelCam_ErrNotOpen);
    }
    EXPECT_EQ(QelCam_CloseDevice(handle), 0);
    {
        std::lock_guard<std::mutex> lock(late.mutex);
        EXPECT_TRUE(late.returned) << "the close returned while the frame callback still ran";
    }
    {
        std::unique_lock<std::mutex> lock(late.mutex);
        ASSERT_TRUE(late.cond.wait_for(lock, kAnswerBound, [&] { return late.returned; }));
        EXPECT_EQ(late.pixelsCode, 0) << "the payload was still lent to the callback";
        EXPECT_EQ(late.closeFromInside, QelCam_ErrCallConflict);
    }
    // The reader back: the device opens and reads again.
    reader->setUnplugged(false);
    EXPECT_EQ(QelCam_RegisterPayloadCallBack(handle, nullptr, nullptr, 0), 0);
    EXPECT_EQ(QelCam_RegisterEventCallback(handle, nullptr, nullptr), 0);
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, kAnswerBound, 10ms)) << reader->ccp();
    ASSERT_EQ(QelCam_OpenDevice(handle), 0);
    ExpectUsable();
    EXPECT_EQ(QelCam_CloseDevice(handle), 0);
}

INSTANTIATE_TEST_SUITE_P(Strategies, CapiLostGrab,
                         ::testing::Values(LossCase{"OneByOneClose", QelCam_GrabStrategy_OneByOne, false},
                                           LossCase{"OneByOneStopThenClose", QelCam_GrabStrategy_OneByOne, true},
                                           LossCase{"LatestClose", QelCam_GrabStrategy_Latest, false},
                                           LossCase{"LatestStopThenClose", QelCam_GrabStrategy_Latest, true}),
                         [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv)
{
    return mockcti::consumerTestMain(argc, argv, {"libVykGeniCam.so", "GEVTLVYK.cti"});
}
