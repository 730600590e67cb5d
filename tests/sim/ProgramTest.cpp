// The vykreadersim program: many readers with distinct serials, MACs and addresses over several interfaces, and
// a clean stop on SIGINT; a preset reader with fast procedures serves an auto tune driven through the producer.

#include "GvcpClient.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/ReaderSession.h>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>
#include <map>
#include <set>
#include <sys/wait.h>

using namespace simtest;
using namespace vykreadersim;
using namespace std::chrono_literals;

namespace {

// Starts the simulator as a child process and judges it from outside, by its printed output, its
// exit status and what its sockets answer. A test that needs a running simulator waits for "ready"
// before it talks to a reader, and a clean end is a signal to the pid followed by "stopped" in the
// output. discover() supports the first test: it broadcasts one request from the given local
// address and files the answers by sender address. Later tests go through a producer session or
// through socat instead.
std::map<uint32_t, Bytes> discover(const std::string& local)
{
    UdpSocket s(local, 0, true);
    s.sendTo(GvcpClient::command(gev::DiscoveryCmd, {}, 1, 0x11), "255.255.255.255", gev::kGvcpPort);
    std::map<uint32_t, Bytes> answers;
    uint32_t from = 0;
    // The 400 ms run anew for each answer, so the loop ends at the first silent gap. A second
    // answer from one address replaces the first, so the map's size counts addresses, not
    // datagrams.
    while (auto b = s.receive(400ms, &from))
        answers[from] = *b;
    return answers;
}

TEST(Program, RunsManyReadersAcrossInterfacesAndStopsOnSigint)
{
    qeltest::ChildProcess sim({qeltest::binPath("vykreadersim"), "--count", "4", "--interface", "127.0.0.10",
                               "--interface", "10.77.1.2", "--manage-addresses", "--serial-prefix", "LINE"});
    ASSERT_TRUE(sim.waitForOutput("ready", 10s)) << sim.output();

    const auto loopback = discover("127.0.0.1");
    const auto veth = discover("10.77.1.1");
    EXPECT_EQ(loopback.size(), 2u);
    EXPECT_TRUE(loopback.count(ipOf("127.0.0.10")) && loopback.count(ipOf("127.0.0.11")));
    EXPECT_EQ(veth.size(), 2u);
    EXPECT_TRUE(veth.count(ipOf("10.77.1.2")) && veth.count(ipOf("10.77.1.3")));

    std::set<std::string> serials;
    std::set<uint64_t> macs;
    for (const auto* answers : {&loopback, &veth}) {
        for (const auto& [ip, a] : *answers) {
            // Offsets count from the start of the datagram, so the 8-byte GVCP header is included:
            // the serial at 216 of the payload is at 224 here. It is read up to its terminating
            // zero.
            serials.insert(std::string(reinterpret_cast<const char*>(a.data() + 224)));
            // The upper two bytes of the MAC and the lower four are joined into one number:
            // 02:56:59:4B:30:01 would give 0x0256594B3001. The cast comes before the shift because
            // a shift by 32 does not fit an int.
            macs.insert((uint64_t(rd16(a.data() + 18)) << 32) | rd32(a.data() + 20));
        }
    }
    // The numbering runs on across the interfaces instead of restarting on each. Both sets swallow
    // duplicates, so a shared serial or MAC would show as a missing entry.
    EXPECT_EQ(serials, (std::set<std::string>{"LINE000001", "LINE000002", "LINE000003", "LINE000004"}));
    EXPECT_EQ(macs.size(), 4u);

    kill(sim.pid(), SIGINT);
    ASSERT_TRUE(sim.waitForOutput("stopped", 10s)) << sim.output();
    // Taken only after "stopped" was seen, so the status tells how the simulator handled SIGINT.
    // Death by the signal itself would fail WIFEXITED.
    const int status = sim.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Program, RefusesBadOptionsWithAMessage)
{
    qeltest::ChildProcess sim({qeltest::binPath("vykreadersim"), "--count", "many"});
    EXPECT_TRUE(sim.waitForOutput("--count: 'many' is not a number", 5s)) << sim.output();
    // The program has to end by itself before stop() is called, otherwise the exit code 2 below
    // would not be its own.
    EXPECT_TRUE(qeltest::waitUntil([&] { return !sim.running(); }, 5000ms));
    const int status = sim.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

TEST(Program, OcrPresetServesAnAutoTuneThroughTheProducer)
{
    qeltest::ChildProcess sim({qeltest::binPath("vykreadersim"), "--interface", "127.0.0.2", "--preset", "ocr",
                               "--time-scale", "0.05", "--width", "320", "--height", "240"});
    ASSERT_TRUE(sim.waitForOutput("ready", 10s)) << sim.output();
    // No serial was passed on the command line, and the session below opens the reader by this
    // one. Checking it here fails with the simulator's output at hand.
    ASSERT_NE(sim.output().find("serial E24O12000001"), std::string::npos) << sim.output();

    qeltest::ReaderSession session;
    std::string error;
    ASSERT_TRUE(session.open("E24O12000001", &error)) << error;
    EXPECT_EQ(session.getEnum("DeviceUsageScenario"), "OCR");
    // Switched off first, so that the true read after the confirm cannot be a leftover of the
    // starting state.
    ASSERT_TRUE(session.setBool("Channel0Enable", false));
    ASSERT_TRUE(session.execute("OCRAutotuneStart"));
    // Starts at a value that is neither of the two that end the wait, and keeps the last one read
    // for the check after it.
    int64_t status = -1;
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            status = session.getInt("OCRAutotuneStatus");
            return status == 0 || status == 8;
        },
        30s, 10ms));
    // 8 ends the polling early as well, but only 0 passes.
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(session.execute("OCRAutotuneConfirm"));
    EXPECT_TRUE(session.getBool("Channel0Enable"));
    session.close();
    kill(sim.pid(), SIGTERM);
    EXPECT_TRUE(sim.waitForOutput("stopped", 10s)) << sim.output();
}

