// Cross-check against an independent GigE Vision host: aravis's camera test tool opens the program's virtual
// reader at its address, reads its description and streams from it without errors; with 1% of the packets lost,
// aravis's packet resend completes every frame. The program stops cleanly on SIGTERM.

#include <qeltest/ChildProcess.h>

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const char* kCameraTest = "/usr/bin/arv-camera-test-0.8";
// The tests ask for frames that complete, not for a rate: a reader built with a sanitizer starts and sends more
// slowly, and a loaded machine more slowly still. So the tool is given no run time of its own: it streams until its
// once-a-second report shows completed frames and is then interrupted, its way of ending a run with statistics.
// Its frame retention (how long a frame may wait for its packets) is the frame time of a slow reader, not of a
// link: a reader that pauses mid-frame delays the frame and does not fail it.
constexpr long kSomeFrames = 1;
const char* kFrameRetentionMs = "5000";

long counter(const std::string& output, const std::string& name)
{
    std::smatch m;
    if (!std::regex_search(output, m, std::regex(name + R"(\s*=\s*(\d+))")))
        return -1;
    return std::stol(m[1]);
}

struct Outputs {
    std::string simulator;
    std::string host;
};

Outputs stream(const std::vector<std::string>& simulatorArgs)
{
    std::vector<std::string> argv{qeltest::binPath("vykreadersim"), "--interface", "127.0.0.2", "--fps", "20"};
    argv.insert(argv.end(), simulatorArgs.begin(), simulatorArgs.end());
    qeltest::ChildProcess sim(argv);
    EXPECT_TRUE(sim.waitForOutput("ready", 10s)) << sim.output();
    // Line-buffered, so that each report arrives when the tool writes it.
    qeltest::ChildProcess host(
        {"stdbuf", "-oL", kCameraTest, "--name", "127.0.0.2", "--frame-retention", kFrameRetentionMs});
    EXPECT_TRUE(host.waitForOutputLine(std::regex(R"( *[1-9]\d* frames?/s.*)"), 120s)) << host.output();
    ::kill(host.pid(), SIGINT);
    EXPECT_TRUE(host.waitForOutput("n_ignored_bytes", 30s)) << host.output();
    host.stop();
    const int status = sim.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << sim.output();
    EXPECT_NE(sim.output().find("stopping on SIGTERM"), std::string::npos) << sim.output();
    EXPECT_NE(sim.output().find("stopped"), std::string::npos) << sim.output();
    return {sim.output(), host.output()};
}

class AravisPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access(kCameraTest, X_OK) != 0)
            GTEST_SKIP() << kCameraTest << " is not installed";
    }
};

TEST_F(AravisPeer, StreamsWithoutErrors)
{
    const Outputs r = stream({});
    EXPECT_NE(r.host.find("vendor name            = VYK"), std::string::npos) << r.host;
    EXPECT_NE(r.host.find("device serial number   = E24M05000001"), std::string::npos) << r.host;
    EXPECT_GE(counter(r.host, "n_completed_buffers"), kSomeFrames) << r.host;
    EXPECT_EQ(counter(r.host, "n_failures"), 0) << r.host;
    EXPECT_EQ(counter(r.host, "n_missing_packets"), 0) << r.host;
    EXPECT_EQ(counter(r.host, "n_error_packets"), 0) << r.host;
    EXPECT_EQ(counter(r.host, "n_size_mismatch_errors"), 0) << r.host;
    EXPECT_EQ(r.host.find("Failed"), std::string::npos) << r.host;
}

TEST_F(AravisPeer, ResendCompletesFramesAtOnePercentLoss)
{
    const Outputs r = stream({"--loss", "10"});
    EXPECT_GE(counter(r.host, "n_completed_buffers"), kSomeFrames) << r.host;
    EXPECT_EQ(counter(r.host, "n_failures"), 0) << r.host;
    EXPECT_GT(counter(r.host, "n_resend_requests"), 0) << r.host;
    EXPECT_GT(counter(r.host, "n_resent_packets"), 0) << r.host;
}

TEST_F(AravisPeer, PlainDescriptionAndSixteenBitBlockIds)
{
    const Outputs r = stream({"--plain-xml", "--gev1", "--loss", "5"});
    EXPECT_GE(counter(r.host, "n_completed_buffers"), kSomeFrames) << r.host;
    EXPECT_EQ(counter(r.host, "n_failures"), 0) << r.host;
}

} // namespace
