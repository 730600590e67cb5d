// Acquisition through the mock producer: buffer counts and announcement failures, the start and stop sequences,
// the three grab strategies, the image results, images with chunks, and images that outlive their acquisition.
#include "ConsumerFixture.h"

#include <qeltest/ChildProcess.h>

#include <future>
#include <thread>

namespace consumertest {
namespace {

using namespace std::chrono_literals;
// Serves both as an endless frame count for StartGrab and as a GetImage timeout that does not run
// out. The start sequence test looks for it in the call log as 0xffffffffffffffff.
constexpr uint64_t kForever = ~0ull;

// Adds the producer's buffer counts to the camera fixture. Most tests here follow ownership
// through them: with the default of 8 buffers, a queued count of 7 means that one buffer is held
// by an image.
class GrabTest : public CameraFixture {
protected:
    // A 16 x 8 camera makes a frame of 128 bytes, the size that the pixel and bounds checks in
    // these tests are worked out from. The transport type is a parameter because the CoaXPress
    // test needs it to agree with its device.
    void open(Json::Value dev = device("d", "S1", "U3V", 16, 8), const std::string& tlType = "U3V")
    {
        make("P.cti", script(tlType, {dev}), true);
    }
    uint64_t announced() { return mock->state()["announced"].asUInt64(); }
    uint64_t queued() { return mock->state()["input"].asUInt64(); }
    // Waits until the producer's input pool holds n buffers (the grab worker gave the others back).
    bool waitQueued(uint64_t n)
    {
        // Polls for up to ten seconds because the worker returns buffers on its own thread. The
        // count must match exactly, so call this when no further frame is on its way.
        return qeltest::waitUntil([&] { return queued() == n; }, 10s);
    }
};

TEST_F(GrabTest, BufferCounts)
{
    // A request of 0 leaves the choice to the camera object, which takes 8 or the producer's
    // minimum, whichever is larger: 3 gives 8 and 12 gives 12. An explicit request wins even below
    // the minimum, so 5 with a minimum of 12 announces 5.
    const struct {
        uint64_t requested;
        uint64_t minimum;
        uint64_t announced;
    } cases[] = {{0, 3, 8}, {0, 12, 12}, {5, 12, 5}, {1, 1, 1}};
    for (const auto& c : cases) {
        Json::Value dev = device("d", "S1");
        dev["announceMin"] = static_cast<Json::UInt64>(c.minimum);
        open(dev);
        camera->SetBufferCount(c.requested);
        // The getter repeats the request, so after a request of 0 it returns 0 and not the number
        // announced.
        EXPECT_EQ(camera->GetBufferCount(), c.requested);
        ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
        EXPECT_EQ(announced(), c.announced) << c.requested << "/" << c.minimum;
        EXPECT_EQ(queued(), c.announced);
        EXPECT_EQ(mock->state()["bufferSizes"][0].asUInt64(), 16u * 8u) << "payload size";
        close();
    }
}

TEST_F(GrabTest, AnnouncementFailures)
{
    open();
    camera->SetBufferCount(4);
    // The third announcement fails, once. Two buffers remain, which also shows that announcing
    // stops at the first failure: a fourth attempt would have succeeded and made the count 3.
    mock->addFault("DSAnnounceBuffer", GenTL::GC_ERR_IO, 3, 1);
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    EXPECT_EQ(announced(), 2u) << "the acquisition runs with the buffers announced before";
    // A second start during an acquisition is refused with -1 and must leave the running one
    // alone, hence the checks of the count and of the running state.
    EXPECT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), -1);
    EXPECT_EQ(announced(), 2u);
    EXPECT_TRUE(mock->state()["running"].asBool());
    camera->StopGrab();
    EXPECT_EQ(announced(), 0u);
    // Now the very first announcement fails. With no buffer at all an acquisition cannot run, so
    // this start returns -8 instead of carrying on with fewer.
    mock->addFault("DSAnnounceBuffer", GenTL::GC_ERR_IO, 0, 1);
    EXPECT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), -8);
    EXPECT_EQ(announced(), 0u);
    EXPECT_FALSE(camera->IsGrabbing());
}

