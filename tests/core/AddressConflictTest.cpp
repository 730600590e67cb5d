// The conflict probe against real neighbours: the second end of the veth pair moves into a namespace of its own
// and answers ARP and ICMP there like another host on the network; the second end of a pair of the test's own
// answers ARP but drops echo requests, as a PC behind a default firewall does.
#include <lxviewercore/ICommonUtils.h>

#include <qelplatform/AddressProbe.h>

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using LxViewer::ICommonUtils;

namespace {

void run(const char* command)
{
    ASSERT_EQ(std::system(command), 0) << command;
}

// What a command prints, its last line end cut.
std::string output(const char* command)
{
    std::string text;
    if (FILE* pipe = ::popen(command, "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void setPingGroups(const char* range)
{
    std::ofstream("/proc/sys/net/ipv4/ping_group_range") << range;
}

uint32_t ip(const char* text)
{
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

class AddressConflict : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP();
        run("ip netns add lxpeer");
        run("ip link set qveth1b netns lxpeer");
        run("ip netns exec lxpeer ip link set lo up");
        run("ip netns exec lxpeer ip addr add 10.77.1.2/24 dev qveth1b");
        run("ip netns exec lxpeer ip addr add 10.88.0.1/24 dev qveth1b");
        run("ip netns exec lxpeer ip link set qveth1b up");
        run("ip route add 10.88.0.0/24 via 10.77.1.2");
        ASSERT_TRUE(qeltest::waitForLinkUp("qveth1a"));

        run("ip netns add lxfirewalled");
        run("ip netns exec lxfirewalled sh -c 'echo 1 > /proc/sys/net/ipv4/icmp_echo_ignore_all'");
        run("ip link add qvfw0a type veth peer name qvfw0b");
        run("ip link set qvfw0b netns lxfirewalled");
        run("ip addr add 10.77.9.1/24 dev qvfw0a");
        run("ip link set qvfw0a up");
        run("ip netns exec lxfirewalled ip addr add 10.77.9.2/24 dev qvfw0b");
        run("ip netns exec lxfirewalled ip link set qvfw0b up");
        ASSERT_TRUE(qeltest::waitForLinkUp("qvfw0a"));
        ASSERT_TRUE(qeltest::waitUntil(
            [] { return output("ip netns exec lxfirewalled cat /sys/class/net/qvfw0b/operstate") == "up"; },
            std::chrono::seconds(30), std::chrono::milliseconds(10)));
    }

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
    }
};

} // namespace

TEST_F(AddressConflict, OwnAndLoopbackAddressesAreInUse)
{
    EXPECT_TRUE(ICommonUtils::isIpConflict("10.77.1.1"));
    EXPECT_TRUE(ICommonUtils::isIpConflict("127.0.0.1"));
}

TEST_F(AddressConflict, ANeighbourThatAnswersIsInUseAndASilentAddressIsFree)
{
    EXPECT_TRUE(ICommonUtils::isIpConflict("10.77.1.2"));
    EXPECT_TRUE(ICommonUtils::isIpConflict("10.77.1.2")); // again, from the resolved entry
    EXPECT_FALSE(ICommonUtils::isIpConflict("10.77.1.77"));
    EXPECT_FALSE(ICommonUtils::isIpConflict("10.77.1.77")); // again, from the failed entry
}

namespace {

// The probe's verdict in a process without CAP_NET_ADMIN, as a user who runs the program has it.
qelplatform::AddressUse probeWithoutNetAdmin(const char* address)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            ::_exit(100);
        data[CAP_NET_ADMIN / 32].effective &= ~(1u << (CAP_NET_ADMIN % 32));
        if (::syscall(SYS_capset, &header, data) != 0)
            ::_exit(101);
        ::_exit(static_cast<int>(qelplatform::probeAddressUse(ip(address))));
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 2) {
        ADD_FAILURE() << "the probe without CAP_NET_ADMIN did not answer: " << status;
        return qelplatform::AddressUse::Unknown;
    }
    return static_cast<qelplatform::AddressUse>(WEXITSTATUS(status));
}

} // namespace

