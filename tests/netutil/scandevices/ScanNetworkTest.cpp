// QelScanDevices over two veth pairs in a private network namespace, against a scripted reader responder on the
// request ports: answers merged per reader, the adapters an IP setting goes through and DHCP (the relay has a test of
// its own, with the reader network in a namespace of its own).
#include "QelScanDevices.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using QELBASE::QelScanDevices;

namespace {

// Two readers behind one responder: each discovery request is answered for both, on both answer ports.
class ScriptedReaders {
public:
    // The port is the responder's own port the datagram arrived on, and the source is the sender's
    // dotted address, which tells the tests which adapter sent it.
    struct Datagram {
        uint16_t port;
        std::string source;
        std::string text;
    };

    // With answerDiscovery false the responder only records. Both sockets are bound before the
    // constructor returns, so a request sent right after it waits in a socket buffer until the
    // thread reads it.
    explicit ScriptedReaders(bool answerDiscovery = true) : m_answer(answerDiscovery)
    {
        // The order matters: loop() takes index 0 for 5165 and index 1 for 55165 when it records a
        // datagram's port.
        for (uint16_t port : {5165, 55165}) {
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
            // The zeroed address means any local address. A socket bound to one adapter's own
            // address would not get the broadcasts.
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(port);
            EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            m_fds.push_back(fd);
        }
        // The thread starts last because loop() reads m_fds without a lock, so the vector must not
        // change from here on.
        m_thread = std::thread([this] { loop(); });
    }
    ~ScriptedReaders()
    {
        // The loop sees the flag after one poll timeout at the latest, about 20 ms when idle.
        // Joining before the descriptors are closed keeps the thread from polling a closed or
        // reused one.
        m_stop = true;
        m_thread.join();
        for (int fd : m_fds)
            close(fd);
    }

    std::vector<Datagram> received()
    {
        // The copy is made under the lock, so a test can walk through it while the thread goes on
        // appending.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.clear();
    }
    // Sends a datagram to the library's answer port, as a reader would.
    static void sendAnswer(const std::string& text, uint16_t port = 5166, const char* from = nullptr)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // Binding to port 0 of the given address fixes only the source address. Without it the
        // kernel picks the source from the route.
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = inet_addr(from);
            bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        // Answers go to this one address even when their text names another adapter, so the
        // adapter a device is listed with comes from the text.
        to.sin_addr.s_addr = inet_addr("10.77.1.1");
        sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        close(fd);
    }
    // The adapter goes in twice, in the JSON and as Destination. The bar after the 0 separates the
    // result code from the JSON.
    static std::string answer(const std::string& adapter, const std::string& ipv4, const std::string& mac)
    {
        return "[BarcodeScanner, 0]<?xml version=\"1.0\"?><BarcodeScanner Version=\"1.0\"><Command>"
               "<ComamndResult>0|{\"ipv4\":\"" +
               ipv4 + "\",\"netmask\":\"255.255.255.0\",\"adapter\":\"" + adapter + "\",\"macaddress\":\"" + mac +
               "\",\"producttype\":\"LxD2-P\",\"devicetype\":\"VYK-LxD2-1\"}</ComamndResult>"
               "<Content>FindBarcodeScaner</Content><Destination>" +
               adapter + "</Destination></Command></BarcodeScanner>";
    }

private:
    void loop()
    {
        char buffer[2048];
        while (!m_stop) {
            pollfd fds[2] = {{m_fds[0], POLLIN, 0}, {m_fds[1], POLLIN, 0}};
            // The short timeout bounds how long a stop goes unnoticed. A timeout and a failed poll
            // both lead back to the check of m_stop.
            if (poll(fds, 2, 20) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                sockaddr_in from{};
                socklen_t len = sizeof from;
                const ssize_t n =
                    recvfrom(m_fds[i], buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
                if (n <= 0)
                    continue;
                // The buffer has no terminating zero, so the string is built from the received
                // length.
                const std::string text(buffer, static_cast<size_t>(n));
                const std::string source = inet_ntoa(from.sin_addr);
                {
                    // The lock covers only the append and is released before the answers are sent.
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_received.push_back({static_cast<uint16_t>(i == 0 ? 5165 : 55165), source, text});
                }
                // An answer carries the same Content as a request but has its result filled in.
                // Asking for the empty result element keeps a relayed answer from setting off
                // another round of answers.
                if (m_answer && text.find("<Content>FindBarcodeScaner</Content>") != std::string::npos &&
                    text.find("<ComamndResult />") != std::string::npos) {
                    // Each request yields four datagrams, two readers on two ports, and each names
                    // the requesting address as its adapter. This gives the scanner duplicates to
                    // merge.
                    for (uint16_t port : {5166, 55166}) {
                        sendAnswer(answer(source, "10.77.1.50", "00-11-1C-00-00-01"), port);
                        sendAnswer(answer(source, "10.77.2.60", "00-11-1C-00-00-02"), port);
                    }
                }
            }
        }
    }

    bool m_answer;
    std::vector<int> m_fds;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Datagram> m_received;
    std::thread m_thread;
};

class ScanNetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so nothing is broadcast on the network
        // of the machine.
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "broadcasts and binds the reader ports: runs in a private network namespace only";
    }
};

} // namespace

