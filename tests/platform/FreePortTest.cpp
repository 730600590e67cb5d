// Runs inside a private network namespace, so /proc/net lists only this test's sockets.
#include "qelplatform/FreePort.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qelplatform;

namespace {

// Returns a socket bound to the port on all local IPv4 addresses (the zeroed address is
// INADDR_ANY), or -1 when the bind fails. A TCP socket is also put into the listening state; UDP
// has none. The caller closes the descriptor.
int boundSocket(int type, uint16_t port)
{
    int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    if (type == SOCK_STREAM)
        listen(fd, 1);
    return fd;
}

// A child that holds the port (optionally as another user, optionally ignoring SIGTERM) until it is ended.
pid_t spawnHolder(int type, uint16_t port, uid_t asUser, bool ignoreTerm)
{
    // The pipe makes the parent wait until the child has tried to bind, so a test never looks for
    // a holder that has not got its port yet.
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        if (asUser != getuid() && setresuid(asUser, asUser, asUser) != 0)
            _exit(3);
        // Set before the ready byte is written; otherwise a SIGTERM sent right after the parent
        // resumes could still end the child.
        if (ignoreTerm)
            signal(SIGTERM, SIG_IGN);
        int fd = boundSocket(type, port);
        char ok = fd >= 0 ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        for (;;)
            pause();
    }
    char ok = 0;
    if (read(ready[0], &ok, 1) != 1 || ok != 'y') {
        // A child whose bind failed still sits in the pause loop, so it has to be killed before it
        // can be collected.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    close(ready[0]);
    close(ready[1]);
    return pid;
}

// Blocks until the child has ended and collects it. True means that pid was a child of this
// process not yet waited for.
bool reaped(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid;
}

class FreePortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
    }
};

TEST_F(FreePortTest, EndsAHolderOfTheSameUserAndLogsIt)
{
    const struct {
        PortProtocol protocol;
        int type;
        bool ignoreTerm;
    } cases[] = {
        {PortProtocol::Tcp, SOCK_STREAM, false},
        {PortProtocol::Udp, SOCK_DGRAM, false},
        {PortProtocol::Udp, SOCK_DGRAM, true}, // does not end on SIGTERM: SIGKILL after the grace
    };
    for (const auto& c : cases) {
        // Both UDP rounds use the same port, so the last one can bind only if the round before
        // really freed it.
        pid_t child = spawnHolder(c.type, 47100, getuid(), c.ignoreTerm);
        ASSERT_GT(child, 0);
        auto holders = findPortHolders(c.protocol, 47100);
        ASSERT_EQ(holders.size(), 1u);
        EXPECT_EQ(holders[0].pid, child);
        EXPECT_FALSE(holders[0].exe.empty());

        std::vector<std::string> lines;
        auto ended = freePort(c.protocol, 47100, 300, [&](const std::string& l) { lines.push_back(l); });
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_TRUE(ended[0].ended);
        // killed tells a forced end from a voluntary one: it must be set only for the child that
        // ignores SIGTERM.
        EXPECT_EQ(ended[0].killed, c.ignoreTerm);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("pid " + std::to_string(child)), std::string::npos);
        EXPECT_NE(lines[0].find(holders[0].exe), std::string::npos);
        EXPECT_TRUE(reaped(child));
        // Binding again checks the port itself, independently of what freePort reported.
        int fd = boundSocket(c.type, 47100);
        EXPECT_GE(fd, 0) << "the port is free again";
        close(fd);
    }
}

TEST_F(FreePortTest, LeavesThisProcessAndOtherUsersAlone)
{
    int own = boundSocket(SOCK_STREAM, 47101);
    ASSERT_GE(own, 0);
    EXPECT_TRUE(freePort(PortProtocol::Tcp, 47101, 100).empty()) << "the calling process is never ended";
    close(own);

    // Skips only the rest: the checks on the process's own socket have already run.
    if (getuid() != 0)
        GTEST_SKIP() << "switching to another user needs root";
    // The caller is root here, so uid 65534 is certain to be a different user.
    pid_t other = spawnHolder(SOCK_DGRAM, 47102, 65534, false);
    ASSERT_GT(other, 0);
    EXPECT_TRUE(findPortHolders(PortProtocol::Udp, 47102).empty());
    EXPECT_TRUE(freePort(PortProtocol::Udp, 47102, 100).empty());
    // Signal 0 delivers nothing; it only checks that the pid exists and may be signalled.
    EXPECT_EQ(kill(other, 0), 0) << "another user's process keeps running";
    kill(other, SIGKILL);
    EXPECT_TRUE(reaped(other));
}

} // namespace
