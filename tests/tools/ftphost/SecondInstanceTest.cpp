// The program itself, several times at once: one instance per user, the notice of a second start in its
// language, a third start waiting while that notice is open, and a new start after the first one was killed.
#include "../common/ToolWorld.h"
#include "qelplatform/SingleInstance.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs the real program as child processes sharing one temporary world, so they compete for the
// same locks. The tests follow them from outside: through their standard output, by probing the
// lock file, and through the kernel's lock list.
class SecondInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { environment = tooltest::worldEnvironment(world.path()); }

    std::unique_ptr<QProcess> start(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QString::fromStdString(world.path().string()));
        // Keeps standard error out of the output that notice() searches.
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QString::fromStdString(qeltest::binPath("Ftp Host Tool")), arguments);
        EXPECT_TRUE(process->waitForStarted(20000));
        return process;
    }

    // The line "notice: ..." the second start writes while its notice is open.
    static QString notice(QProcess& process)
    {
        // The text may arrive in pieces, so reading goes on until a line end. If the process ends
        // or stays silent for 20 s, the loop stops and a missing notice gives an empty string.
        QByteArray output;
        while (!output.contains('\n') && process.waitForReadyRead(20000))
            output += process.readAllStandardOutput();
        const int at = output.indexOf("notice: ");
        // 8 is the length of "notice: ". For "notice: Hi\n" at is 0 and the line end is at 10, so
        // 10 - 0 - 8 = 2 characters are taken.
        return at < 0 ? QString() : QString::fromUtf8(output.mid(at + 8, output.indexOf('\n', at) - at - 8));
    }

    // Whether some process holds the lock of a key (the running instance's mark).
    bool held(const char* key)
    {
        // The path is worked out in this process, so it needs the runtime folder the children were
        // given.
        setenv("XDG_RUNTIME_DIR", (world / "runtime").c_str(), 1);
        const std::string path = qelplatform::SingleInstance::lockPath(key);
        unsetenv("XDG_RUNTIME_DIR");
        int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        // LOCK_NB makes this a probe: it fails at once while another process has the lock. If it
        // succeeds, closing the descriptor gives the lock back.
        const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return busy;
    }

    // Linux marks a blocked request in /proc/locks with "->". The spaces around the pid keep 123
    // from matching 41234.
    static bool waitsForLock(qint64 pid)
    {
        std::ifstream in("/proc/locks");
        std::string line;
        const std::string tag = " " + std::to_string(pid) + " ";
        while (std::getline(in, line)) {
            if (line.find("->") != std::string::npos && line.find(tag) != std::string::npos)
                return true;
        }
        return false;
    }

    qeltest::TempDir world{"ftphostproc"};
    QProcessEnvironment environment;
};

TEST_F(SecondInstanceTest, OneInstancePerUser)
{
    auto first = start({});
    // Without this wait the second start could take the lock first and show no notice.
    ASSERT_TRUE(qeltest::waitUntil([&] { return held("FtpServerWidgetMemory"); }, 20s));

    auto second = start({"2"});
    EXPECT_EQ(notice(*second), QString::fromUtf8("程序已經在運行！")) << "in the language of its argument";
    auto third = start({});
    ASSERT_TRUE(qeltest::waitUntil([&] { return waitsForLock(third->processId()); }, 20s))
        << "the third start waits while the notice is open";

    second->write("\n");
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(notice(*third), "Program has running!") << "no argument: the language file's, English";
    third->write("\n");
    ASSERT_TRUE(third->waitForFinished(20000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running) << "the first instance is untouched";

    // A killed first instance keeps nobody out.
    first->kill();
    // The lock goes with the dead process, so a lock seen after this belongs to the next instance.
    ASSERT_TRUE(first->waitForFinished(20000));
    auto next = start({"1"});
    ASSERT_TRUE(qeltest::waitUntil([&] { return held("FtpServerWidgetMemory"); }, 20s));
    const fs::path language = world / "config" / "FtpHostTool" / "LxFtpHostTool.ini";
    EXPECT_TRUE(qeltest::waitUntil(
        [&] { return fs::exists(language) && qeltest::readFile(language) == "DeviceDisplay=1"; }, 20s))
        << "the new first instance runs in the language of its argument";
    next->terminate();
    next->waitForFinished(20000);
}

} // namespace
