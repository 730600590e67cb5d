// lxcore_demo against the virtual reader program: discover, open, grab 100 frames with their decode records.
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include <sys/wait.h>

using namespace std::chrono_literals;

TEST(LxCoreDemo, GrabsAHundredFramesWithTheirDecodeRecords)
{
    if (!qeltest::inPrivateNetns())
        GTEST_SKIP() << "needs the private network namespace of the test runner";
    // Both programs write their logs below the working folder.
    qeltest::TempDir work("lxcoredemo");
    qeltest::ScopedCwd cwd(work.path());

    qeltest::ChildProcess reader({qeltest::binPath("vykreadersim"), "--count", "2", "--interface", "127.0.0.1"});
    ASSERT_TRUE(reader.waitForOutput("ready", 60s)) << reader.output();

    qeltest::ChildProcess demo(
        {qeltest::binPath("lxcore_demo"), "--discover", "--open", "--grab", "100", "--timeout", "120"});
    ASSERT_TRUE(qeltest::waitUntil([&] { return !demo.running(); }, 240s, 20ms)) << demo.output();
    const int status = demo.stop();
    const std::string out = demo.output();
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;

    // Both readers listed, the first opened, frames 1 to 100 in order, each with its records, then the close.
    // The demo readers as a user first meets them: "E" serials and a model text of six parts.
    EXPECT_NE(out.find("reader E24M05000001, model LxD2-M05-12-LQ-K5-E, address 127.0.0.1"), std::string::npos) << out;
    EXPECT_NE(out.find("reader E24M05000002, model LxD2-M05-12-LQ-K5-E, address 127.0.0.2"), std::string::npos) << out;
    EXPECT_NE(out.find("opened E24M05000001\n"), std::string::npos) << out;
    const std::regex frameLine(
        R"(frame (\d+): 1280x1024, decode count (\d+), ok \d+, ng \d+, trigger \d+, result ([01]), (\d+) code\(s\))");
    const std::regex codeLine(R"re(  code type \d+ roi \d+ "([^"]+)" corners( \(\d+\.\d,\d+\.\d\)){4})re");
    std::istringstream lines(out);
    std::string line;
    int frames = 0, codesExpected = 0, codesSeen = 0, framesWithCodes = 0;
    bool closed = false;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, frameLine)) {
            EXPECT_EQ(codesSeen, codesExpected) << "frame " << frames;
            ++frames;
            EXPECT_EQ(std::stoi(m[1]), frames);
            EXPECT_GT(std::stoull(m[2]), 0u);
            codesExpected = std::stoi(m[4]);
            codesSeen = 0;
            EXPECT_EQ(m[3] == "1", codesExpected > 0) << line;
            framesWithCodes += codesExpected > 0;
        } else if (std::regex_match(line, m, codeLine)) {
            ++codesSeen;
        } else if (line == "closed") {
            closed = true;
        }
    }
    EXPECT_EQ(codesSeen, codesExpected);
    EXPECT_EQ(frames, 100);
    EXPECT_GT(framesWithCodes, 50);
    EXPECT_TRUE(closed);
    reader.stop();
}
