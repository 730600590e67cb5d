// Programs that call the camera API while they end (capi_exit_probe): an exit handler registered before the first
// open, and a thread still grabbing when main returns. Whatever the stack made on the way to its first frame must
// still serve such calls; the program ends cleanly and the reader is free again.

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class CapiAtExit : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.9";
        config.identity.serial = "VYKEXIT09";
        // Frames large enough for the conversion to use its worker threads.
        config.width = 1280;
        config.height = 1024;
        config.frameRate = 50;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
    }
    void TearDown() override
    {
        if (reader)
            reader->stop();
    }

    // Runs the probe to its end; its output.
    std::string Run(const char* mode)
    {
        // A leak check at the end of a program whose thread is still grabbing cannot stop that thread reliably
        // (LeakSanitizer's tracer faults on it); such a program is checked for everything but leaks.
        std::vector<std::string> env;
        if (std::string(mode) == "thread")
            env.push_back("LSAN_OPTIONS=detect_leaks=0");
        qeltest::ChildProcess child({qeltest::binPath("../tests/capi_exit_probe"), "VYKEXIT09", mode}, env);
        EXPECT_TRUE(qeltest::waitUntil([&] { return !child.running(); }, 120s, 10ms));
        const int status = child.stop();
        const std::string out = child.output();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
        EXPECT_NE(out.find("frame\ndone\n"), std::string::npos) << out;
        return out;
    }

    qeltest::TempDir folder{"capiexit"};
    qeltest::ScopedCwd cwd{folder.path()};
    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

TEST_F(CapiAtExit, AnExitHandlerRegisteredBeforeTheFirstOpenGrabsClosesAndDeletes)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string out = Run("handler");
        EXPECT_NE(out.find("handler done grabbed 1 stop 0 close 0 delete 0 discovery 0"), std::string::npos) << out;
        // Closed by the handler: no control channel left behind.
        EXPECT_EQ(reader->ccp(), 0u);
        EXPECT_FALSE(reader->acquiring());
    }
}

TEST_F(CapiAtExit, AThreadStillGrabbingWhileMainReturns)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        Run("thread");
        // The control channel stays held until its heartbeat expires: a new program may open it then.
        EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0u; }, 30s, 10ms));
    }
}

} // namespace