TEST_F(GrabTest, StartFailuresLeaveNothingAnnounced)
{
    // The cases fail at successively later stages of the start, each with its own result. The
    // later the failure, the more has to be undone, yet every case must end with no buffer
    // announced and the camera not grabbing.
    const struct {
        const char* what;
        const char* failing;
        bool noDescription;
        uint32_t payload;
        int32_t result;
    } cases[] = {{"no remote description", nullptr, true, 128, -5},
                 {"payload size 0", nullptr, false, 0, -6},
                 {"event registration", "GCRegisterEvent", false, 128, -9},
                 {"stream start", "DSStartAcquisition", false, 128, -10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value dev = device("d", "S1");
        if (c.noDescription)
            dev["xml"] = "";
        dev["registers"]["0x10C"] = mockcti::hexLE32(c.payload);
        open(dev);
        if (c.failing)
            mock->addFault(c.failing, GenTL::GC_ERR_IO);
        // The log is cleared after opening so that the order check sees calls of the failed start
        // alone.
        mock->clearLog();
        EXPECT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), c.result);
        EXPECT_FALSE(camera->IsGrabbing());
        EXPECT_EQ(announced(), 0u) << "every announced buffer revoked";
        const auto calls = mock->calls();
        // A start that fails before announcing has nothing to revoke, so the order is checked only
        // where a revoke took place.
        if (countCalls(calls, "DSRevokeBuffer") > 0) {
            EXPECT_LT(firstCall(calls, "DSFlushQueue(1)"), firstCall(calls, "DSRevokeBuffer"))
                << "queued buffers leave the queues before they are revoked";
        }
        close();
    }
    // A closed camera is refused with -2 before any of the failures above can come into play.
    open();
    camera->Close();
    EXPECT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), -2);
}

TEST_F(GrabTest, StartAndStopSequences)
{
    open();
    mock->clearLog();
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    auto calls = mock->calls();
    // The arguments are 0 for the flags and the endless count. The stream has to be ready before
    // the camera sends, otherwise the first frame could arrive with no acquisition to take it; the
    // write to 0x114 that starts the camera therefore comes last.
    const size_t streamStart = firstCall(calls, "DSStartAcquisition(0, 0xffffffffffffffff)");
    const size_t locked = firstCall(calls, "GCWritePort(remote:d, 0x110, 01000000)");
    const size_t cameraStart = firstCall(calls, "GCWritePort(remote:d, 0x114, 01000000)");
    EXPECT_LT(firstCall(calls, "GCRegisterEvent(stream:d, 1)"), streamStart);
    EXPECT_LT(streamStart, locked) << "the stream runs before the parameters are locked";
    EXPECT_LT(locked, cameraStart);
    EXPECT_LT(cameraStart, calls.size());

    mock->clearLog();
    EXPECT_EQ(camera->StopGrab(), 0);
    calls = mock->calls();
    // EventKill comes first because it ends waits in progress. The camera is stopped before its
    // parameters are unlocked and before the stream stops. In GenTL, flush 0 moves the input pool
    // to the output queue and flush 1 discards that queue, so no buffer is queued any more when
    // the revokes begin.
    const std::vector<std::string> order = {"EventKill(stream:d, 1)",
                                            "GCWritePort(remote:d, 0x118, 01000000)",
                                            "GCWritePort(remote:d, 0x110, 00000000)",
                                            "DSStopAcquisition(0)",
                                            "GCUnregisterEvent(stream:d, 1)",
                                            "DSFlushQueue(0)",
                                            "DSFlushQueue(1)",
                                            "DSRevokeBuffer"};
    // A missing call has the position calls.size() and fails as the left side of its pair. The
    // last entry is never a left side; the count of 8 revokes below covers it.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_LT(firstCall(calls, order[i]), firstCall(calls, order[i + 1])) << order[i] << " / " << order[i + 1];
    EXPECT_EQ(countCalls(calls, "GCWritePort(remote:d, 0x118"), 2u) << "the camera is stopped twice";
    EXPECT_EQ(countCalls(calls, "DSRevokeBuffer"), 8u);
    // Stopping when nothing runs succeeds, so callers need not check first.
    EXPECT_EQ(camera->StopGrab(), 0);
}

