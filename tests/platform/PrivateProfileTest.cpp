/*
 * Exercises the Win32-style INI functions on real files in a temporary folder, checking results
 * both through the matching read calls and in the raw text. The tests pin down how numbers are
 * parsed, that names match without regard to case, what null arguments delete and how Windows path
 * separators are handled. The last one lets threads and processes write to one file at once, which
 * works only if each write reads, changes and replaces the file as one step.
 */
#include "qelplatform/PrivateProfile.h"

#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qelplatform;

namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
    qeltest::TempDir dir{"profile"};
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string file = (dir / "Set.ini").string();
};

struct IntCase {
    const char* text;
    int expected;
};

TEST_F(PrivateProfileTest, IntegerReadsTheLeadingNumber)
{
    // Parsing stops at the first character that does not fit, so "0x10" gives 0 and "7 8" gives 7.
    // Text without a number gives 0, not the default of 99, because the key does exist. 4294967295
    // is 2^32 - 1 and wraps to -1 in a 32-bit int, and quotes around a value are dropped before it
    // is parsed.
    const IntCase cases[] = {
        {"42", 42}, {"  17", 17}, {"-5", -5},         {"+8", 8},  {"12abc", 12},
        {"abc", 0}, {"0x10", 0},  {"4294967295", -1}, {"7 8", 7}, {"\"9\"", 9},
    };
    qeltest::writeFile(file, "");
    for (const auto& c : cases) {
        ASSERT_TRUE(WritePrivateProfileString("Set", "Value", c.text, file.c_str()));
        EXPECT_EQ(GetPrivateProfileInt("Set", "Value", 99, file.c_str()), c.expected) << c.text;
    }
    // An empty value, a missing key, section or file: the default.
    ASSERT_TRUE(WritePrivateProfileString("Set", "Empty", "", file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("Set", "Empty", 99, file.c_str()), 99);
    EXPECT_EQ(GetPrivateProfileInt("Set", "Missing", 99, file.c_str()), 99);
    EXPECT_EQ(GetPrivateProfileInt("Other", "Value", 99, file.c_str()), 99);
    EXPECT_EQ(GetPrivateProfileInt("Set", "Value", 99, (dir / "none.ini").c_str()), 99);
}

TEST_F(PrivateProfileTest, WriteCreatesFileSectionAndKeyAndMatchesKeysWithoutCase)
{
    ASSERT_TRUE(WritePrivateProfileString("Set", "Thread_pool_queue_size", "8192", file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("set", "thread_pool_queue_size", 0, file.c_str()), 8192);
    // Section and key are spelled differently from the first write, yet this must update the
    // existing entry and keep its spelling.
    ASSERT_TRUE(WritePrivateProfileString("SET", "THREAD_POOL_QUEUE_SIZE", "16", file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("Set", "Thread_pool_queue_size", 0, file.c_str()), 16);
    ASSERT_TRUE(WritePrivateProfileString("Other", "Key", " spaced ", file.c_str()));

    const std::string text = qeltest::readFile(file);
    EXPECT_EQ(text.find("THREAD_POOL_QUEUE_SIZE"), std::string::npos) << "one entry, written under its first name";
    EXPECT_NE(text.find("[Set]"), std::string::npos);
    EXPECT_NE(text.find("Thread_pool_queue_size=16"), std::string::npos) << text;
    // Blanks around a value do not survive the round trip.
    EXPECT_EQ(GetPrivateProfileString("other", "key", "x", file.c_str()), "spaced");
}

TEST_F(PrivateProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection)
{
    ASSERT_TRUE(WritePrivateProfileString("A", "k1", "1", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("A", "k2", "2", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("B", "k", "3", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("A", "k1", nullptr, file.c_str()));
    EXPECT_EQ(GetPrivateProfileString("A", "k1", "gone", file.c_str()), "gone");
    // The default is empty here, so a k2 lost along with its neighbour would show.
    EXPECT_EQ(GetPrivateProfileString("A", "k2", "", file.c_str()), "2");
    // With a null key the whole section goes, its header line included.
    ASSERT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(qeltest::readFile(file).find("[B]"), std::string::npos);
}

TEST_F(PrivateProfileTest, BackslashPathsAndMissingFolder)
{
    // The paths below are relative, so the temporary folder has to be the current one.
    qeltest::ScopedCwd cwd(dir.path());
    std::filesystem::create_directories(dir / "System" / "Config");
    ASSERT_TRUE(WritePrivateProfileString("Set", "RegRetryCount", "3", ".\\System\\Config\\VykDriverSet.ini"));
    // On Linux a backslash is an ordinary character in a file name. Without translation the write
    // would create one oddly named file in the current folder instead of reaching System/Config.
    EXPECT_TRUE(std::filesystem::exists(dir / "System" / "Config" / "VykDriverSet.ini"));
    EXPECT_EQ(GetPrivateProfileInt("Set", "RegRetryCount", 0, "./System/Config/VykDriverSet.ini"), 3);
    // The folder is not created: the write fails and says so.
    EXPECT_FALSE(WritePrivateProfileString("Set", "Key", "1", ".\\NoSuchFolder\\x.ini"));
}

// Five writers with 25 keys each put 125 entries into one section. If two writes overlapped, the
// later one would restore an older copy of the file and drop the other's key.
TEST_F(PrivateProfileTest, ConcurrentWritersFromThreadsAndProcessesLoseNothing)
{
    constexpr int kPerWriter = 25;
    auto writeKeys = [this](const std::string& prefix) {
        for (int i = 0; i < kPerWriter; ++i) {
            std::string key = prefix + std::to_string(i);
            // The result is not checked here, as an assertion failing in a forked child would not
            // reach the parent. A failed write shows up as a missing key below.
            WritePrivateProfileString("Set", key.c_str(), std::to_string(i).c_str(), file.c_str());
        }
    };
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        // The processes are forked before any thread starts: a child gets only the forking thread,
        // and a lock held by another one would stay locked in it forever.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            writeKeys("proc" + std::to_string(p) + "_");
            // _exit skips destructors and exit handlers, so the child does not remove the
            // temporary folder the parent still uses.
            _exit(0);
        }
        children.push_back(pid);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(writeKeys, "thread" + std::to_string(t) + "_");
    for (auto& t : threads)
        t.join();
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const char* prefix : {"proc0_", "proc1_", "thread0_", "thread1_", "thread2_"}) {
        for (int i = 0; i < kPerWriter; ++i) {
            std::string key = prefix + std::to_string(i);
            // Written values run from 0 to 24, so the default of -1 can only mean that the key was
            // lost.
            EXPECT_EQ(GetPrivateProfileInt("Set", key.c_str(), -1, file.c_str()), i) << key;
        }
    }
    // No temporary file is left behind.
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    // Only Set.ini may remain, so a lock file kept beside it would fail this count too.
    EXPECT_EQ(files, 1);
}

} // namespace
