// Calls that race on one camera through the camera API, against a virtual reader on the loopback of a private
// namespace: opens of one camera from many threads at once, a close while other threads read its features, also
// while one of those reads waits behind the reader's PENDING_ACK, and starts, stops, closes and deletes of a
// camera that grabs into a callback. Each race ends with answers, the camera works again afterwards, and the
// reader is not left held.

#include "CapiStack.h"

#include <mockcti/MockCti.h>
#include <vykreadersim/VirtualReader.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

namespace {

using namespace capitest;

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr int kThreads = 6;
constexpr uint16_t kReadReg = 0x0080;

using vykreadersim::AckRule;

class CapiRaces : public CapiStack {
protected:
    void SetUp() override
    {
        CapiStack::SetUp();
        if (IsSkipped())
            return;
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.9";
        config.identity.serial = "VYKRACE09";
        config.width = kWidth;
        config.height = kHeight;
        config.frameRate = 10;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        ASSERT_NO_FATAL_FAILURE(CreateBySerial("VYKRACE09"));
    }
    void TearDown() override
    {
        CapiStack::TearDown();
        if (reader) {
            // Deleting the device closed it: nothing of this host holds the reader any more.
            EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, 10s, 10ms)) << reader->ccp();
            reader->stop();
        }
    }

    int ReadWidth(int64_t* value = nullptr)
    {
        _QEL_INT_VALUE_ width{};
        const int code = QelCam_GetIntValue(handle, "Width", &width);
        if (value)
            *value = width.nCurValue;
        return code;
    }

    // The camera is usable: open, its Width read, closed again, and the reader free.
    void ExpectWorksAgain()
    {
        ASSERT_EQ(QelCam_OpenDevice(handle), 0);
        int64_t width = 0;
        EXPECT_EQ(ReadWidth(&width), 0);
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(QelCam_CloseDevice(handle), 0);
        EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, 10s, 10ms)) << reader->ccp();
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

// Threads that start one call each at the same moment, and their answers.
std::vector<int> AllAtOnce(int threads, const std::function<int()>& call)
{
    std::promise<void> start;
    std::shared_future<void> go = start.get_future().share();
    std::vector<std::future<int>> answers;
    for (int i = 0; i < threads; ++i)
        answers.push_back(std::async(std::launch::async, [go, &call] {
            go.wait();
            return call();
        }));
    start.set_value();
    std::vector<int> codes;
    for (auto& answer : answers)
        codes.push_back(answer.get());
    return codes;
}

struct OpenCase {
    const char* name;
    // How the reader answers the register reads of the open (none: at once).
    std::optional<AckRule> rule;
};

class CapiOpenRace : public CapiRaces, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(CapiOpenRace, ManyOpensOfOneCameraGiveOneOpenAndAlreadyOpenAnswers)
{
    if (GetParam().rule)
        reader->addAckRule(*GetParam().rule);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Every creation from the camera's record gives the one handle the camera has.
        auto list = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
        ASSERT_EQ(QelCam_DiscoveryDevices(list.get(), QelCam_TLType_Gige), 0);
        std::vector<void*> handles;
        for (uint32_t i = 0; i < list->count; ++i) {
            if (Field(list->devices[i].transport.gige.serialNumber, 16) != "VYKRACE09")
                continue;
            for (int n = 0; n < kThreads; ++n) {
                void* made = nullptr;
                ASSERT_EQ(QelCam_CreateDevice(&made, &list->devices[i]), 0);
                handles.push_back(made);
            }
        }
        ASSERT_EQ(handles.size(), size_t(kThreads));
        for (void* made : handles)
            ASSERT_EQ(made, handle);

        std::atomic<int> next{0};
        const std::vector<int> codes = AllAtOnce(kThreads, [&] { return QelCam_OpenDevice(handles[next++]); });
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 1);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), int(QelCam_ErrAlreadyOpen)), kThreads - 1);

        // The open that succeeded is whole: its camera reads, and it holds the reader.
        EXPECT_TRUE(QelCam_IsDeviceOpen(handle));
        int64_t width = 0;
        EXPECT_EQ(ReadWidth(&width), 0);
        EXPECT_EQ(width, kWidth);
        EXPECT_NE(reader->ccp(), 0u);
        ASSERT_EQ(QelCam_CloseDevice(handle), 0);
        EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, 10s, 10ms)) << reader->ccp();
    }
    ExpectWorksAgain();
}

