/*
 * Starts several instances as real processes and checks which role each one gets. Two lock files
 * are involved: the mark, held as long as the first instance lives, and the guard, which a second
 * instance keeps while it runs, so that a third has to wait. InstanceProcess drives the children
 * through pipes, and waitsForLock asks the kernel whether one of them is blocked. The fixture
 * moves the lock files into a temporary runtime folder, away from those of real programs.
 */
#include "qelplatform/SingleInstance.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qelplatform;
using namespace std::chrono_literals;

namespace {

// An instance in a process of its own: it reports its role ('F', 'S', 'X') on a pipe, then waits for a byte on a
// second pipe and exits (letting its locks go with it).
class InstanceProcess {
public:
    InstanceProcess(const std::string& guard, const std::string& mark)
    {
        if (pipe(m_report) != 0 || pipe(m_command) != 0)
            throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid == 0) {
            // Created after the fork, so the locks belong to the child alone. A flock taken before
            // it would be shared with the parent and outlive the child.
            SingleInstance instance(guard, mark);
            SingleInstance::Role role = instance.acquire();
            char c = role == SingleInstance::Role::First ? 'F' : role == SingleInstance::Role::Second ? 'S' : 'X';
            (void)!write(m_report[1], &c, 1);
            (void)!read(m_command[0], &c, 1);
            _exit(0);
        }
        // With the parent's copy of the write end closed, a child that dies without reporting
        // causes a hang-up on the pipe, and role() returns 0 at once instead of waiting out the
        // timeout.
        close(m_report[1]);
        close(m_command[0]);
    }
    ~InstanceProcess()
    {
        // finish() and killHard() set the pid to -1 after collecting the child, so a pid the
        // system may have reused is not signalled here.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_report[0]);
        close(m_command[1]);
    }

    // The role, once the process reported it; 0 when it did not within the time (a failure, not a measurement).
    char role(std::chrono::milliseconds timeout = 10s)
    {
        pollfd p{m_report[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) != 1)
            return 0;
        char c = 0;
        // Reading consumes the byte, so the role can be asked for only once per process.
        return read(m_report[0], &c, 1) == 1 ? c : 0;
    }
    void finish()
    {
        char c = 'q';
        (void)!write(m_command[1], &c, 1);
        // When this returns the child is gone and its locks with it, so the caller can start the
        // next instance right away.
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    void killHard()
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_report[2]{-1, -1};
    int m_command[2]{-1, -1};
};

// Whether the kernel lists `pid` as waiting for a flock (a "->" line of /proc/locks).
bool waitsForLock(pid_t pid)
{
    std::ifstream in("/proc/locks");
    std::string line;
    // The blanks on both sides keep pid 12 from matching 123 or 412.
    const std::string tag = " " + std::to_string(pid) + " ";
    while (std::getline(in, line)) {
        if (line.find("->") != std::string::npos && line.find("FLOCK") != std::string::npos &&
            line.find(tag) != std::string::npos)
            return true;
    }
    return false;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The XDG rules call for a runtime folder that belongs to the user and has mode 0700.
        chmod(runtime.path().c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    qeltest::TempDir runtime{"qel-runtime"};
    const std::string guard = "TestWidgetSema";
    const std::string mark = "TestWidgetMemory";
};

TEST_F(SingleInstanceTest, SecondStartHoldsTheGuardSoAThirdWaitsForIt)
{
    InstanceProcess first(guard, mark);
    // Waiting for the role before the next start fixes the order; otherwise either process could
    // become the first.
    ASSERT_EQ(first.role(), 'F');

    InstanceProcess second(guard, mark);
    ASSERT_EQ(second.role(), 'S');

    InstanceProcess third(guard, mark);
    // The third instance cannot report a role while it is blocked, so the test looks for its
    // waiting lock instead of calling role().
    ASSERT_TRUE(qeltest::waitUntil([&] { return waitsForLock(third.pid()); }, 10s))
        << "the third start waits on the guard while the second one's notice is open";

    second.finish();
    EXPECT_EQ(third.role(), 'S') << "once the notice is gone, the third start finds the first still running";
    third.finish();
    first.finish();

    InstanceProcess next(guard, mark);
    EXPECT_EQ(next.role(), 'F') << "the mark went with the first instance";
}

TEST_F(SingleInstanceTest, AKilledFirstInstanceLeavesNothingBehind)
{
    InstanceProcess first(guard, mark);
    ASSERT_EQ(first.role(), 'F');
    // SIGKILL leaves the instance no chance to clean up, so the next start depends on the kernel
    // dropping a flock when its holder ends.
    first.killHard();

    InstanceProcess next(guard, mark);
    EXPECT_EQ(next.role(), 'F');
}

TEST_F(SingleInstanceTest, LockFilesArePerUserAndPrivate)
{
    SingleInstance instance(guard, mark);
    ASSERT_EQ(instance.acquire(), SingleInstance::Role::First);
    const std::string path = SingleInstance::lockPath(mark);
    EXPECT_EQ(path, runtime.path().string() + "/" + mark + "." + std::to_string(getuid()) + ".lock");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A runtime folder that is not the user's own is not trusted with the locks.
    qeltest::TempDir foreign("qel-foreign");
    // Handing a folder to another uid takes root; without it the test fails here and is not
    // skipped.
    ASSERT_EQ(chown(foreign.path().c_str(), getuid() + 1, getgid()), 0) << "needs root";
    setenv("XDG_RUNTIME_DIR", foreign.path().c_str(), 1);
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(SingleInstance::lockPath(mark).rfind("/tmp/", 0), 0u);
}

TEST_F(SingleInstanceTest, ALockFileOfAnotherUserIsRefusedNotShared)
{
    const std::string path = SingleInstance::lockPath(mark);
    int fd = open(path.c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(fd, 0);
    // Only the mark's file gets a foreign owner. The guard can still be taken, so acquire() fails
    // at its second step.
    ASSERT_EQ(fchown(fd, getuid() + 1, getgid()), 0) << "needs root";
    close(fd);

    SingleInstance instance(guard, mark);
    EXPECT_EQ(instance.acquire(), SingleInstance::Role::Failed);
    EXPECT_NE(instance.errorText().find(mark), std::string::npos);

    // The guard is not left held by the failed attempt.
    int guardFd = open(SingleInstance::lockPath(guard).c_str(), O_RDWR);
    ASSERT_GE(guardFd, 0);
    // A flock belongs to the open file description, so a guard still held by instance would
    // conflict even within this process. LOCK_NB turns that into an error instead of a hang, and
    // instance is still alive here, so its destructor cannot be what freed the lock.
    EXPECT_EQ(flock(guardFd, LOCK_EX | LOCK_NB), 0);
    close(guardFd);
}

} // namespace
