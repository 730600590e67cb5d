// 3D grabbing over the mock producer scripted as a line-profile camera and as a structured-light camera: start
// types and their switches, batch size and depth accuracy, single contour and image frames, batches assembled by
// the worker threads, and the running-status waits.

#include "CameraNode.h"
#include "Lp3dMockScript.h"
#include "MockFixture.h"

namespace sdkobjects {
namespace {

class Grab3D : public MockObjects {
protected:
    // An ASSERT in here ends only this helper, not the calling test, which would go on with a
    // camera that failed to open.
    void Open3D(const std::string& model = "LxL3D-100", bool linked = false)
    {
        Make(script("U3V", {Camera3D(model, linked)}));
        ASSERT_TRUE(camera->IsThreeD());
        ASSERT_EQ(camera->Open3D(), 0);
        // The pause counts instead of sleeping, so a status wait that runs to its end costs no
        // real time and its length can be checked as a number.
        camera->SetStatusPollPause([this] { ++pauses; });
    }
    std::vector<uint32_t> Switches() const
    {
        return {ReadRegister(kExtraction), ReadRegister(kImage), ReadRegister(kCalibration), ReadRegister(kBatch)};
    }
    std::atomic<int> pauses{0};
};

TEST_F(Grab3D, StartTypesSetTheirSwitches)
{
    Open3D();
    const struct {
        int32_t type;
        int32_t code;
        std::vector<uint32_t> switches;
    } cases[] = {
        {1, 0, {1, 1, 0, 0}},
        {2, 0, {1, 0, 1, 0}},
        {0, 100100002, {7, 7, 7, 7}},
        {4, 100100002, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // 7 is neither on nor off, so a refused start is seen to leave all four switches alone,
        // while an accepted one must write the zeros as well as the ones.
        for (uint64_t r : {kExtraction, kImage, kCalibration, kBatch})
            WriteRegister(r, 7);
        EXPECT_EQ(camera->StartGrab3D(c.type), c.code);
        EXPECT_EQ(Switches(), c.switches);
        EXPECT_EQ(camera->GetGrabType(), c.code ? 0 : c.type);
        if (c.code == 0) {
            EXPECT_EQ(camera->StartGrab3D(c.type), 100100022);
            EXPECT_EQ(camera->StopGrab3D(), 0);
            EXPECT_EQ(camera->GetGrabType(), 0);
        }
    }
    // A batch needs its whole geometry: no lines per frame, no start.
    WriteRegister(kLineCount, 200);
    // 200 lines and 2 points per line are set, but 0 lines per frame refuses type 3 with 100100010
    // and leaves no grab running.
    WriteRegister(kBatchNumber, 0);
    WriteRegister(kOutline, 2);
    EXPECT_EQ(camera->StartGrab3D(3), 100100010);
    EXPECT_FALSE(camera->IsGrabbing());
    EXPECT_EQ(camera->Close3D(), 0);
    // A closed 3D camera answers 100100016, whereas the open 2D camera below answers 100100015 to
    // the 3D calls tried on it.
    EXPECT_EQ(camera->StartGrab3D(1), 100100016);
    EndCase();

    Make(script("U3V", {device("d", "S2D", "U3V")}));
    ASSERT_EQ(camera->Open(nullptr), 0);
    EXPECT_EQ(camera->StartGrab3D(1), 100100015);
    int32_t count = 0;
    EXPECT_EQ(camera->GetBatchCount(&count), 100100015);
    EXPECT_EQ(camera->SetBatchCount(100), 100100015);
}

TEST_F(Grab3D, BatchCountAndAccuracy)
{
    Open3D();
    // 150 is raised to 200, while 100 and 65500 are kept. The refused rows expect 100 because that
    // is what the accepted row before them left in the registers, so the rows can't be reordered
    // freely.
    const struct {
        int32_t asked;
        int32_t code;
        uint32_t written;
    } counts[] = {{150, 0, 200},       {65500, 0, 65500},    {100, 0, 100},          {65501, 100100002, 100},
                  {0, 100100002, 100}, {-5, 100100002, 100}, {70000, 100100002, 100}};
    for (const auto& c : counts) {
        EXPECT_EQ(camera->SetBatchCount(c.asked), c.code) << c.asked;
        EXPECT_EQ(ReadRegister(kFrameCount), c.written) << c.asked;
        EXPECT_EQ(ReadRegister(kLineCount), c.written) << c.asked;
    }
    int32_t count = 0;
    EXPECT_EQ(camera->GetBatchCount(nullptr), 100100002);
    EXPECT_EQ(camera->GetBatchCount(&count), 0);
    EXPECT_EQ(count, 100);
    ASSERT_EQ(camera->StartGrab3D(2), 0);
    EXPECT_EQ(camera->SetBatchCount(300), 100100022);
    ASSERT_EQ(camera->StopGrab3D(), 0);

    // Just the entry spelled "Uint16_t" means 2 bytes. Entry 2 differs from it in the case of one
    // letter and reads as 4.
    const struct {
        uint32_t entry; // 0 Uint16_t, 1 Uint32_t, 2 uint16_t
        int32_t accuracy;
    } reads[] = {{0, 2}, {1, 4}, {2, 4}};
    for (const auto& r : reads) {
        WriteRegister(kDepthType, r.entry);
        int32_t accuracy = 0;
        EXPECT_EQ(camera->GetGrabDataAccuracy(&accuracy), 0);
        EXPECT_EQ(accuracy, r.accuracy) << r.entry;
    }
    // 4 selects entry 1; the other values tried select entry 0 and still return 0. The second 4
    // puts entry 1 back so that the 2 after it visibly changes the register.
    const struct {
        int32_t asked;
        uint32_t entry;
    } writes[] = {{4, 1}, {3, 0}, {4, 1}, {2, 0}, {5, 0}, {0, 0}};
    for (const auto& w : writes) {
        EXPECT_EQ(camera->SetGrabDataAccuracy(w.asked), 0);
        EXPECT_EQ(ReadRegister(kDepthType), w.entry) << w.asked;
    }
    EXPECT_EQ(camera->Close3D(), 0);
    EXPECT_EQ(camera->SetBatchCount(100), 100100016);
}

TEST_F(Grab3D, ContourAndImageFrames)
{
    Open3D();
    QELSDK::Qel3DIntArray depths;
    QELSDK::QelImage intensity, image;
    EXPECT_EQ(camera->GrabContour(&depths, &intensity), 100100021);
    // The null argument is reported although no grab runs, so it is checked before the state that
    // gave 100100021 above.
    EXPECT_EQ(camera->GrabContour(nullptr, &intensity), 100100002);
    ASSERT_EQ(camera->SetGrabTimeout(10000), 0);
    ASSERT_EQ(camera->StartGrab3D(2), 0);

    // One line of three 4-byte entries: depths 1, 2, 3 with intensities 0x40, 0x41, 0x42.
    Deliver(LineFrame(Header(0, false), Profile(0, 1, 3, 4)));
    ASSERT_EQ(camera->GrabContour(&depths, &intensity), 0);
    EXPECT_EQ(std::vector<int>(depths.Data(), depths.Data() + depths.Length()), std::vector<int>({1, 2, 3}));
    ASSERT_EQ(intensity.Width(), 3);
    EXPECT_EQ(intensity.ImageData()[2], 0x42);

    // The depth type changes while the grab runs, and the next frame is already read with 2 bytes
    // per point: 00 01 00 02 gives 1 and 2.
    WriteRegister(kDepthType, 0); // 16-bit depths: no intensity
    QELSDK::QelImage untouched;
    Deliver(LineFrame(Header(0, false), Profile(0, 1, 2, 2)));
    ASSERT_EQ(camera->GrabContour(&depths, &untouched), 0);
    EXPECT_EQ(std::vector<int>(depths.Data(), depths.Data() + depths.Length()), std::vector<int>({1, 2}));
    EXPECT_EQ(untouched.ImageData(), nullptr);

    // Failures release the frame: two chunks, an incomplete frame, and the wrong grab type.
    Deliver(LineFrame(Header(0, false), Profile(0, 1, 2, 2), 2));
    EXPECT_EQ(camera->GrabContour(&depths, &intensity), 100100060);
    Deliver(LineFrame(Header(0, false), Profile(0, 1, 2, 2), 3, true));
    EXPECT_EQ(camera->GrabContour(&depths, &intensity), 100100027);
    QELSDK::Qel3DIntArray positions;
    QELSDK::QelImage grey;
    EXPECT_EQ(camera->GrabData(&image, &positions, &grey), 100100002) << "not in the Image mode";
    // The batch call below has nothing to find, so the timeout drops to 50 ms for it and goes back
    // to 10000 before the next frame.
    ASSERT_EQ(camera->SetGrabTimeout(50), 0);
    QELSDK::QelRangeImage range;
    EXPECT_EQ(camera->GrabBatchData(&range, &intensity), 100100024) << "no batches outside BatchContour";

    // A raw 3D record carries the switches at grab time.
    ASSERT_EQ(camera->SetGrabTimeout(10000), 0);
    Deliver(LineFrame(Header(0, false), Profile(0, 1, 2, 2)));
    void* raw = nullptr;
    // The record belongs to the caller until ReleaseRawImage. Its switches are those of type 2,
    // extraction and calibration, and its scaler is the 1000 of the Scaler register.
    ASSERT_EQ(camera->GetRawImage(&raw, true), 0);
    const auto* record = static_cast<QELSDK::RawImageRecord*>(raw);
    EXPECT_EQ(record->scaler, 1000);
    EXPECT_EQ(std::vector<bool>(
                  {record->enableExtraction, record->enableImage, record->enableCalibration, record->batchEnable}),
              std::vector<bool>({true, false, true, false}));
    camera->ReleaseRawImage(raw);
    ASSERT_EQ(camera->StopGrab3D(), 0);

    // Image mode: the 2D picture, and the positions (10 bits) and grey values of the entries.
    ASSERT_EQ(camera->StartGrab3D(1), 0);
    // Two 4-byte entries. The position takes the low two bits of the second byte above the third
    // byte, so 0x83, 0x05 gives 3 * 256 + 5 = 0x305; the grey value is the whole second byte,
    // 0x83.
    Deliver(LineFrame(Header(0, false), {0, 0x83, 0x05, 0, 0, 0x10, 0x20, 0}));
    ASSERT_EQ(camera->GrabData(&image, &positions, &grey), 0);
    EXPECT_EQ(std::vector<int>({image.Width(), image.Height(), image.Channels()}), std::vector<int>({8, 2, 1}));
    EXPECT_EQ(std::vector<int>(positions.Data(), positions.Data() + positions.Length()),
              std::vector<int>({0x305, 0x20}));
    ASSERT_EQ(grey.Width(), 2);
    EXPECT_EQ(grey.ImageData()[0], 0x83);
    Deliver(LineFrame(Header(0, false), {}, 3, true));
    EXPECT_EQ(camera->GrabData(&image, &positions, &grey), 100100027);
    EXPECT_EQ(camera->Close3D(), 0);
    EXPECT_EQ(mock->state()["announced"].asUInt(), 0u);
}

TEST_F(Grab3D, BatchesFromTheWorkers)
{
    Open3D();
    WriteRegister(kLineCount, 250);
    WriteRegister(kBatchNumber, 100);
    WriteRegister(kOutline, 2);
    ASSERT_EQ(camera->SetGrabTimeout(20000), 0);
    ASSERT_EQ(camera->StartGrab3D(3), 0);
    EXPECT_EQ(Switches(), std::vector<uint32_t>({1, 0, 1, 1}));
    Deliver(LineFrame(Header(0, false), Profile(0, 100, 2, 4, 0)));
    Deliver(LineFrame(Header(1, false), Profile(100, 100, 2, 4)));
    Deliver(LineFrame(Header(2, true), Profile(200, 100, 2, 4))); // lines 200 to 249 only
    QELSDK::QelRangeImage range;
    QELSDK::QelImage intensity;
    ASSERT_EQ(camera->GrabBatchData(&range, &intensity), 0);
    EXPECT_EQ(std::vector<int>({range.Width(), range.Height(), static_cast<int>(range.DataType())}),
              std::vector<int>({2, 250, 4}));
    EXPECT_EQ(range.GetValue(0, 0), -2147483648.0) << "a zero depth is no measurement";
    EXPECT_EQ(range.GetValue(0, 1), 2.0);
    EXPECT_EQ(range.GetValue(249, 1), 249002.0);
    EXPECT_DOUBLE_EQ(range.ResolutionZ(), 0.001);
    EXPECT_DOUBLE_EQ(range.ResolutionX(), 2.0) << "XSizeInfo over the points per line";
    // The value of the ZUpSizeInfo register, not the largest depth in the data, which is 249002.
    EXPECT_EQ(range.MaxValue(), 900.0);
    EXPECT_EQ(std::vector<int>({intensity.Width(), intensity.Height()}), std::vector<int>({2, 250}));
    EXPECT_EQ(intensity.ImageData()[499], 0x41);

    // A frame whose data fits neither accuracy reaches the caller as its failure.
    Deliver(LineFrame(Header(0, false), std::vector<uint8_t>(100 * 2 * 3, 1)));
    EXPECT_EQ(camera->GrabBatchData(&range, &intensity), 100100060);
    EXPECT_EQ(camera->StopGrab3D(), 0);
    EXPECT_EQ(camera->GrabBatchData(&range, &intensity), 100100021);
    EXPECT_EQ(camera->Close3D(), 0);
    EXPECT_EQ(mock->state()["announced"].asUInt(), 0u);
}

// Batch grabs started and stopped again and again while the producer delivers frames on its own: the workers of
// one grab are gone before the next replaces anything, and every buffer comes back.
TEST_F(Grab3D, BatchStartsAndStopsWhileFramesFlow)
{
    Open3D();
    WriteRegister(kLineCount, 4);
    WriteRegister(kBatchNumber, 2);
    WriteRegister(kOutline, 3);
    ASSERT_EQ(camera->SetGrabTimeout(200), 0);
    Json::Value automatic;
    automatic["cmd"] = "auto";
    automatic["on"] = true;
    automatic["intervalUs"] = 500;
    automatic["frame"] = LineFrame(Header(1, true), Profile(2, 2, 3, 4));
    QELSDK::QelRangeImage range;
    QELSDK::QelImage intensity;
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(camera->StartGrab3D(3), 0) << round;
        // Delivery starts once and goes on through the later stops and starts, so those meet
        // frames in flight.
        if (round == 0)
            mock->request(automatic);
        // Rounds 0, 4, 8, 12 and 16 wait for a batch; the others stop right after the start.
        if (round % 4 == 0) {
            ASSERT_EQ(camera->GrabBatchData(&range, &intensity), 0);
            EXPECT_EQ(range.GetValue(3, 2), 3003.0);
        }
        ASSERT_EQ(camera->StopGrab3D(), 0);
    }
    automatic["on"] = false;
    mock->request(automatic);
    EXPECT_EQ(camera->Close3D(), 0);
    EXPECT_EQ(mock->state()["announced"].asUInt(), 0u);
}

TEST_F(Grab3D, StructuredLightWaitsForItsRunningStatus)
{
    // A status that stays 0 makes the start give up after 100 pauses and still return 0; the stop
    // finds the 0 it wants at once. A linked status is right at the first look, so neither pauses.
    const struct {
        bool linked;
        int startPauses;
        int stopPauses;
    } cases[] = {{true, 0, 0}, {false, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linked ? "status follows the acquisition" : "status stays 0");
        Open3D("LxF3D-9", c.linked);
        ASSERT_TRUE(camera->IsFpOrLsSeries());
        ASSERT_EQ(camera->StartGrab3D(0), 0) << "the type is not used";
        EXPECT_EQ(pauses.load(), c.startPauses);
        EXPECT_EQ(camera->GetGrabType(), 0);
        // GetGrabType says 0 in this mode even during a grab, so the refused second start is the
        // proof that one runs.
        EXPECT_EQ(camera->StartGrab3D(1), 100100022);
        pauses = 0;
        ASSERT_EQ(camera->StopGrab3D(), 0);
        EXPECT_EQ(pauses.load(), c.stopPauses);
        EXPECT_EQ(ReadRegister(kRunning), 0u);
        pauses = 0;
        EndCase();
    }
}

} // namespace
} // namespace sdkobjects
