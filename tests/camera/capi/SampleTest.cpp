// The camera API sample a user copies (qelcam_grab.c, as the suite installs it) against a virtual reader: one stray
// leader from the reader's address, announcing 8192 x 8192 Mono8 for the block after next, costs the program one
// lost frame, which it counts; it carries on to its frame count and ends well.

#include "StrayDatagrams.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/GevProtocol.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <memory>
#include <regex>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int kFrames = 20;

TEST(CapiSample, CountsAFrameLostToAStrayLeaderAndGrabsOnToItsFrameCount)
{
    if (!qeltest::inPrivateNetns())
        GTEST_SKIP() << "needs the private network namespace of the test runner";
    qeltest::TempDir folder{"capisample"};
    qeltest::ScopedCwd cwd{folder.path()};
    vykreadersim::ReaderConfig config;
    config.ip = "127.0.0.33";
    config.identity.serial = "VYKSAMPLE33";
    config.width = 640;
    config.height = 480;
    config.frameRate = 10;
    vykreadersim::VirtualReader reader(config);
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;

    qeltest::ChildProcess sample(
        {qeltest::binPath("../tests/capi_sample_grab"), "VYKSAMPLE33", std::to_string(kFrames)});
    // Well into the program's grab, the leader goes to the stream channel the program set.
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader.stats().framesSent >= 5 || !sample.running(); }, 120s, 10ms))
        << sample.output();
    ASSERT_TRUE(sample.running()) << sample.output();
    namespace reg = vykreadersim::gev::reg;
    hostilegev::StrayDatagrams strays(HOSTILE_GEV_SCRIPT, reader.ip(),
                                      vykreadersim::formatIp(reader.readRegister(reg::Scda0)),
                                      static_cast<uint16_t>(reader.readRegister(reg::Scp0) & 0xFFFF));
    ASSERT_TRUE(strays.ready()) << strays.output();
    const uint64_t newest = reader.recentFrames().back().blockId;
    ASSERT_TRUE(strays.send("leader 64 " + std::to_string(newest + 2) + " 8192x8192")) << strays.output();

    ASSERT_TRUE(qeltest::waitUntil([&] { return !sample.running(); }, 120s, 10ms)) << sample.output();
    const int status = sample.stop();
    const std::string out = sample.output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(out, counts, std::regex("([0-9]+) of ([0-9]+) frames, ([0-9]+) lost"))) << out;
    EXPECT_EQ(counts[1], std::to_string(kFrames)) << out;
    EXPECT_GE(std::stoi(counts[3]), 1) << "the frame of the stray leader is lost\n" << out;
}

} // namespace
