#include "CoreTestHelpers.h"

#include <lxviewercore/FrameHandOver.h>
#include <lxviewercore/IParameterManager.h>

#include "Device.h"
#include "qeltest/ChildProcess.h"
#include "ResultChunks.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

using namespace LxViewer;
using namespace lxcoretest;
using namespace std::chrono_literals;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int serial = 0;
        const std::string name = "DEV-" + std::to_string(++serial);
        camera = &api.addCamera(gigeRecord(name, "10.1.3." + std::to_string(serial)));
        device = manager()->discoveryDevices(QelCam_TLType_Gige).value(0);
        ASSERT_NE(device, nullptr);
        watcher = std::make_unique<DeviceWatcher>(device);
    }

    void TearDown() override
    {
        watcher->resume();
        manager()->close(device);
        watcher.reset();
        camera->present = false;
        manager()->discoveryDevices(QelCam_TLType_Gige);
        EXPECT_EQ(api.outstandingPayloads(), 0);
        EXPECT_EQ(api.badFrees(), 0);
    }

    void openAndGrab()
    {
        ASSERT_EQ(manager()->open(device), 0);
        ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
    }

    // The dropped frames of the run so far are among its errors: a frame 400 ms after the last one (past the
    // 300 ms between posts) is posted with them, once the process thread has seen every frame before it.
    void expectErrorsOfTheRun(const ScriptedFrame& whole, std::size_t dropped, std::size_t& expectedFrames)
    {
        const std::size_t posts = watcher->posts().size();
        camera->pushGrab(GrabStep::frameAfter(400 * kMs, whole));
        ASSERT_TRUE(watcher->waitForPosts(posts + 1));
        EXPECT_EQ(watcher->posts()[posts].value("Errors").toULongLong(), dropped);
        ASSERT_TRUE(watcher->waitForFrames(++expectedFrames));
    }

    // The post statistics of a "DeviceInfo" payload.
    static QString text(const QMap<QString, QVariant>& post, const char* key) { return post.value(key).toString(); }

    ScriptedCameraApi api;
    ScriptedCamera* camera = nullptr;
    Device* device = nullptr;
    std::unique_ptr<DeviceWatcher> watcher;
};

std::vector<uint8_t> recordBytes(const void* record, std::size_t size, bool withCount)
{
    std::vector<uint8_t> bytes;
    if (withCount) {
        const uint32_t one = 1;
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&one), reinterpret_cast<const uint8_t*>(&one) + 4);
    }
    const auto* p = static_cast<const uint8_t*>(record);
    bytes.insert(bytes.end(), p, p + size);
    return bytes;
}

} // namespace

