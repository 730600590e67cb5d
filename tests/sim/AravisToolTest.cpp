// aravis's command line tool against the program's virtual reader: it lists the features the reader's rules make
// available (evaluating every rule node of the description on the way) and meets the reader's refusal of a write
// to a feature that is not available, which the deciding writes then make possible.

#include <qeltest/ChildProcess.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const char* kTool = "/usr/bin/arv-tool-0.8";

// Runs a command to its end and returns what it printed.
std::string run(const std::string& command)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

TEST(AravisTool, ListsTheAvailableFeaturesAndMeetsTheReadersRefusals)
{
    if (access(kTool, X_OK) != 0)
        GTEST_SKIP() << kTool << " is not installed";
    qeltest::ChildProcess sim({qeltest::binPath("vykreadersim"), "--interface", "127.0.0.2"});
    ASSERT_TRUE(sim.waitForOutput("ready", 10s)) << sim.output();
    const std::string tool = std::string(kTool) + " -a 127.0.0.2 ";

    const std::string values = run(tool + "values");
    EXPECT_EQ(values.find(" error"), std::string::npos) << values;
    EXPECT_NE(values.find("[RW] 'TcpServer1Port' = "), std::string::npos) << values;
    EXPECT_NE(values.find("'LensType' = 'Liquid'"), std::string::npos) << values;
    EXPECT_EQ(values.find("TriggerTcpServerPort"), std::string::npos) << "offered without a trigger mode";

    const std::string refused = run(tool + "control TriggerTcpServerPort=5");
    EXPECT_NE(refused.find("access-denied"), std::string::npos) << refused;
    const std::string taken =
        run(tool + "control InputTriggerMode=Hold InputTriggerSource=TcpServer TriggerTcpServerPort=7");
    EXPECT_NE(taken.find("TriggerTcpServerPort = 7"), std::string::npos) << taken;
    sim.stop();
}

} // namespace
