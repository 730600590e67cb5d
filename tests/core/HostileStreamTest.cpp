// The core over the whole camera stack, grabbing from the hostile test device: stream leaders from the device's
// address that claim a far larger image than the data that follows (for the coming block ids, in the 16-bit and
// the 64-bit id form) cost the core nothing but dropped frames, which its statistics count as errors; the same
// device's honest frames reach the GUI with their own pixels. And a virtual reader that streams while stray
// datagrams come from its address: they never decide how the stream is read and never reach the GUI as frames.

#include "CoreTestHelpers.h"
#include "Device.h"
#include "StrayDatagrams.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/GevProtocol.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>

using namespace LxViewer;
using namespace lxcoretest;
using namespace std::chrono_literals;

namespace {

constexpr auto kLong = 30s; // a discovery or an open under a loaded machine
constexpr int kWidth = 64, kHeight = 48;

struct StreamCase {
    const char* name;
    std::vector<std::string> arguments;
    bool honestFrames;  // some frames come without a false leader
    bool droppedFrames; // some frames come with one
};

const StreamCase kCases[] = {
    {"Honest16", {"--block-id", "16"}, true, false},
    {"Honest64", {"--block-id", "64"}, true, false},
    {"Oversized16", {"--block-id", "16", "--claim", "65535x65535"}, false, true},
    {"Oversized64", {"--block-id", "64", "--claim", "65535x65535"}, false, true},
    {"EveryOtherOversized", {"--block-id", "16", "--claim", "65535x65535", "--claim-every", "2"}, true, true},
};

class CoreOverHostileDevice : public ::testing::TestWithParam<StreamCase> {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        m_cwd = std::make_unique<qeltest::ScopedCwd>(m_work.path());
        std::vector<std::string> argv = {"python3", HOSTILE_GEV_SCRIPT, "--serial", "HGCORE01", "--fps", "100",
                                         "--width", std::to_string(kWidth), "--height", std::to_string(kHeight)};
        for (const std::string& a : GetParam().arguments)
            argv.push_back(a);
        m_device = std::make_unique<qeltest::ChildProcess>(argv);
        ASSERT_TRUE(m_device->waitForOutput("ready", 20s)) << m_device->output();
        qeltest::waitUntil(
            [&] {
                const QList<Device*> list = manager()->discoveryDevices(QelCam_TLType_Gige);
                device = list.isEmpty() ? nullptr : list.first();
                return device != nullptr;
            },
            kLong, 10ms);
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        for (Device* d : manager()->getOpenedDevices())
            manager()->close(d);
        if (m_device)
            m_device->stop();
        m_cwd.reset();
    }

    Device* device = nullptr;

private:
    qeltest::TempDir m_work{"lxcorehostile"};
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
    std::unique_ptr<qeltest::ChildProcess> m_device;
};

uint64_t errorsPosted(DeviceWatcher& watch)
{
    uint64_t most = 0;
    for (const auto& post : watch.posts())
        most = std::max<uint64_t>(most, post.value("Errors").toULongLong());
    return most;
}