TEST_F(DeviceTest, OpenCloseSignalsAndParameterGroup)
{
    IParameterManager* parameters = Singleton<IParameterManager>::getInstance();
    camera->openCode = QelCam_ErrOpenCamera;
    EXPECT_EQ(manager()->open(device), QelCam_ErrOpenCamera);
    EXPECT_TRUE(watcher->statuses().empty());
    camera->openCode = 0;

    ASSERT_EQ(manager()->open(device), 0);
    EXPECT_TRUE(manager()->isOpen(device));
    parameters->setParamterValue(device, "FocusStatus", "Run", false);
    EXPECT_EQ(parameters->getParameterValue(device, "FocusStatus").toString(), "Run");
    EXPECT_EQ(manager()->open(device), QelCam_ErrAlreadyOpen);

    ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
    manager()->close(device); // while grabbing: grab status 0 comes before status 0
    EXPECT_EQ(watcher->statuses(), std::vector<int>({1, 0}));
    EXPECT_EQ(watcher->grabStatuses(), std::vector<int>({1, 0}));
    EXPECT_FALSE(manager()->isGrabbing(device));
    EXPECT_FALSE(parameters->getParameterValue(device, "FocusStatus").isValid());

    // Stopping a Device that does not grab logs the stop failure; closing one that does not grab stops nothing and
    // logs no failure.
    EXPECT_EQ(manager()->stopGrab(device), -1);
    ASSERT_EQ(manager()->open(device), 0);
    manager()->close(device);
    const std::vector<QString> errors = watcher->errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Stop grab failure, the device isn`t grabbing"), 1);
}

TEST_F(DeviceTest, FramesReachTheGuiWithTheirOwnPixelsAndRecords)
{
    GeneralDisplayInfo general;
    general.decodeCount = 12;
    general.resultFlag = 1;
    DecodeDisplayInfo code;
    code.codeType = 27;
    code.corners[2] = {10.5f, 20.5f};
    std::strcpy(code.text, "https://example.test/42");
    ScriptedFrame frame;
    frame.width = 16;
    frame.height = 8;
    frame.fill = 0xA7;
    frame.chunks = {{1, std::vector<uint8_t>(16 * 8, 0xA7)},
                    {kGeneralInfoChunk, recordBytes(&general, sizeof(general), false)},
                    {kDecodeInfoChunk, recordBytes(&code, sizeof(code), true)}};
    ScriptedFrame colour = frame;
    colour.pixelFormat = 0x02180014; // RGB8 arrives blue first
    colour.chunks.clear();

    openAndGrab();
    // One at a time, so that none is dropped on the way; an incomplete frame is handed on too.
    for (const GrabStep& step : {GrabStep::frameAfter(kMs, frame), GrabStep::incompleteAfter(kMs, frame),
                                 GrabStep::frameAfter(kMs, frame), GrabStep::frameAfter(kMs, colour)}) {
        const std::size_t before = watcher->frames().size();
        camera->pushGrab(step);
        ASSERT_TRUE(watcher->waitForFrames(before + 1));
    }
    ASSERT_EQ(manager()->stopGrab(device), 0);
    EXPECT_EQ(api.outstandingPayloads(), 0); // every frame went back to the camera

    const auto frames = watcher->frames();
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_TRUE(frames[0].image);
    EXPECT_EQ(frames[0].image->Width(), 16);
    EXPECT_EQ(frames[0].image->Height(), 8);
    EXPECT_EQ(frames[0].image->ImageData()[0], 0xA7); // read after the payload was given back
    EXPECT_EQ(frames[0].general.decodeCount, 12u);
    ASSERT_EQ(frames[0].decodes.size(), 1);
    EXPECT_EQ(decodeDisplayText(frames[0].decodes[0]), "https://example.test/42");
    EXPECT_FLOAT_EQ(frames[0].decodes[0].corners[2].y, 20.5f);
    ASSERT_TRUE(frames[3].image);
    EXPECT_EQ(frames[3].image->Channels(), 3);
    EXPECT_EQ(frames[3].general.decodeCount, 0u); // a frame without result chunks: empty records
    EXPECT_TRUE(frames[3].decodes.isEmpty());
}

// Three frames arrive while the GUI is busy with an earlier one: the oldest of them is given back unseen.
TEST_F(DeviceTest, TheQueueHoldsTwoFramesAndDropsTheOldest)
{
    openAndGrab();
    watcher->holdNextFrame();
    ScriptedFrame frame;
    frame.fill = 1;
    camera->pushGrab(GrabStep::frameAfter(kMs, frame));
    ASSERT_TRUE(watcher->waitUntilHolding());
    for (uint8_t fill : {2, 3, 4}) {
        frame.fill = fill;
        camera->pushGrab(GrabStep::frameAfter(kMs, frame));
    }
    ASSERT_TRUE(camera->waitForFramesTaken(4));
    watcher->resume();
    ASSERT_TRUE(watcher->waitForFrames(3));
    ASSERT_EQ(manager()->stopGrab(device), 0);

    std::vector<int> delivered;
    for (const auto& f : watcher->frames())
        delivered.push_back(f.image->ImageData()[0]);
    EXPECT_EQ(delivered, std::vector<int>({1, 3, 4}));
    EXPECT_EQ(api.outstandingPayloads(), 0);
}

// A close on another thread waits for a frame the process thread hands to the GUI thread (blocking-queued), while
// the GUI thread asks for a close too: the GUI thread takes the frame while it waits for its turn, and both end.
TEST_F(DeviceTest, CloseFromTheGuiWhileAnotherThreadClosesDuringADelivery)
{
    QObject gui;
    std::atomic<int> delivered{0};
    QObject::connect(
        manager(), &IDeviceManager::imageUpdateExxx, &gui,
        [&](Device*, QSharedPointer<QelImage>, GeneralDisplayInfo, QList<DecodeDisplayInfo>) { ++delivered; },
        Qt::BlockingQueuedConnection);
    openAndGrab();
    camera->pushGrab(GrabStep::frameAfter(kMs, ScriptedFrame()));
    // The watcher's direct slot runs first; the process thread then waits for this thread to take the frame.
    ASSERT_TRUE(watcher->waitForFrames(1));
    std::thread other([&] { manager()->close(device); });
    ASSERT_TRUE(qeltest::waitUntil([&] { return device->state() == Device::State::Closing; }, 20s));
    manager()->close(device);
    other.join();
    EXPECT_EQ(device->state(), Device::State::Closed);
    EXPECT_EQ(delivered.load(), 1);
}

// Frames whose width, height, padding and format claim more pixels than the bytes they brought (a stream leader
// from anyone on the reader's network can claim 65535 x 65535) never reach the GUI and are never read: the process
// thread drops them, says so, and counts them among the errors; the frames around them pass.
TEST_F(DeviceTest, FramesLargerThanTheirBytesAreDroppedAndCounted)
{
    ScriptedFrame whole;
    whole.width = 16;
    whole.height = 8;
    whole.fill = 0x3C;
    struct Case {
        const char* what;
        uint32_t width, height, pixelFormat, paddingX;
        int64_t bytes;
    };
    const Case cases[] = {
        {"Mono8, 65535 x 65535 over 128 bytes", 65535, 65535, 0x01080001, 0, 128},
        {"Mono8, one byte short", 16, 8, 0x01080001, 0, 127},
        {"Mono8, padded rows past the bytes", 16, 8, 0x01080001, 4, 128},
        {"RGB8 for the conversion, one row short", 16, 8, 0x02180014, 0, 16 * 7 * 3},
        {"Mono16 for the conversion, 65535 x 65535", 65535, 65535, 0x01100007, 0, 256},
    };
    openAndGrab();
    std::size_t expectedFrames = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedFrame unfit;
        unfit.width = c.width;
        unfit.height = c.height;
        unfit.pixelFormat = c.pixelFormat;
        unfit.paddingX = c.paddingX;
        unfit.bytes = c.bytes;
        camera->pushGrab(GrabStep::frameAfter(kMs, unfit));
        camera->pushGrab(GrabStep::frameAfter(kMs, whole));
        ASSERT_TRUE(watcher->waitForFrames(++expectedFrames));
    }
    expectErrorsOfTheRun(whole, std::size(cases), expectedFrames);
    ASSERT_EQ(manager()->stopGrab(device), 0);
    EXPECT_EQ(api.outstandingPayloads(), 0) << "the dropped frames went back to the camera";
    const auto frames = watcher->frames();
    ASSERT_EQ(frames.size(), std::size(cases) + 1) << "only the whole frames reach the GUI";
    for (const auto& frame : frames) {
        ASSERT_TRUE(frame.image);
        EXPECT_EQ(frame.image->Width(), 16);
        EXPECT_EQ(frame.image->ImageData()[16 * 8 - 1], 0x3C);
    }
    const auto errors = watcher->errors();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const QString& e) {
        return e.startsWith("Frame ") && e.contains("65535 x 65535 pixels of format 0x01080001 do not fit the 128 "
                                                    "bytes received (1 such frames so far)");
    })) << "the first is reported";
    // The next run counts its own errors, from 0.
    const std::size_t posts = watcher->posts().size();
    ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
    ASSERT_TRUE(watcher->waitForPosts(posts + 1));
    EXPECT_EQ(watcher->posts()[posts].value("Errors").toULongLong(), 0u);
}

// Frames whose image is empty, complete or incomplete (what stray stream packets from the reader's address become),
// are lost: they never reach the GUI nor take the place of a frame waiting for it, they go back to the camera, and
// they are said and counted among the errors.
TEST_F(DeviceTest, FramesWithAnEmptyImageAreDroppedAndCounted)
{
    ScriptedFrame whole;
    whole.width = 16;
    whole.height = 8;
    whole.fill = 0x3C;
    const struct {
        uint32_t width, height;
        bool incomplete;
    } cases[] = {{0, 0, false}, {0, 0, true}, {16, 0, true}, {0, 8, false}};
    openAndGrab();
    std::size_t expectedFrames = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ScriptedFrame empty;
        empty.width = c.width;
        empty.height = c.height;
        empty.bytes = 64;
        camera->pushGrab(c.incomplete ? GrabStep::incompleteAfter(kMs, empty) : GrabStep::frameAfter(kMs, empty));
        camera->pushGrab(GrabStep::frameAfter(kMs, whole));
        ASSERT_TRUE(watcher->waitForFrames(++expectedFrames));
    }
    expectErrorsOfTheRun(whole, std::size(cases), expectedFrames);
    ASSERT_EQ(manager()->stopGrab(device), 0);
    EXPECT_EQ(api.outstandingPayloads(), 0) << "the dropped frames went back to the camera";
    const auto frames = watcher->frames();
    ASSERT_EQ(frames.size(), std::size(cases) + 1) << "only the whole frames reach the GUI";
    for (const auto& frame : frames) {
        ASSERT_TRUE(frame.image);
        EXPECT_EQ(frame.image->Width(), 16);
    }
    const auto errors = watcher->errors();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const QString& e) {
        return e.startsWith("Frame ") && e.contains("its image is empty (0 x 0 pixels; 1 frames dropped so far)");
    })) << "the first is reported";
    // A run after closing and opening the reader again counts its own errors, from 0.
    manager()->close(device);
    const std::size_t posts = watcher->posts().size();
    openAndGrab();
    ASSERT_TRUE(watcher->waitForPosts(posts + 1));
    EXPECT_EQ(watcher->posts()[posts].value("Errors").toULongLong(), 0u);
}

TEST_F(DeviceTest, StatisticsFollowTheRateWindowAndArePostedAtMostEvery300ms)
{
    ScriptedFrame big;
    big.width = 1000;
    big.height = 1000;                     // Mono8: 1e6 bytes
    camera->pushFrames(9, 100 * kMs, big); // results at 100, 200, ... 900 ms
    openAndGrab();
    ASSERT_TRUE(camera->waitForGrabs(10));
    ASSERT_EQ(manager()->stopGrab(device), 0);

    const auto posts = watcher->posts();
    ASSERT_EQ(posts.size(), 4u) << "start, then the results at 100, 500 (400 ms later) and 900 ms";
    EXPECT_EQ(text(posts[0], "Acquisition Rate"), "0.00");
    EXPECT_EQ(posts[0].value("Image Number").toULongLong(), 0u);
    EXPECT_EQ(posts[1].value("Image Number").toULongLong(), 1u);
    EXPECT_EQ(posts[2].value("Image Number").toULongLong(), 5u);
    EXPECT_EQ(posts[3].value("Image Number").toULongLong(), 9u);
    EXPECT_EQ(text(posts[3], "Acquisition Rate"), "10.00");
    EXPECT_EQ(text(posts[3], "Bandwidth"), "80.00"); // 10 frames/s x 8e6 bits
    EXPECT_EQ(posts[3].value("Errors").toULongLong(), 0u);
    EXPECT_EQ(posts[3].value("IDevice").value<IDevice>(), device);
}

TEST_F(DeviceTest, ErrorsTimeoutsAndIncompleteFrames)
{
    ScriptedFrame unknownFormat;
    unknownFormat.pixelFormat = 0x01080003;
    camera->pushGrab(GrabStep::frameAfter(600 * kMs));       // 600 ms: rate 1/0.6, posted (first result)
    camera->pushGrab(GrabStep::timeout());                   // silent, not counted
    camera->pushGrab(GrabStep::error(QelCam_ErrGrabFailed)); // counted, logged
    camera->pushGrab(GrabStep::frameAfter(100 * kMs));       // 700 ms: rate 2/0.7
    camera->pushGrab(GrabStep::incompleteAfter(600 * kMs));  // 1300 ms: delivered, counted, no rate update; posted
    camera->pushGrab(GrabStep::frameAfter(400 * kMs, unknownFormat)); // 1700 ms: a rate, no bandwidth; posted
    openAndGrab();
    ASSERT_TRUE(camera->waitForGrabs(7));
    ASSERT_EQ(manager()->stopGrab(device), 0);

    const auto posts = watcher->posts();
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(text(posts[1], "Acquisition Rate"), "1.67");
    EXPECT_EQ(text(posts[2], "Acquisition Rate"), "2.86");
    EXPECT_EQ(posts[2].value("Image Number").toULongLong(), 4u);
    EXPECT_EQ(posts[2].value("Errors").toULongLong(), 1u);
    EXPECT_EQ(text(posts[3], "Bandwidth"), "0.00");
    EXPECT_NE(text(posts[3], "Acquisition Rate"), "0.00");
    const auto errors = watcher->errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Failed to get image, errorcode = 100100023"), errors.end());
}

TEST_F(DeviceTest, OnlyTimeoutsPostOnceAndARestartBeginsAnewOnTheSameThreads)
{
    openAndGrab();
    ASSERT_TRUE(camera->waitForGrabs(5));
    ASSERT_EQ(manager()->stopGrab(device), 0);
    ASSERT_EQ(watcher->posts().size(), 1u);

    const int threads = threadCount();
    camera->pushGrab(GrabStep::frameAfter(100 * kMs));
    ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
    ASSERT_TRUE(watcher->waitForFrames(1));
    EXPECT_EQ(threadCount(), threads);
    ASSERT_EQ(manager()->stopGrab(device), 0);
    const auto posts = watcher->posts();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[1].value("Image Number").toULongLong(), 0u); // the second run starts at zero
    EXPECT_EQ(posts[2].value("Image Number").toULongLong(), 1u);
}

// A hold sends its frames in a burst (three within 40 ms here) and then nothing until the next hold: the results
// that came after the burst's first post are posted once the grab comes back empty, so "Image Number" counts every
// frame of every hold.
TEST_F(DeviceTest, TheFramesOfEachHoldAreCountedWhole)
{
    const GrabStep quiet{QelCam_ErrGrabTimeout, {}, 1000 * kMs}; // the grab time-out after a hold
    for (int hold = 0; hold < 2; ++hold) {
        camera->pushGrab(GrabStep::frameAfter(100 * kMs));
        camera->pushGrab(GrabStep::frameAfter(20 * kMs));
        camera->pushGrab(GrabStep::frameAfter(20 * kMs));
        camera->pushGrab(quiet);
        camera->pushGrab(quiet); // a second quiet grab posts nothing new
    }
    openAndGrab();
    ASSERT_TRUE(camera->waitForGrabs(11));
    ASSERT_EQ(manager()->stopGrab(device), 0);

    std::vector<uint64_t> counts;
    for (const auto& post : watcher->posts())
        counts.push_back(post.value("Image Number").toULongLong());
    EXPECT_EQ(counts, std::vector<uint64_t>({0, 1, 3, 4, 6}))
        << "start, each hold's first frame, and the whole hold once it is over";
}

// In trigger mode the grab waits for a trigger as long as the camera's grab time-out (two minutes here): a stop
// ends that wait through the camera instead of waiting it out.
TEST_F(DeviceTest, AStopEndsAGrabWaitingForATrigger)
{
    api.grabWaitMs = 120000;
    openAndGrab();
    ASSERT_TRUE(qeltest::waitUntil([&] { return device->runningThreads() == 3; }, 20s));
    auto stopped = std::async(std::launch::async, [&] { return manager()->stopGrab(device); });
    ASSERT_EQ(stopped.wait_for(60s), std::future_status::ready) << "the stop waited for the grab's time-out";
    EXPECT_EQ(stopped.get(), 0);
    EXPECT_FALSE(manager()->isGrabbing(device));
    EXPECT_FALSE(camera->isGrabbing());
    EXPECT_TRUE(processUntil([&] { return watcher->grabStatuses() == std::vector<int>({1, 0}); }));
    EXPECT_FALSE(camera->overlappingCalls());
}

TEST_F(DeviceTest, AFailedStopLeavesTheDeviceGrabbingAndPaused)
{
    openAndGrab();
    camera->stopCode = QelCam_ErrOperationException;
    EXPECT_EQ(manager()->stopGrab(device), QelCam_ErrOperationException);
    EXPECT_TRUE(manager()->isGrabbing(device));
    const auto errors = watcher->errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Stop grab failure, ret = 100100010"), errors.end());

    camera->stopCode = 0;
    EXPECT_EQ(manager()->stopGrab(device), 0);
    EXPECT_FALSE(manager()->isGrabbing(device));
    EXPECT_EQ(watcher->grabStatuses(), std::vector<int>({1, 0}));
}

TEST_F(DeviceTest, StartFailureIsLoggedAndChangesNothing)
{
    ASSERT_EQ(manager()->open(device), 0);
    camera->startCode = QelCam_ErrStartGrab;
    EXPECT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), QelCam_ErrStartGrab);
    EXPECT_FALSE(manager()->isGrabbing(device));
    EXPECT_TRUE(watcher->grabStatuses().empty());
    const auto errors = watcher->errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Start grab failure, ret = 100100020"), errors.end());
}

TEST_F(DeviceTest, AnUnpluggedReaderIsReportedLostAndClosedWithoutAThreadLeft)
{
    camera->setEndlessFrames(true);
    openAndGrab();
    ASSERT_TRUE(watcher->waitForFrames(3));
    EXPECT_EQ(device->runningThreads(), 3);
    camera->online = false;
    ASSERT_TRUE(watcher->waitForStatus(2));
    ASSERT_TRUE(processUntil([&] { return device->runningThreads() == 0; }));
    EXPECT_EQ(device->state(), Device::State::Closed);
    EXPECT_FALSE(manager()->isGrabbing(device));
    EXPECT_EQ(watcher->statuses(), std::vector<int>({1, 2}));
    EXPECT_EQ(camera->closes(), 1);
    const auto errors = watcher->errors();
    const QString lost = QString::fromUtf8(camera->info.transport.gige.serialNumber) + "=>Camera is lost.";
    EXPECT_NE(std::find(errors.begin(), errors.end(), lost), errors.end());
    EXPECT_TRUE(manager()->isDeviceValid(device));
    camera->online = true;
    EXPECT_EQ(manager()->open(device), 0); // a new open period
}

// The thread that receives the frames stops and closes the Device itself; the frame being handed to it meanwhile
// must not block either side, whether the receiver is connected blocking-queued or takes the frames through a
// FrameHandOver, as the main window does.
TEST_F(DeviceTest, StopAndCloseOnTheReceivingThreadTakeTheFrameInFlight)
{
    camera->setEndlessFrames(true);
    for (bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "through a FrameHandOver" : "blocking-queued");
        int received = 0;
        std::atomic<int> emitted{0};
        QObject receiver; // lives on this thread, which runs no event loop while it waits in stop and close
        // Connected first, so it runs on the emitting thread before the blocking hand-over: once it has counted a
        // frame, that frame is committed to this thread.
        QObject::connect(
            manager(), &IDeviceManager::imageUpdateExxx, &receiver,
            [&](IDevice d) {
                if (d == device)
                    ++emitted;
            },
            Qt::DirectConnection);
        const auto receive = [&](IDevice d) {
            if (d == device)
                ++received;
        };
        std::unique_ptr<FrameHandOver> frames;
        if (handOver) {
            frames = std::make_unique<FrameHandOver>();
            QObject::connect(frames.get(), &FrameHandOver::frame, &receiver, receive);
        } else {
            QObject::connect(manager(), &IDeviceManager::imageUpdateExxx, &receiver, receive,
                             Qt::BlockingQueuedConnection);
        }
        auto inFlight = [&](int frame) { return qeltest::waitUntil([&] { return emitted == frame; }, 20s); };
        openAndGrab();
        ASSERT_TRUE(inFlight(1));
        EXPECT_EQ(manager()->stopGrab(device), 0);
        EXPECT_EQ(received, 1);
        ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
        ASSERT_TRUE(inFlight(2));
        manager()->close(device);
        EXPECT_EQ(received, 2);
    }
}

// The hand-over on its own, fed by threads of the test as the Devices' process threads would.
TEST(FrameHandOver, PassesFramesOnItsThreadWhileTheirThreadWaitsAndLetsItGoWhenDestroyed)
{
    Device* const from = reinterpret_cast<Device*>(0x1); // compared only
    QObject receiver;
    std::atomic<bool> emitterReturned{false};
    std::vector<QByteArray> texts;
    bool emitterWaitedMeanwhile = true;
    const auto take = [&](IDevice d, QSharedPointer<QelImage>, GeneralDisplayInfo g, QList<DecodeDisplayInfo> codes) {
        EXPECT_EQ(d, from);
        EXPECT_EQ(QThread::currentThread(), receiver.thread());
        texts.push_back(codes.value(0).text);
        emitterWaitedMeanwhile = emitterWaitedMeanwhile && !emitterReturned;
        EXPECT_EQ(g.okCount, uint32_t(texts.size()));
    };
    const auto frame = [&](const char* text) {
        GeneralDisplayInfo general{};
        general.okCount = uint32_t(texts.size()) + 1;
        DecodeDisplayInfo code{};
        qstrcpy(code.text, text);
        emit manager()->imageUpdateExxx(from, {}, general, {code});
    };
    auto frames = std::make_unique<FrameHandOver>();
    QObject::connect(frames.get(), &FrameHandOver::frame, &receiver, take);

    // On the hand-over's own thread: at once.
    frame("same thread");
    ASSERT_EQ(texts.size(), 1u);

    // From another thread: taken here, the thread waiting until the receivers returned.
    std::thread process([&] {
        frame("process thread");
        emitterReturned = true;
    });
    ASSERT_TRUE(processUntil([&] { return texts.size() == 2; }));
    process.join();
    EXPECT_TRUE(emitterWaitedMeanwhile);
    EXPECT_EQ(texts.back(), "process thread");

    // Destroyed while a thread hands it a frame: the thread goes on, nothing is passed on. Connected before the
    // new hand-over, the promise is kept on the emitting thread just before the hand-over takes the frame.
    frames.reset();
    std::promise<void> handing;
    QObject::connect(
        manager(), &IDeviceManager::imageUpdateExxx, &receiver, [&] { handing.set_value(); }, Qt::DirectConnection);
    frames = std::make_unique<FrameHandOver>();
    QObject::connect(frames.get(), &FrameHandOver::frame, &receiver, take);
    std::thread late([&] { frame("late"); });
    ASSERT_EQ(handing.get_future().wait_for(20s), std::future_status::ready);
    frames.reset(); // this thread took no event meanwhile: the frame is still waiting, or not yet handed
    late.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(texts.size(), 2u);
}

// A user close and the loss of the reader at the same moment: one close sequence, no crash, nothing left.
TEST_F(DeviceTest, UserCloseRacingTheLoss)
{
    for (int round = 0; round < 20; ++round) {
        camera->online = true;
        camera->setEndlessFrames(true);
        openAndGrab();
        ASSERT_TRUE(camera->waitForGrabs(camera->grabs() + 2));
        std::thread unplug([&] { camera->online = false; });
        manager()->close(device);
        unplug.join();
        ASSERT_TRUE(processUntil([&] { return device->runningThreads() == 0; }));
        EXPECT_EQ(device->state(), Device::State::Closed);
        EXPECT_FALSE(camera->isOpen());
        EXPECT_FALSE(manager()->isGrabbing(device));
        EXPECT_FALSE(camera->overlappingCalls());
        const auto s = watcher->statuses();
        EXPECT_TRUE(s.back() == 0 || s.back() == 2) << round;
    }
}

// A user's stop of the grab and the loss of the reader at the same moment: the stop answers, the loss closes the
// reader, and nothing is left. Both may ask the camera to stop at once; the camera API answers such stops one after
// the other itself.
TEST_F(DeviceTest, UserStopRacingTheLoss)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        camera->online = true;
        camera->setEndlessFrames(true);
        openAndGrab();
        ASSERT_TRUE(camera->waitForGrabs(camera->grabs() + 2));
        const std::size_t statuses = watcher->statuses().size();
        std::thread unplug([&] { camera->online = false; });
        auto stopped = std::async(std::launch::async, [&] { return manager()->stopGrab(device); });
        unplug.join();
        ASSERT_TRUE(processUntil([&] { return stopped.wait_for(0s) == std::future_status::ready; }));
        stopped.get();
        ASSERT_TRUE(processUntil([&] {
            const auto s = watcher->statuses();
            return std::find(s.begin() + std::ptrdiff_t(statuses), s.end(), 2) != s.end();
        })) << "the loss is reported";
        ASSERT_TRUE(processUntil([&] { return device->runningThreads() == 0; }));
        EXPECT_EQ(device->state(), Device::State::Closed);
        EXPECT_FALSE(camera->isOpen());
        EXPECT_FALSE(manager()->isGrabbing(device));
        const auto grabStatuses = watcher->grabStatuses();
        ASSERT_FALSE(grabStatuses.empty());
        EXPECT_EQ(grabStatuses.back(), 0);
    }
}

// At process exit the manager closes what is still open, its threads included, while everything they use exists.
TEST(DeviceExit, OpenDevicesAreClosedWhenTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static ScriptedCameraApi* api = new ScriptedCameraApi;
            static ScriptedCamera* camera = &api->addCamera(gigeRecord("EXIT-1", "10.1.4.1"));
            std::atexit([] { std::fprintf(stderr, "camera open at the end: %d\n", camera->isOpen() ? 1 : 0); });
            Device* device = manager()->discoveryDevices(QelCam_TLType_Gige).value(0);
            camera->setEndlessFrames(true);
            manager()->open(device);
            manager()->startGrab(device, QelCam_GrabStrategy_OneByOne);
            camera->waitForGrabs(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "camera open at the end: 0");
}