INSTANTIATE_TEST_SUITE_P(Answers, CapiOpenRace,
                         ::testing::Values(OpenCase{"AtOnce", std::nullopt},
                                           OpenCase{"Late150ms", AckRule{kReadReg, AckRule::kAnyAddress,
                                                                         AckRule::Action::Late, 150, 0, -1}}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(CapiRaces, CloseWhileThreadsReadEndsTheirReadsWithAnswers)
{
    // Many rounds, each closing as soon as the readers' first reads are through: the close meets reads inside
    // the camera's nodes (whose descriptions they load then).
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(QelCam_OpenDevice(handle), 0);
        std::atomic<bool> stop{false};
        std::atomic<bool> closed{false};
        std::atomic<int> readsBeforeClose{0};
        std::atomic<int> readsAfterClose{0};
        std::atomic<int> wrongAfterClose{0};
        std::vector<std::thread> readers;
        for (int i = 0; i < 3; ++i) {
            readers.emplace_back([&] {
                while (!stop) {
                    const bool after = closed.load();
                    int64_t width = 0;
                    const int code = ReadWidth(&width);
                    if (after && code != QelCam_ErrNotOpen)
                        ++wrongAfterClose;
                    if (after)
                        ++readsAfterClose;
                    if (!after && code == 0 && width == kWidth)
                        ++readsBeforeClose;
                }
            });
        }
        // The close meets reads in flight.
        EXPECT_TRUE(qeltest::waitUntil([&] { return readsBeforeClose.load() >= 1; }, 20s, 1ms));
        EXPECT_EQ(QelCam_CloseDevice(handle), 0);
        closed = true;
        EXPECT_FALSE(QelCam_IsDeviceOpen(handle));
        // The readers go on a while against the closed camera.
        EXPECT_TRUE(qeltest::waitUntil([&] { return readsAfterClose.load() >= 30; }, 20s, 1ms));
        stop = true;
        for (std::thread& t : readers)
            t.join();
        EXPECT_EQ(wrongAfterClose.load(), 0) << "a read after the close answered other than \"Camera isn't open\"";
        EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, 10s, 10ms)) << reader->ccp();
    }
    ExpectWorksAgain();
}

TEST_F(CapiRaces, ReadsFromManyThreadsRightAfterAnOpenAllAnswer)
{
    // Right after an open no node has its description yet: the first reads of Width, from eight threads released
    // together, all meet at loading it.
    constexpr int kReaders = 8;
    constexpr int kReadsEach = 20;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("open " + std::to_string(round));
        ASSERT_EQ(QelCam_OpenDevice(handle), 0);
        std::mutex mutex;
        std::vector<std::string> wrong;
        AllAtOnce(kReaders, [&] {
            for (int i = 0; i < kReadsEach; ++i) {
                int64_t width = 0;
                const int code = ReadWidth(&width);
                if (code != 0 || width != kWidth) {
                    std::lock_guard<std::mutex> lock(mutex);
                    wrong.push_back("read " + std::to_string(i) + ": " + std::to_string(code) + ", " +
                                    std::to_string(width));
                }
            }
            return 0;
        });
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " reads went wrong, the first " << wrong.front();
        ASSERT_EQ(QelCam_CloseDevice(handle), 0);
    }
    ExpectWorksAgain();
}

TEST_F(CapiRaces, CloseWhileAReadWaitsBehindPendingAcknowledgesEndsThatRead)
{
    ASSERT_EQ(QelCam_OpenDevice(handle), 0);
    const uint32_t address = reader->featureAddress("Width");
    ASSERT_NE(address, 0u);
    // The next read of Width is announced as pending for up to 30 s, and answered 3 s later.
    const uint64_t pendingBefore = reader->stats().pendingAcks;
    reader->addAckRule(AckRule{0, address, AckRule::Action::Pending, 3000, 30000, 1});
    std::future<int> read = std::async(std::launch::async, [&] { return ReadWidth(); });
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->stats().pendingAcks > pendingBefore; }, 20s, 1ms));
    EXPECT_EQ(QelCam_CloseDevice(handle), 0);
    EXPECT_FALSE(QelCam_IsDeviceOpen(handle));
    // The read ended with an answer of its own (whatever the reader let it have before the close).
    ASSERT_EQ(read.wait_for(60s), std::future_status::ready);
    read.get();
    EXPECT_EQ(ReadWidth(), QelCam_ErrNotOpen);
    EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, 10s, 10ms)) << reader->ccp();
    ExpectWorksAgain();
}