TEST(Program, RunsOnItsOwnWithATriggerServerAndItsEmbeddedSystem)
{
    // The SSH part runs only as root; the trigger part is checked for every user.
    const bool ssh = geteuid() == 0;
    std::vector<std::string> args = {qeltest::binPath("vykreadersim"),
                                     "--interface",
                                     "127.0.0.3",
                                     "--run",
                                     "--set",
                                     "InputTriggerMode=Hold",
                                     "--set",
                                     "InputTriggerSource=TcpServer",
                                     "--set",
                                     "TriggerTcpServerPort=3300",
                                     "--set",
                                     "TriggerTcpServerStartCMD=T",
                                     "--width",
                                     "320",
                                     "--height",
                                     "240"};
    if (ssh)
        args.insert(args.end(), {"--ssh", "--root-password", "s3cret-demo"});
    qeltest::ChildProcess sim(args);
    ASSERT_TRUE(sim.waitForOutput("ready", 30s)) << sim.output();

    // A trigger over TCP is answered with the codes the reader read.
    qeltest::ChildProcess probe({"socat", "-", "TCP:127.0.0.3:3300"}, {}, qeltest::ChildProcess::Input::Pipe);
    // Has to equal the TriggerTcpServerStartCMD set above. No session is opened in this test, so
    // the settings on the command line alone make the reader act on it.
    ASSERT_TRUE(probe.writeInput("T"));
    EXPECT_TRUE(probe.waitForOutput("VYK-QR-0001", 20s)) << probe.output();

    if (ssh) {
        EXPECT_NE(sim.output().find("ssh root@127.0.0.3 -p 22"), std::string::npos) << sim.output();
        EXPECT_EQ(sim.output().find("s3cret-demo"), std::string::npos) << "a password the user chose is not shown";
        // The device's sshd greets on the reader's address.
        qeltest::ChildProcess banner({"socat", "-T", "5", "-", "TCP:127.0.0.3:22"}, {},
                                     qeltest::ChildProcess::Input::Pipe);
        EXPECT_TRUE(banner.waitForOutput("SSH-2.0-OpenSSH", 20s)) << banner.output();
    }
    kill(sim.pid(), SIGTERM);
    EXPECT_TRUE(sim.waitForOutput("stopped", 20s)) << sim.output();
}

// A simulator killed outright takes its device's sshd and every session with it: the next one on the same address
// gets the port.
TEST(Program, AKilledSimulatorLeavesNoServerHoldingItsPort)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the device's sshd needs root";
    const std::vector<std::string> args = {qeltest::binPath("vykreadersim"), "--interface", "127.0.0.5", "--ssh",
                                           "--root-password", "s3cret-demo"};
    // An SSH server sends its identification first, so connecting is enough and nothing is
    // written. The -T 5 makes socat give up after five idle seconds.
    auto greets = [] {
        qeltest::ChildProcess banner({"socat", "-T", "5", "-", "TCP:127.0.0.5:22"}, {},
                                     qeltest::ChildProcess::Input::Pipe);
        return banner.waitForOutput("SSH-2.0-OpenSSH", 20s);
    };
    qeltest::ChildProcess sim(args);
    ASSERT_TRUE(sim.waitForOutput("ready", 30s)) << sim.output();
    ASSERT_TRUE(greets());
    // A session open at the kill, as an updater's would be.
    qeltest::ChildProcess session({"socat", "-", "TCP:127.0.0.5:22"}, {}, qeltest::ChildProcess::Input::Pipe);
    ASSERT_TRUE(session.waitForOutput("SSH-2.0-OpenSSH", 20s));
    // Only the simulator itself: stopping its process group would end what it left behind too.
    kill(sim.pid(), SIGKILL);
    // SIGKILL cannot be caught, so no cleanup code of the simulator runs, and whatever ends its
    // sshd must work without it.
    EXPECT_TRUE(qeltest::waitUntil([&] { return !sim.running(); }, 20s));
    EXPECT_TRUE(qeltest::waitUntil([&] { return !session.running(); }, 20s)) << "the session ends with the server";
    qeltest::ChildProcess again(args);
    ASSERT_TRUE(again.waitForOutput("ready", 30s)) << again.output();
    // The greeting below could also come from a surviving old server, so the output is searched
    // for the failed bind too.
    EXPECT_EQ(again.output().find("Address already in use"), std::string::npos) << again.output();
    EXPECT_TRUE(greets());
    kill(again.pid(), SIGTERM);
    EXPECT_TRUE(again.waitForOutput("stopped", 20s)) << again.output();
}

} // namespace