TEST_F(GrabTest, OneByOneHandsOutEachFrameWithItsAttributes)
{
    open();
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    // A non-null start value shows that a failed GetImage overwrites the caller's pointer with
    // null and does not leave an old one in place.
    IImage* image = reinterpret_cast<IImage*>(1);
    EXPECT_EQ(camera->GetImage(&image, 0), -11);
    EXPECT_EQ(image, nullptr);
    // 13 pixels and 3 bytes of padding a row: the 128 bytes of the buffer hold the rows as laid out.
    Json::Value f = frame(13, 8);
    f["bytes"] = 128;
    f["ramp"] = true;
    f["frameId"] = 41;
    f["timestamp"] = 123456;
    f["offsetX"] = 2;
    f["paddingX"] = 3;
    f["missing"] = 4;
    deliver(f);
    ASSERT_EQ(camera->GetImage(&image, 5000), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsComplete());
    EXPECT_EQ(image->GetFrameId(), 41u);
    EXPECT_EQ(image->GetTimestamp(), 123456u);
    EXPECT_EQ(image->GetWidth(), 13u);
    EXPECT_EQ(image->GetHeight(), 8u);
    EXPECT_EQ(image->GetPixelFormat(), 0x01080001u);
    EXPECT_EQ(image->GetOffsetX(), 2u);
    EXPECT_EQ(image->GetPaddingX(), 3u);
    EXPECT_EQ(image->GetMissingPackets(), 4u);
    EXPECT_EQ(image->GetBufferSize(), 128u);
    EXPECT_EQ(image->GetPayloadType(), 1u);
    EXPECT_EQ(image->GetDisplayChannels(), 1u);
    EXPECT_EQ(image->GetDisplayLineSize(), 13u);
    // With the ramp each byte holds its own index. Byte 77 is row 4, column 13 at 16 bytes a row,
    // the first padding byte of that row, so the padding is still there in the image's data.
    EXPECT_EQ(static_cast<uint8_t*>(image->GetBase())[77], 77);
    EXPECT_EQ(image->GetDisplayData(), image->GetBase()) << "Mono8 is shown as it is";
    image->SetUserData(image);
    EXPECT_EQ(image->GetUserData(), image);
    // The image keeps its buffer out of the pool while the caller holds it, which leaves 7 of 8.
    // An image that is never released thus costs the stream a buffer.
    EXPECT_EQ(queued(), 7u);
    image->Release();
    EXPECT_EQ(queued(), 8u) << "the release queues the buffer again";
}

TEST_F(GrabTest, WaitResults)
{
    // Maps the producer's error codes from the event wait to the results of GetImage. The codes
    // with a meaning of their own get separate results; GC_ERR_IO shows the general failure, -10,
    // the same value a failed stream start gives.
    const struct {
        int code;
        int32_t result;
    } cases[] = {{GenTL::GC_ERR_TIMEOUT, -11},
                 {GenTL::GC_ERR_ABORT, -12},
                 {GenTL::GC_ERR_BUFFER_TOO_SMALL, -13},
                 {GenTL::GC_ERR_PARSING_CHUNK_DATA, -14},
                 {GenTL::GC_ERR_RESOURCE_EXHAUSTED, -15},
                 {GenTL::GC_ERR_IO, -10}};
    open();
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    for (const auto& c : cases) {
        // Each fault strikes a single call, so the acquisition survives it and the next case
        // starts from a working wait.
        mock->addFault("EventGetData", c.code, 0, 1);
        IImage* image = nullptr;
        EXPECT_EQ(camera->GetImage(&image, 1000), c.result) << c.code;
        EXPECT_EQ(image, nullptr);
    }
    EXPECT_EQ(camera->GetImage(nullptr, 0), -1);
    camera->StopGrab();
    IImage* image = nullptr;
    EXPECT_EQ(camera->GetImage(&image, 0), -1) << "not grabbing";
}

// Images that cannot be filled completely still come with what was read; each is released by the caller.
TEST_F(GrabTest, ImageFillResults)
{
    const struct {
        const char* what;
        const char* setting; // frame setting, or a buffer information command that fails
        int failingCommand;
        int32_t result;
    } cases[] = {{"incomplete", "incomplete", -1, -23},
                 {"no base address", "nullBase", -1, -24},
                 {"width unreadable", nullptr, 10, -22},
                 {"image offset unreadable", nullptr, 18, -22}};
    open();
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value f = frame(16, 8);
        if (c.setting)
            f[c.setting] = true;
        // The request is written out by hand because the fault must hit one particular
        // DSGetBufferInfo command, given in arg, and leave the other attribute reads working. With
        // a count of 1 it is used up by this frame.
        if (c.failingCommand >= 0) {
            Json::Value fault;
            fault["fn"] = "DSGetBufferInfo";
            fault["arg"] = c.failingCommand;
            fault["count"] = 1;
            Json::Value req;
            req["cmd"] = "faults";
            req["faults"].append(fault);
            mock->request(req);
        }
        deliver(f);
        IImage* image = nullptr;
        EXPECT_EQ(camera->GetImage(&image, 5000), c.result);
        // Unlike a failed wait, these negative results come with an image. The caller must release
        // it in spite of the error, or its buffer stays out of the pool; the count of 8 after the
        // release confirms its return.
        ASSERT_NE(image, nullptr);
        if (c.result == -23) {
            EXPECT_FALSE(image->IsComplete());
            EXPECT_EQ(image->GetWidth(), 16u) << "the attributes are read all the same";
            EXPECT_EQ(image->GetDisplayData(), nullptr);
        }
        image->Release();
        EXPECT_EQ(queued(), 8u);
    }
}