enum class GrabOp { Start, Stop, Close, Delete };

const char* OpName(GrabOp op)
{
    switch (op) {
    case GrabOp::Start:
        return "start";
    case GrabOp::Stop:
        return "stop";
    case GrabOp::Close:
        return "close";
    case GrabOp::Delete:
        return "delete";
    }
    return "?";
}

struct GrabRaceCase {
    const char* name;
    QelCamGrabStrategy strategy;
    // The calls released together on a camera that grabs into a callback, one thread each.
    std::vector<GrabOp> ops;
};

class CapiGrabRace : public CapiRaces, public ::testing::WithParamInterface<GrabRaceCase> {
protected:
    // Opens when closed (making the handle again after a delete) and grabs into the callback until a frame came.
    void Grabbing(Callbacks& callbacks)
    {
        if (!handle) {
            ASSERT_NO_FATAL_FAILURE(CreateBySerial("VYKRACE09"));
        }
        if (!QelCam_IsDeviceOpen(handle)) {
            ASSERT_EQ(QelCam_OpenDevice(handle), 0);
        }
        ASSERT_EQ(QelCam_SetGrabStrategy(handle, GetParam().strategy), 0);
        ASSERT_EQ(QelCam_RegisterPayloadCallBack(handle, &Callbacks::Payload, &callbacks, 1), 0);
        size_t before = 0;
        {
            std::lock_guard<std::mutex> lock(callbacks.mutex);
            before = callbacks.frameIds.size();
        }
        ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
        ASSERT_TRUE(callbacks.WaitFor([&] { return callbacks.frameIds.size() > before; })) << "no frame came";
    }

    // Runs the calls at once and returns their answers; a call that has not answered after a minute ends the
    // program, as its thread cannot be joined.
    std::vector<int> AllAnswer(const std::vector<GrabOp>& ops, void* device)
    {
        std::mutex mutex;
        std::condition_variable cond;
        size_t answered = 0;
        std::vector<int> codes(ops.size(), -1);
        std::promise<void> start;
        std::shared_future<void> go = start.get_future().share();
        std::vector<std::thread> threads;
        for (size_t i = 0; i < ops.size(); ++i) {
            threads.emplace_back([&, i, go] {
                go.wait();
                int code = -1;
                switch (ops[i]) {
                case GrabOp::Start:
                    code = QelCam_StartGrabbing(device);
                    break;
                case GrabOp::Stop:
                    code = QelCam_StopGrabbing(device);
                    break;
                case GrabOp::Close:
                    code = QelCam_CloseDevice(device);
                    break;
                case GrabOp::Delete:
                    code = QelCam_DeleteDevice(device);
                    break;
                }
                std::lock_guard<std::mutex> lock(mutex);
                codes[i] = code;
                ++answered;
                cond.notify_all();
            });
        }
        start.set_value();
        bool all = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            all = cond.wait_for(lock, 60s, [&] { return answered == ops.size(); });
        }
        if (!all) {
            std::string waiting;
            std::lock_guard<std::mutex> lock(mutex);
            for (size_t i = 0; i < ops.size(); ++i)
                if (codes[i] == -1)
                    waiting += std::string(" ") + OpName(ops[i]);
            std::fprintf(stderr, "FAILED: after 60 s these calls have not answered:%s\n", waiting.c_str());
            std::fflush(nullptr);
            std::_Exit(1);
        }
        for (std::thread& t : threads)
            t.join();
        return codes;
    }
};

