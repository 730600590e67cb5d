// The relay of reader answers while a host on the reader network floods the PC with well-formed answers: the
// virtual reader runs in a namespace of its own behind a veth, a flooder beside it spoofs its senders, and the PC
// scans as the update tool does (500 ms each). The reader's answers to every scan are still relayed, and the relays
// stay bounded.
#include "QelScanDevices.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using QELBASE::QelScanDevices;

namespace {

constexpr const char* kReaderIp = "10.77.1.2";

// Every relay that reaches UDP 5165 on the reader network, by the sender it names (its Destination), read on a
// thread of its own so that none is lost while the test scans.
class RelayCollector {
public:
    RelayCollector()
    {
        std::thread maker([this] {
            const int ns = ::open("/run/netns/readers", O_RDONLY | O_CLOEXEC);
            if (ns >= 0 && ::setns(ns, CLONE_NEWNET) == 0)
                m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (ns >= 0)
                ::close(ns);
        });
        maker.join();
        const int one = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        const int big = 8 << 20;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUFFORCE, &big, sizeof big);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(5165);
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
        m_reader = std::thread([this] { readLoop(); });
    }
    ~RelayCollector()
    {
        m_stop = true;
        m_reader.join();
        ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0 && m_bound; }

    size_t count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_senders.size();
    }
    // Relays of `sender` among those from position `from` on.
    int countOf(const std::string& sender, size_t from)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (size_t i = from; i < m_senders.size(); ++i)
            n += m_senders[i] == sender ? 1 : 0;
        return n;
    }
    // Waits until a relay of `sender` comes at position `from` or later.
    bool waitFor(const std::string& sender, size_t from, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] {
            for (size_t i = from; i < m_senders.size(); ++i) {
                if (m_senders[i] == sender)
                    return true;
            }
            return false;
        });
    }
    // Waits until `n` relays of other senders than `sender` have come.
    bool waitForOthers(const std::string& sender, size_t n, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] {
            size_t others = 0;
            for (const auto& s : m_senders)
                others += s != sender ? 1 : 0;
            return others >= n;
        });
    }

private:
    void readLoop()
    {
        char buffer[2048];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0)
                continue;
            const std::string text(buffer, static_cast<size_t>(n));
            // The scans' own requests reach the reader network too; they carry no result.
            if (text.find("<ComamndResult />") != std::string::npos)
                continue;
            const auto open = text.find("<Destination>");
            const auto close = text.find("</Destination>");
            if (open == std::string::npos || close == std::string::npos || close < open)
                continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_senders.push_back(text.substr(open + 13, close - open - 13));
            m_cv.notify_all();
        }
    }

    int m_fd = -1;
    bool m_bound = false;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_senders;
};

bool listed(const std::list<QelScanDevices::DeviceInfo2_t>& devices)
{
    for (const auto& d : devices) {
        if (d.ipv4 == kReaderIp && d.sn == "FLOOD000001")
            return true;
    }
    return false;
}

struct Flood {
    const char* name;
    const char* first; // first spoofed sender
    int senders;
    double rate; // answers a second from each sender
    bool burst;  // a second's answers within its first 100 ms, else paced evenly
};

class ScanFloodTest : public ::testing::TestWithParam<Flood> {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            return;
        const char* setup = "ip netns add readers && ip link set qveth1b netns readers"
                            " && ip -n readers addr add 10.77.1.2/24 dev qveth1b && ip -n readers link set qveth1b up"
                            " && ip -n readers link set lo up";
        s_ready = std::system(setup) == 0 && qeltest::waitForLinkUp("qveth1a");
    }
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "makes namespaces and binds the reader ports: runs in a private network namespace only";
        ASSERT_TRUE(s_ready) << "the reader network's namespace could not be made";
        reader = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"ip", "netns", "exec", "readers", qeltest::binPath("vykreadersim"), "--interface",
                                     kReaderIp, "--netmask", "255.255.255.0", "--serial-prefix", "FLOOD"});
        ASSERT_TRUE(reader->waitForOutput("ready", 30s)) << reader->output();
        // Before the flood: the reader is listed (its link may take a moment to carry traffic).
        ASSERT_TRUE(qeltest::waitUntil(
            [] {
                std::list<QelScanDevices::DeviceInfo2_t> devices;
                QelScanDevices::GetInstance().ScanDevices2(devices, 500);
                return listed(devices);
            },
            30s, 0ms));
    }

    static bool s_ready;
    std::unique_ptr<qeltest::ChildProcess> reader;
};

bool ScanFloodTest::s_ready = false;

} // namespace

TEST_P(ScanFloodTest, TheReaderAnsweringEachScanIsRelayedAndTheRelaysStayBounded)
{
    const Flood flood = GetParam();
    RelayCollector relays;
    ASSERT_TRUE(relays.ok()) << std::strerror(errno);
    const std::string script = qeltest::sourcePath("tests/support/relay_flood/relay_flood.py");
    std::vector<std::string> command = {"ip", "netns", "exec", "readers", "python3", script, "--target", "10.77.1.1"};
    for (const std::string& argument :
         {std::string("--first"), std::string(flood.first), std::string("--senders"), std::to_string(flood.senders),
          std::string("--rate"), std::to_string(flood.rate), std::string("--seconds"), std::string("60")})
        command.push_back(argument);
    if (flood.burst)
        command.push_back("--burst");
    qeltest::ChildProcess flooder(command);
    ASSERT_TRUE(flooder.waitForOutput("flooding", 30s)) << flooder.output();
    // The flood's relays have taken a second's whole allowance: from now on it takes that of every second.
    ASSERT_TRUE(relays.waitForOthers(kReaderIp, 256, 10s)) << "the flood is not relayed";
    const auto start = std::chrono::steady_clock::now();
    const size_t first = relays.count();

    constexpr int kScans = 6;
    for (int scan = 1; scan <= kScans; ++scan) {
        const size_t mark = relays.count();
        std::list<QelScanDevices::DeviceInfo2_t> devices;
        QelScanDevices::GetInstance().ScanDevices2(devices, 500);
        EXPECT_TRUE(listed(devices)) << "scan " << scan;
        EXPECT_TRUE(relays.waitFor(kReaderIp, mark, 2s))
            << "scan " << scan << ": the reader's answers were not relayed";
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t relayed = relays.count() - first;
    EXPECT_LE(relayed, static_cast<size_t>(2 * 256 * (seconds + 1.0))) << "in " << seconds << " s";
    EXPECT_TRUE(flooder.running()) << "the flood ended early: " << flooder.output();
}

INSTANTIATE_TEST_SUITE_P(Floods, ScanFloodTest,
                         ::testing::Values(Flood{"ThousandsOfSpoofedSendersOnceASecond", "10.80.0.1", 3000, 1.0, false},
                                           Flood{"SixtyAddressesFiveTimesASecond", "10.77.1.100", 60, 5.0, true}),
                         [](const ::testing::TestParamInfo<Flood>& info) { return std::string(info.param.name); });