TEST_F(GrabTest, ChunksWithinTheBufferAreListed)
{
    open();
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    Json::Value f = frame(16, 8);
    f["ramp"] = true;
    f["imageOffset"] = 8;
    // Each row is id, offset and length within the 128-byte buffer. The first ends at 64 and the
    // second at exactly 128, so both are listed. The third ends at 129, one byte too far, and the
    // fourth starts before the buffer.
    const int chunks[][3] = {{0x1, 0, 64}, {0xA000001, 64, 64}, {0xA000002, 100, 29}, {0xA000003, -1, 4}};
    for (const auto& c : chunks) {
        Json::Value chunk;
        chunk["id"] = c[0];
        chunk["offset"] = c[1];
        chunk["length"] = c[2];
        f["chunks"].append(chunk);
    }
    deliver(f);
    IImage* image = nullptr;
    ASSERT_EQ(camera->GetImage(&image, 5000), 0);
    EXPECT_EQ(image->GetImageOffset(), 0u) << "a buffer with chunk data has its image at the start";
    const std::vector<IChunk*> list = image->GetChunkList();
    ASSERT_EQ(list.size(), 2u) << "chunks reaching beyond the buffer are left out";
    EXPECT_EQ(list[1]->GetId(), 0xA000001u);
    EXPECT_EQ(list[1]->GetLength(), 64u);
    // A chunk's data points into the image's own buffer and is no copy, so it must not be used
    // after the image is released.
    EXPECT_EQ(list[1]->GetData(), static_cast<uint8_t*>(image->GetBase()) + 64);
    EXPECT_EQ(*static_cast<uint8_t*>(list[1]->GetData()), 64);
    image->Release();
}