TEST_P(CapiGrabRace, CallsOnAGrabbingCameraAtOnceAllAnswer)
{
    const GrabRaceCase& race = GetParam();
    const bool deletes = std::count(race.ops.begin(), race.ops.end(), GrabOp::Delete) != 0;
    Callbacks callbacks;
    for (int round = 0; round < (deletes ? 5 : 12); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(Grabbing(callbacks));
        const std::vector<int> codes = AllAnswer(race.ops, handle);
        int stopped = 0;
        for (size_t i = 0; i < race.ops.size(); ++i) {
            SCOPED_TRACE(OpName(race.ops[i]));
            const int code = codes[i];
            switch (race.ops[i]) {
            case GrabOp::Start:
                // Beside a close or delete the camera may already be closed, or the handle gone.
                EXPECT_TRUE(code == 0 || code == QelCam_ErrGrabbing || code == QelCam_ErrNotOpen ||
                            (deletes && code == QelCam_ErrParameter))
                    << code;
                break;
            case GrabOp::Stop:
                EXPECT_TRUE(code == 0 || code == QelCam_ErrNotGrabbing || code == QelCam_ErrNotOpen ||
                            (deletes && code == QelCam_ErrParameter))
                    << code;
                stopped += code == 0;
                break;
            case GrabOp::Close:
                EXPECT_TRUE(code == 0 || (deletes && code == QelCam_ErrParameter)) << code;
                break;
            case GrabOp::Delete:
                EXPECT_EQ(code, 0);
                break;
            }
        }
        if (std::all_of(race.ops.begin(), race.ops.end(), [](GrabOp op) { return op == GrabOp::Stop; })) {
            EXPECT_EQ(stopped, 1) << "one of the stops stops the grab, the others find it stopped";
        }
        if (deletes) {
            handle = nullptr;
            EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, 10s, 10ms)) << reader->ccp();
        } else if (QelCam_IsGrabbing(handle)) {
            // A start that came last leaves the camera grabbing, into the callback.
            ASSERT_EQ(QelCam_StopGrabbing(handle), 0);
        }
    }
    // The camera grabs again, and goes back to being closed.
    ASSERT_NO_FATAL_FAILURE(Grabbing(callbacks));
    EXPECT_EQ(QelCam_StopGrabbing(handle), 0);
    EXPECT_EQ(QelCam_RegisterPayloadCallBack(handle, nullptr, nullptr, 0), 0);
    EXPECT_EQ(QelCam_CloseDevice(handle), 0);
    std::lock_guard<std::mutex> lock(callbacks.mutex);
    EXPECT_EQ(std::count(callbacks.payloadCodes.begin(), callbacks.payloadCodes.end(), 0),
              std::ptrdiff_t(callbacks.payloadCodes.size()))
        << "every payload lent to the callback could be read";
}

using Op = GrabOp;
INSTANTIATE_TEST_SUITE_P(
    Mixes, CapiGrabRace,
    ::testing::Values(GrabRaceCase{"TwoStops", QelCam_GrabStrategy_OneByOne, {Op::Stop, Op::Stop}},
                      GrabRaceCase{"TwoStopsLatest", QelCam_GrabStrategy_Latest, {Op::Stop, Op::Stop}},
                      GrabRaceCase{"StopAndClose", QelCam_GrabStrategy_OneByOne, {Op::Stop, Op::Close}},
                      GrabRaceCase{"StopAndCloseLatest", QelCam_GrabStrategy_Latest, {Op::Stop, Op::Close}},
                      GrabRaceCase{"TwoCloses", QelCam_GrabStrategy_OneByOne, {Op::Close, Op::Close}},
                      GrabRaceCase{"StartStopStop", QelCam_GrabStrategy_OneByOne, {Op::Start, Op::Stop, Op::Stop}},
                      GrabRaceCase{"StartStopClose", QelCam_GrabStrategy_Latest, {Op::Start, Op::Stop, Op::Close}},
                      GrabRaceCase{"StopCloseDelete", QelCam_GrabStrategy_OneByOne, {Op::Stop, Op::Close, Op::Delete}},
                      GrabRaceCase{"StartStopDelete", QelCam_GrabStrategy_Latest, {Op::Start, Op::Stop, Op::Delete}}),
    [](const ::testing::TestParamInfo<GrabRaceCase>& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv)
{
    return mockcti::consumerTestMain(argc, argv, {"libVykGeniCam.so", "GEVTLVYK.cti"});
}