TEST_P(CoreOverHostileDevice, FramesThatDoNotFitTheirBytesAreDroppedAndCounted)
{
    const StreamCase& c = GetParam();
    DeviceWatcher watch(device);
    ASSERT_EQ(manager()->open(device), 0);
    ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
    if (c.honestFrames) {
        ASSERT_TRUE(watch.waitForFrames(10, kLong));
    }
    if (c.droppedFrames) {
        ASSERT_TRUE(qeltest::waitUntil([&] { return errorsPosted(watch) >= 20; }, kLong, 10ms))
            << errorsPosted(watch);
    }
    ASSERT_EQ(manager()->stopGrab(device), 0);

    const std::vector<DeviceWatcher::Frame> frames = watch.frames();
    if (!c.honestFrames) {
        EXPECT_TRUE(frames.empty()) << frames.size() << " frames reached the GUI";
    }
    if (!c.droppedFrames) {
        EXPECT_EQ(errorsPosted(watch), 0u);
    }
    for (const DeviceWatcher::Frame& frame : frames) {
        ASSERT_TRUE(frame.image);
        ASSERT_EQ(frame.image->Width(), kWidth);
        ASSERT_EQ(frame.image->Height(), kHeight);
        const uint8_t* pixels = frame.image->ImageData();
        bool ramp = true;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ramp = ramp && pixels[y * kWidth + x] == uint8_t(pixels[0] + x + y);
        EXPECT_TRUE(ramp);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, CoreOverHostileDevice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

constexpr uint32_t kReaderWidth = hostilegev::kStrayReaderWidth, kReaderHeight = hostilegev::kStrayReaderHeight;

// A virtual reader streaming 640 x 480 at 10 frames a second with 64-bit block ids, opened through the core, and
// the injector on the reader's address.
class CoreReaderWithStrays : public ::testing::TestWithParam<hostilegev::StrayCase> {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        m_cwd = std::make_unique<qeltest::ScopedCwd>(m_work.path());
        reader = std::make_unique<vykreadersim::VirtualReader>(
            hostilegev::strayReaderConfig("127.0.0.31", "LXSTRAY31", 0x31, GetParam()));
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        qeltest::waitUntil(
            [&] {
                for (Device* d : manager()->discoveryDevices(QelCam_TLType_Gige))
                    if (manager()->getDeviceInfo(d).transport.gige.currentIp == htonl(0x7F00001F))
                        device = d;
                return device != nullptr;
            },
            kLong, 10ms);
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        for (Device* d : manager()->getOpenedDevices())
            manager()->close(d);
        strays.reset();
        if (reader)
            reader->stop();
        m_cwd.reset();
    }

    // Opens the reader, starts grabbing and the injector towards the stream channel the host set.
    void startGrabbing()
    {
        ASSERT_EQ(manager()->open(device), 0);
        ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
        ASSERT_TRUE(reader->acquiring());
        namespace reg = vykreadersim::gev::reg;
        const uint16_t port = static_cast<uint16_t>(reader->readRegister(reg::Scp0) & 0xFFFF);
        strays = std::make_unique<hostilegev::StrayDatagrams>(
            HOSTILE_GEV_SCRIPT, reader->ip(), vykreadersim::formatIp(reader->readRegister(reg::Scda0)), port);
        ASSERT_TRUE(strays->ready()) << strays->output();
    }

    void sendRound()
    {
        const std::vector<vykreadersim::SentFrame> sent = reader->recentFrames();
        for (const std::string& command : GetParam().round(sent.empty() ? 0 : sent.back().blockId))
            ASSERT_TRUE(strays->send(command)) << command << "\n" << strays->output();
    }

    static bool honest(const DeviceWatcher::Frame& frame)
    {
        return frame.image && frame.image->Width() == int(kReaderWidth) && frame.image->Height() == int(kReaderHeight);
    }

    // Waits until `more` honest frames came after those already counted in `count`, and counts them there.
    static bool moreHonestFrames(DeviceWatcher& watch, size_t& count, size_t more)
    {
        size_t seen = count;
        const bool came = qeltest::waitUntil(
            [&] {
                const std::vector<DeviceWatcher::Frame> frames = watch.frames();
                seen = size_t(std::count_if(frames.begin(), frames.end(), honest));
                return seen >= count + more;
            },
            kLong, 10ms);
        count = seen;
        return came;
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
    std::unique_ptr<hostilegev::StrayDatagrams> strays;
    Device* device = nullptr;

private:
    qeltest::TempDir m_work{"lxcorestrays"};
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
};

TEST_P(CoreReaderWithStrays, HonestFramesKeepComingAndNothingElseReachesTheGui)
{
    DeviceWatcher watch(device);
    ASSERT_NO_FATAL_FAILURE(startGrabbing());
    size_t honestFrames = 0;
    if (GetParam().beforeFirstPacket) {
        ASSERT_NO_FATAL_FAILURE(sendRound());
        ASSERT_EQ(manager()->setParamEnum(device, "TriggerMode", "Off"), 0);
    }
    EXPECT_TRUE(moreHonestFrames(watch, honestFrames, 3)) << "before: " << honestFrames;
    for (int round = 0; round < 5 && !HasFailure(); ++round) {
        ASSERT_NO_FATAL_FAILURE(sendRound());
        EXPECT_TRUE(moreHonestFrames(watch, honestFrames, 1)) << "during, round " << round << ": " << honestFrames;
    }
    EXPECT_TRUE(moreHonestFrames(watch, honestFrames, 3)) << "after: " << honestFrames;
    ASSERT_EQ(manager()->stopGrab(device), 0);

    const std::vector<DeviceWatcher::Frame> frames = watch.frames();
    EXPECT_EQ(size_t(std::count_if(frames.begin(), frames.end(), honest)), frames.size())
        << frames.size() - honestFrames << " frames that are not the reader's reached the GUI";
}

INSTANTIATE_TEST_SUITE_P(Strays, CoreReaderWithStrays, ::testing::ValuesIn(hostilegev::kStrayCases),
                         [](const ::testing::TestParamInfo<hostilegev::StrayCase>& info) { return info.param.name; });

} // namespace