// A frame whose pixels, as its width, height, padding and format lay them out from its offset, would not fit the
// bytes it filled is never handed out: its buffer goes back to the stream at once, the wait answers -26 ("Image data
// out of bounds"), complete or not. A chunk payload whose width the camera never told lays nothing out and comes
// without display data.
TEST_F(GrabTest, FramesWhosePixelsDoNotFitTheBytesReceivedAreDropped)
{
    open();
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    // The bytes needed are the offset plus the padded rows, at one byte a pixel. Offset 100 with 8
    // x 8 pixels reaches 164, past 128. A padding of 1 makes 16-pixel rows need 17 bytes and
    // overrun 128, while 15-pixel rows need 16 and fit exactly. The bounds check outranks
    // incompleteness: the oversized incomplete frame gives -26, the fitting one -23.
    const struct {
        const char* what;
        uint64_t width, height, sizeFilled, imageOffset, payloadType, paddingX;
        bool incomplete;
        int32_t result;
    } cases[] = {{"whole frame", 16, 8, 128, 0, 1, 0, false, 0},
                 {"short frame", 16, 8, 100, 0, 1, 0, false, -26},
                 {"offset beyond the bytes", 8, 8, 128, 100, 1, 0, false, -26},
                 {"larger than the buffer", 64, 64, 128, 0, 1, 0, false, -26},
                 {"a leader's 65535 x 65535", 65535, 65535, 128, 0, 1, 0, false, -26},
                 {"the same, marked incomplete", 65535, 65535, 128, 0, 1, 0, true, -26},
                 {"padding that reaches past the bytes", 16, 8, 128, 0, 1, 1, false, -26},
                 {"padded rows that fit", 15, 8, 128, 0, 1, 1, false, 0},
                 {"incomplete but within its bytes", 16, 8, 128, 0, 1, 0, true, -23},
                 {"chunk payload without a width", 0xFFFFFFFF, 64, 128, 0, 4, 0, false, -25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame starts without a geometry and each claim is then set separately. The bytes
        // really sent stay at 128, so only the description of the frame varies between the cases.
        Json::Value f = frame(0, 0);
        f["bytes"] = 128;
        f["width"] = static_cast<Json::UInt64>(c.width);
        f["height"] = static_cast<Json::UInt64>(c.height);
        f["sizeFilled"] = static_cast<Json::UInt64>(c.sizeFilled);
        f["imageOffset"] = static_cast<Json::UInt64>(c.imageOffset);
        f["payloadType"] = static_cast<Json::UInt64>(c.payloadType);
        f["paddingX"] = static_cast<Json::UInt64>(c.paddingX);
        if (c.incomplete)
            f["incomplete"] = true;
        deliver(f);
        IImage* image = nullptr;
        EXPECT_EQ(camera->GetImage(&image, 5000), c.result);
        if (c.result == -26) {
            EXPECT_EQ(image, nullptr);
            // No image exists that the caller could release, so the buffer has to be returned by
            // GetImage itself; otherwise each bad frame would drain the pool by one.
            EXPECT_TRUE(waitQueued(8)) << "the buffer went back to the stream";
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetDisplayData() != nullptr, c.result == 0);
        image->Release();
    }
}

TEST_F(GrabTest, CoaXPressHeightAndPayloadFromTheStream)
{
    Json::Value dev = device("d", "S1", "CXP", 16, 8);
    // The camera's own payload size is set to a misleading 999. The buffer size of 16384 can then
    // only have come from the PayloadSize of the stream's description.
    dev["registers"]["0x10C"] = mockcti::hexLE32(999);
    dev["streamXml"] = mockcti::describe(
        "<IntReg Name=\"PayloadSize\"><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode>"
        "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>"
        "<IntReg Name=\"BufferHeight\"><Address>0x4</Address><Length>4</Length><AccessMode>RO</AccessMode>"
        "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>");
    dev["streamRegisters"]["0x0"] = mockcti::hexLE32(16 * 1024);
    dev["streamRegisters"]["0x4"] = mockcti::hexLE32(1024);
    open(dev, "CXP");
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    EXPECT_EQ(mock->state()["bufferSizes"][0].asUInt64(), 16u * 1024u) << "the stream's payload size first";
    // The frame fills the buffer of the stream's height.
    Json::Value f = frame(16, 0);
    f["bytes"] = 16 * 1024;
    deliver(f);
    IImage* image = nullptr;
    ASSERT_EQ(camera->GetImage(&image, 5000), 0);
    EXPECT_EQ(image->GetHeight(), 1024u);
    image->Release();
}

TEST_F(GrabTest, LatestKeepsTheNewestFrame)
{
    open();
    ASSERT_EQ(camera->StartGrab(GrabStrategy_Latest, kForever), 0);
    IImage* image = nullptr;
    // With this strategy GetImage takes from a slot that the worker fills, and a timeout of 0
    // looks at the slot without waiting.
    EXPECT_EQ(camera->GetImage(&image, 0), -11) << "nothing kept yet";
    for (int id = 1; id <= 3; ++id) {
        Json::Value f = frame(16, 8);
        f["frameId"] = id;
        deliver(f);
    }
    // The worker keeps one image and gives every older one back.
    ASSERT_TRUE(waitQueued(7));
    // Seven queued buffers mean that two of the three frames have been given back. Fetching
    // earlier could return frame 1 or 2, as the worker runs on its own thread.
    ASSERT_EQ(camera->GetImage(&image, 5000), 0);
    EXPECT_EQ(image->GetFrameId(), 3u);
    image->Release();
    EXPECT_EQ(camera->GetImage(&image, 20), -11) << "the slot was emptied by the first call";
    EXPECT_EQ(image, nullptr);
}

TEST_F(GrabTest, UpcomingDropsTheKeptFrame)
{
    open();
    ASSERT_EQ(camera->StartGrab(GrabStrategy_Upcoming, kForever), 0);
    Json::Value f = frame(16, 8);
    for (int id = 1; id <= 2; ++id) {
        f["frameId"] = id;
        deliver(f);
    }
    // Frame 1 is back in the pool once frame 2 is kept.
    ASSERT_TRUE(waitQueued(7));
    // GetImage has to run on a second thread because it blocks until a frame arrives that came
    // after the call, and this thread must deliver that frame.
    auto waiting = std::async(std::launch::async, [&] {
        IImage* image = nullptr;
        const int32_t result = camera->GetImage(&image, 10000);
        // The id is read before the release, since the image must not be touched afterwards.
        const uint64_t id = image ? image->GetFrameId() : 0;
        if (image)
            image->Release();
        return std::make_pair(result, id);
    });
    // Frame 2 goes back to the stream as the call begins; only then does frame 3 come.
    ASSERT_TRUE(waitQueued(8));
    // The return of frame 2 is the sign that the call has begun. Delivered any sooner, frame 3
    // could become the kept frame itself and be dropped, and the call would wait out its ten
    // seconds.
    f["frameId"] = 3;
    deliver(f);
    const auto [result, id] = waiting.get();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(id, 3u);
}

TEST_F(GrabTest, StopEndsWaitsInProgress)
{
    for (int strategy : {GrabStrategy_OneByOne, GrabStrategy_Latest, GrabStrategy_Upcoming}) {
        SCOPED_TRACE(strategy);
        open();
        ASSERT_EQ(camera->StartGrab(strategy, kForever), 0);
        // Three waits without a time limit share the camera, so one that StopGrab failed to wake
        // would hang the test and could not pass as a timeout.
        std::vector<std::future<int32_t>> waits;
        for (int i = 0; i < 3; ++i)
            waits.push_back(std::async(std::launch::async, [&] {
                IImage* image = nullptr;
                const int32_t result = camera->GetImage(&image, kForever);
                if (image)
                    image->Release();
                return result;
            }));
        EXPECT_EQ(camera->StopGrab(), 0);
        for (auto& w : waits) {
            const int32_t result = w.get();
            // StopGrab races the threads, so several results are right. A wait under way is
            // aborted with -12, while a call that comes after the stop finds no acquisition and
            // gets -1.
            EXPECT_TRUE(result == -12 || result == -2 || result == -1) << result;
        }
        EXPECT_FALSE(camera->IsGrabbing());
        // By now every future has been collected, so no thread still uses the camera when it is
        // closed for the next strategy.
        close();
    }
}

// An image stays readable after its acquisition stopped and after its camera is gone; its release then reaches
// no producer.
TEST_F(GrabTest, ImagesOutliveTheirAcquisitionAndCamera)
{
    open();
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    Json::Value f = frame(16, 8, 0x3C);
    deliver(f);
    IImage* image = nullptr;
    ASSERT_EQ(camera->GetImage(&image, 5000), 0);
    ASSERT_EQ(camera->StopGrab(), 0);
    // Cleared after the stop, so that the final count covers just the closing of the camera and
    // the release of the image.
    mock->clearLog();
    camera->Close();
    camera->Release();
    // The reference has been given up, so the fixture's pointer is reset to keep later code from
    // using it.
    camera = nullptr;
    const auto* pixels = static_cast<const uint8_t*>(image->GetBase());
    EXPECT_EQ(pixels[0], 0x3C);
    EXPECT_EQ(pixels[127], 0x3C);
    // The display data can still be had although the camera object has been released, so the image
    // must carry what it needs for it.
    EXPECT_NE(image->GetDisplayData(), nullptr);
    image->Release();
    // During an acquisition the release would queue the buffer again. Here the stream it belonged
    // to is gone, so a DSQueueBuffer call would go to a handle that is no longer valid.
    EXPECT_EQ(countCalls(mock->calls(), "DSQueueBuffer"), 0u);
}

// A buffer the producer refuses to give back stays its memory: the acquisition's block is not freed.
TEST_F(GrabTest, RefusedRevokeKeepsTheMemory)
{
    open();
    camera->SetBufferCount(2);
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    // Of the two revokes one is refused, once, so one buffer stays announced. StopGrab still
    // reports success, because the acquisition itself has ended.
    mock->addFault("DSRevokeBuffer", GenTL::GC_ERR_BUSY, 0, 1);
    ASSERT_EQ(camera->StopGrab(), 0);
    EXPECT_EQ(announced(), 1u);
    // The producer may still write into the buffer it kept.
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    // Three frames are as many as the buffer left behind plus the two announced by the new start.
    // The mock fills them without an image being fetched; had the first acquisition's block been
    // freed, a write to the old buffer would land in freed memory.
    Json::Value all;
    all["cmd"] = "frame";
    all["count"] = 3;
    all["fill"] = 1;
    mock->request(all);
    camera->StopGrab();
}

} // namespace
} // namespace consumertest
