/*
 * Tests a table of numbered slots and the named memory block, both within one process and between
 * a parent and a forked child. Slot numbers start at 1, and 0 stands for "none" both as a claim
 * result and as an owner. The names contain the pid, so runs at the same time do not share a
 * block, and each test ends by unlinking its name.
 */
#include "qelplatform/SharedMemory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qelplatform;

namespace {

class SharedSlotTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(table.open(name, 50)); }
    void TearDown() override
    {
        table.close();
        SharedMemory::unlinkName(name);
    }

    std::string name = "__QELTEST_DEVICEID_" + std::to_string(getpid()) + "__";
    SharedSlotTable table;
};

TEST_F(SharedSlotTableTest, BlockIsPrivateToTheUser)
{
    struct stat st {};
    // systemNameFor supplies the leading slash, so none is added after /dev/shm.
    ASSERT_EQ(stat(("/dev/shm" + SharedMemory::systemNameFor(name)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_NE(SharedMemory::systemNameFor(name).find("." + std::to_string(getuid()) + "."), std::string::npos);
}

TEST_F(SharedSlotTableTest, ClaimsUpToTheCountAndReleases)
{
    // On a fresh table the lowest free number is handed out first, so the claims return 1 to 50 in
    // order.
    for (int n = 1; n <= 50; ++n)
        EXPECT_EQ(table.claim(), n);
    EXPECT_EQ(table.claim(), 0) << "all 50 numbers are taken";
    EXPECT_EQ(table.owner(17), getpid());
    EXPECT_TRUE(table.release(17));
    // A number can be released only once, and 0 and 51 lie just outside the valid range.
    EXPECT_FALSE(table.release(17));
    EXPECT_FALSE(table.release(0));
    EXPECT_FALSE(table.release(51));
    // 17 is the only free number at this point, so the claim has to find the gap.
    EXPECT_EQ(table.claim(), 17);
    EXPECT_FALSE(table.claim(17));
}

TEST_F(SharedSlotTableTest, NumbersOfAKilledProcessAreReclaimed)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(table.claim(), 1);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the table by name and claims under its own pid, as an unrelated process
        // would.
        SharedSlotTable own;
        int number = own.open(name, 50) ? own.claim() : -1;
        (void)!write(ready[1], &number, sizeof number);
        pause();
        _exit(0);
    }
    int childNumber = 0;
    ASSERT_EQ(read(ready[0], &childNumber, sizeof childNumber), static_cast<ssize_t>(sizeof childNumber));
    EXPECT_EQ(childNumber, 2);
    EXPECT_EQ(table.owner(2), child);
    EXPECT_EQ(table.claim(), 3) << "a live owner keeps its number";

    kill(child, SIGKILL);
    // Collecting the child matters: until then the killed process keeps its pid as a zombie and
    // could still pass for alive.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(table.owner(2), 0);
    EXPECT_EQ(table.claim(), 2) << "the dead owner's number comes back";
    close(ready[0]);
    close(ready[1]);
}

TEST(SharedMemoryTest, TwoMappingsSeeTheSameBytesAndTheLockSerialises)
{
    const std::string name = "qeltest_block_" + std::to_string(getpid());
    SharedMemory a, b;
    ASSERT_TRUE(a.open(name, 4096));
    ASSERT_TRUE(b.open(name, 128)); // a smaller request maps the existing block whole
    EXPECT_EQ(b.size(), 4096u);
    static_cast<char*>(a.data())[100] = 'x';
    EXPECT_EQ(static_cast<char*>(b.data())[100], 'x');

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SharedMemory c;
        if (!c.open(name, 4096))
            _exit(2);
        // volatile forces a real load and store in each round but does not make the increment
        // atomic; only the lock keeps the two processes from overwriting each other's counts.
        auto* counter = static_cast<volatile int*>(c.data());
        for (int i = 0; i < 20000; ++i) {
            c.lock();
            *counter = *counter + 1;
            c.unlock();
        }
        _exit(0);
    }
    auto* counter = static_cast<volatile int*>(a.data());
    for (int i = 0; i < 20000; ++i) {
        a.lock();
        *counter = *counter + 1;
        a.unlock();
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Twice 20000 increments starting from the zero of a new block. The byte written at offset 100
    // lies outside the counter.
    EXPECT_EQ(*counter, 40000);
    SharedMemory::unlinkName(name);
}

} // namespace