TEST_F(ScanNetworkTest, AnswersAreMergedPerReader)
{
    ScriptedReaders readers;
    auto& scanner = QelScanDevices::GetInstance();
    std::list<QelScanDevices::DeviceInfo2_t> devices;
    scanner.ScanDevices2(devices, 500);
    // Four adapter addresses asking on two ports bring up to 8 x 4 = 32 answers, which must shrink
    // to the two readers.
    ASSERT_EQ(devices.size(), 2u);
    for (const auto& d : devices) {
        EXPECT_EQ(d.modelclass1, 4);
        EXPECT_TRUE(d.modelflag);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(d.adapter.rfind("10.77.", 0), 0u);
    }
    // Every adapter sent the request to both request ports.
    int requests = 0;
    for (const auto& d : readers.received())
        requests += d.text.find("FindBarcodeScaner</Content>") != std::string::npos;
    // Four adapters times two ports make 8. It is a lower bound because a relayed answer holds the
    // same tag and is counted too.
    EXPECT_GE(requests, 8);

    // A list that already holds a reader keeps that entry and gains only the other.
    std::list<QelScanDevices::DeviceInfo_t> list(1);
    // Address and MAC equal those of the first scripted reader. The scripted answers hold no
    // serial number, so "mine" can survive only if the entry is left alone.
    list.front().ipv4 = "10.77.1.50";
    list.front().macaddress = "00-11-1C-00-00-01";
    list.front().sn = "mine";
    scanner.ScanDevices(list, 500);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().sn, "mine");
    EXPECT_EQ(list.back().ipv4, "10.77.2.60");
    // The answer text holds no adapter MAC, so the library must have filled it in from the PC's
    // own adapter.
    EXPECT_FALSE(list.back().adaptermac.empty());

    // Asynchronous: the callback gets the list on the library's worker.
    std::mutex m;
    std::condition_variable cv;
    size_t found = 0;
    bool called = false;
    scanner.ScanDevices2(
        [&](std::list<QelScanDevices::DeviceInfo2_t> result) {
            // Notifying with the lock held means the waiting test cannot return and destroy the
            // condition variable during the call.
            std::lock_guard<std::mutex> lock(m);
            found = result.size();
            called = true;
            cv.notify_all();
        },
        300);
    std::unique_lock<std::mutex> lock(m);
    // The predicate covers a callback that ran before the wait began, when the notification itself
    // would be missed.
    ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return called; }));
    EXPECT_EQ(found, 2u);
}

TEST_F(ScanNetworkTest, IpSettingChoosesTheAdaptersOfTheNewSubnet)
{
    ScriptedReaders readers;
    auto& scanner = QelScanDevices::GetInstance();
    // Gathers the distinct source addresses of the datagrams containing the text. It waits up to 5
    // s for the first, then reads again after a pause. The set folds the copies sent to both ports
    // into one.
    auto sourcesOf = [&](const char* content) {
        std::set<std::string> sources;
        EXPECT_TRUE(qeltest::waitUntil(
            [&] {
                for (const auto& d : readers.received()) {
                    if (d.text.find(content) != std::string::npos)
                        sources.insert(d.source);
                }
                return !sources.empty();
            },
            5s));
        std::this_thread::sleep_for(200ms); // the other adapters' copies, if any were sent, arrive together
        for (const auto& d : readers.received()) {
            if (d.text.find(content) != std::string::npos)
                sources.insert(d.source);
        }
        return sources;
    };

    scanner.SetStaticIP("10.77.1.50", "10.77.2.77", "255.255.255.0", "10.77.2.254", "00-11-1C-00-00-01");
    EXPECT_EQ(sourcesOf("<Content>IPConfigure</Content>"), (std::set<std::string>{"10.77.2.1", "10.77.2.2"}));
    // Drops the earlier datagrams, so the next check sees only what the next call sends.
    readers.clear();
    scanner.SetDynamicIP("10.77.1.50", "192.168.9.9", "255.255.255.0", "192.168.9.1", "00-11-1C-00-00-01");
    EXPECT_EQ(sourcesOf("<Content>IPConfigure2</Content>").size(), 4u); // no adapter fits: every adapter sends
    readers.clear();
    scanner.SetStaticIP("10.77.1.50", "not-an-address", "255.255.255.0", "10.77.2.254", "m");
    // Addresses no reader can take go nowhere either.
    for (const char* address : {"0.0.0.0", "255.255.255.255", "224.0.0.1", "10.77.2.255", "10.77.2.0"}) {
        scanner.SetStaticIP("10.77.1.50", address, "255.255.255.0", "10.77.2.254", "00-11-1C-00-00-01");
        scanner.SetDynamicIP("10.77.1.50", address, "255.255.255.0", "10.77.2.254", "00-11-1C-00-00-01");
    }
    // This valid request goes out last as a marker: waiting for it gives a wrongly sent IP setting
    // time to show up before the checks below.
    scanner.SetDeviceDhcp(true, "10.77.1.50", "00-11-1C-00-00-01");
    sourcesOf("\"dhcp\"");
    for (const auto& d : readers.received()) {
        // The text is also the start of "IPConfigure2", so one search covers the static and the
        // dynamic setting.
        EXPECT_EQ(d.text.find("IPConfigure"), std::string::npos) << "an unusable address sends nothing";
        EXPECT_EQ(d.port, 55165) << "the DHCP switch goes to 55165 only";
        EXPECT_EQ(d.text.front(), '{') << "the DHCP switch has no prefix";
    }
}