// An entry the kernel holds from a moment ago and is checking again (stale, or in its delay before the check) is no
// verdict: the free address is free at the first ask, a host that answers ARP still in use, also when it drops echo
// requests. Without the right to drop the entry an echo may show the host at once, but only the kernel's own check
// of the entry tells that nobody is there; ping sockets or not.
TEST_F(AddressConflict, AnEntryTheKernelIsCheckingAgainIsAskedAfresh)
{
    using qelplatform::AddressUse;
    enum class Host { Answers, DropsEcho, Gone };
    struct Case {
        const char* address;
        Host host;
        const char* state;
        bool netAdmin;
        bool pingSockets;
        AddressUse use;
    };
    const Case cases[] = {
        {"10.77.1.78", Host::Gone, "stale", true, false, AddressUse::Free},
        {"10.77.1.79", Host::Gone, "delay", true, false, AddressUse::Free},
        {"10.77.1.2", Host::Answers, "stale", true, false, AddressUse::InUse},
        {"10.77.1.2", Host::Answers, "delay", true, false, AddressUse::InUse},
        {"10.77.9.2", Host::DropsEcho, "stale", true, true, AddressUse::InUse},
        {"10.77.9.2", Host::DropsEcho, "delay", true, true, AddressUse::InUse},
        {"10.77.1.80", Host::Gone, "stale", false, true, AddressUse::Free},
        {"10.77.1.2", Host::Answers, "stale", false, true, AddressUse::InUse},
        {"10.77.9.2", Host::DropsEcho, "stale", false, true, AddressUse::InUse},
        {"10.77.9.2", Host::DropsEcho, "delay", false, true, AddressUse::InUse},
        {"10.77.9.2", Host::DropsEcho, "stale", false, false, AddressUse::InUse},
        {"10.77.1.81", Host::Gone, "stale", false, false, AddressUse::Free},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.state + (c.netAdmin ? "" : ", without CAP_NET_ADMIN") +
                     (c.pingSockets ? ", ping sockets" : ""));
        setPingGroups(c.pingSockets ? "0 2147483647" : "1 0");
        // The host's own MAC where there is one, a MAC nobody has for a free address.
        const char* device = c.host == Host::DropsEcho ? "qvfw0a" : "qveth1a";
        std::string mac = "02:00:00:00:01:78";
        if (c.host == Host::Answers)
            mac = output("ip netns exec lxpeer cat /sys/class/net/qveth1b/address");
        else if (c.host == Host::DropsEcho)
            mac = output("ip netns exec lxfirewalled cat /sys/class/net/qvfw0b/address");
        const std::string set =
            std::string("ip neigh replace ") + c.address + " lladdr " + mac + " nud " + c.state + " dev " + device;
        run(set.c_str());
        if (c.netAdmin)
            EXPECT_EQ(ICommonUtils::isIpConflict(c.address), c.use == AddressUse::InUse);
        else
            EXPECT_EQ(probeWithoutNetAdmin(c.address), c.use);
    }
    setPingGroups("1 0");
}

TEST_F(AddressConflict, OffLinkAddressesAreAskedByPingWherePingSocketsAreAllowed)
{
    setPingGroups("0 2147483647");
    EXPECT_TRUE(ICommonUtils::isIpConflict("10.88.0.1"));
    EXPECT_FALSE(ICommonUtils::isIpConflict("10.88.0.99"));
    EXPECT_FALSE(ICommonUtils::isIpConflict("10.99.0.1")); // no route at all

    setPingGroups("1 0");
    EXPECT_EQ(qelplatform::probeAddressUse(ip("10.88.0.1")), qelplatform::AddressUse::Unknown);
    EXPECT_FALSE(ICommonUtils::isIpConflict("10.88.0.1"));
}

TEST_F(AddressConflict, TextsThatAreNoAddressAreNoConflict)
{
    EXPECT_FALSE(ICommonUtils::isIpConflict("10.77.1.x"));
    EXPECT_FALSE(ICommonUtils::isIpConflict(""));
}
