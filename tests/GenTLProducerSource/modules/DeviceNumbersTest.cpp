/*
 * Checks that device numbers are handed out lowest first from a table in shared memory, are unique
 * across processes, and come back after a release or the death of their holder. The executable
 * plays two parts: run normally it is the test program, and started with --claim it is a child
 * that claims numbers, prints them and holds them until killed. The tests start such children,
 * wait for their "done" line and compare the printed numbers with their own. Each test selects a
 * table name of its own, so claims in one do not affect another.
 */
#include "DeviceNumbers.h"

#include <qelplatform/ModulePath.h>
#include <qelplatform/SharedMemory.h>
#include <qeltest/ChildProcess.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace GenTL;
using namespace std::chrono_literals;

namespace {

// Set by main before the tests run; StartClaimer uses it to start this same executable as a child.
std::string g_self;

// The numbers a child reported ("number <n>" lines), up to its "done" line.
std::set<int> ReportedNumbers(const std::string& output)
{
    std::set<int> numbers;
    std::istringstream lines(output);
    std::string word;
    int value = 0;
    // Reads word by word, so "refused 41" and "done" are passed over. Being a set, the result
    // counts distinct numbers only.
    while (lines >> word) {
        if (word == "number" && lines >> value)
            numbers.insert(value);
    }
    return numbers;
}

std::unique_ptr<qeltest::ChildProcess> StartClaimer(const std::string& table, int count)
{
    return std::make_unique<qeltest::ChildProcess>(
        std::vector<std::string>{g_self, "--claim", table, std::to_string(count)});
}

class DeviceNumbersTest : public ::testing::Test {
protected:
    void SetUp() override { SetDeviceNumberTableName(table); }
    void TearDown() override
    {
        // The numbers are released while the test's own table is still selected; only then is the
        // default name restored and the table removed.
        for (uint8_t n : held)
            ReleaseDeviceNumber(&n);
        SetDeviceNumberTableName("__GEVTLVYK_DEVICEID__");
        qelplatform::SharedMemory::unlinkName(table);
    }
    uint8_t Claim()
    {
        // 0 stands for a failed claim, since numbers start at 1. Successful ones go into held so
        // that TearDown can release them.
        uint8_t number = 0;
        if (AllocateDeviceNumber(&number) > 0)
            held.push_back(number);
        return number;
    }

    // Process ID and test name keep parallel runs and the tests of one run apart.
    std::string table = "__QELTEST_DEVICEID_" + std::to_string(getpid()) + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + "__";
    std::vector<uint8_t> held;
};

} // namespace

TEST_F(DeviceNumbersTest, LowestFreeNumberAndRelease)
{
    EXPECT_EQ(Claim(), 1);
    struct stat st {};
    // The table's permissions can be looked at only after the first claim has created it.
    ASSERT_EQ(stat(("/dev/shm" + qelplatform::SharedMemory::systemNameFor(table)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the table is the user's own";
    EXPECT_EQ(Claim(), 2);
    uint8_t first = 1;
    EXPECT_TRUE(ReleaseDeviceNumber(&first));
    // Number 1 is already released, so it leaves the list; the next Claim enters it again.
    held.erase(held.begin());
    EXPECT_EQ(Claim(), 1) << "open, close and open again gives the same number";
    const uint8_t none = 0;
    EXPECT_TRUE(ReleaseDeviceNumber(&none));
    EXPECT_EQ(AllocateDeviceNumber(nullptr), -1);
}

TEST_F(DeviceNumbersTest, TwoProcessesNeverShareOneAndTheFiftyFirstClaimFails)
{
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Claim(), i + 1);
    // Ten numbers are held here, so of the child's 41 attempts 40 succeed and the last, the 51st
    // in all, is refused.
    auto child = StartClaimer(table, 41);
    ASSERT_TRUE(child->waitForOutput("done", 20s)) << child->output();
    const std::set<int> theirs = ReportedNumbers(child->output());
    EXPECT_EQ(theirs.size(), 40u);
    EXPECT_NE(child->output().find("refused 41"), std::string::npos) << "the 51st claim on the host fails";
    for (uint8_t mine : held)
        EXPECT_EQ(theirs.count(mine), 0u) << "number " << int(mine) << " claimed twice";

    // A value outside the range of 1 to 50, so any write by the refused claim would be noticed.
    uint8_t number = 77;
    EXPECT_EQ(AllocateDeviceNumber(&number), -1);
    EXPECT_EQ(number, 77) << "a refused claim leaves the number alone";

    // The killed process's numbers come back.
    child->stop(0ms);
    // The child was killed without releasing anything, yet all 40 of its numbers can be claimed
    // here, after which the table is full again.
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(Claim(), 0) << "claim " << i;
    EXPECT_EQ(AllocateDeviceNumber(&number), -1);
}

TEST_F(DeviceNumbersTest, ConcurrentClaimsFromSeveralProcessesStayUnique)
{
    std::vector<std::unique_ptr<qeltest::ChildProcess>> children;
    // All three are started before the first wait, so that their claims can overlap.
    for (int i = 0; i < 3; ++i)
        children.push_back(StartClaimer(table, 20));
    std::set<int> all;
    size_t total = 0;
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForOutput("done", 20s)) << child->output();
        const std::set<int> numbers = ReportedNumbers(child->output());
        // The sum per child and the size of the merged set agree only if no number occurs in two
        // children. None can be reused in between, because each child holds its numbers after
        // reporting.
        total += numbers.size();
        all.insert(numbers.begin(), numbers.end());
    }
    EXPECT_EQ(total, 50u) << "three processes asking for 60 numbers get the 50 there are";
    EXPECT_EQ(all.size(), 50u) << "no number went to two processes";
}

int main(int argc, char** argv)
{
    g_self = qelplatform::executablePath();
    // Handled before GoogleTest starts, so a child runs no tests. The arguments are the table name
    // and the number of claims.
    if (argc == 4 && std::strcmp(argv[1], "--claim") == 0) {
        // Child: claim the numbers, report them, and hold them until killed.
        SetDeviceNumberTableName(argv[2]);
        const int count = std::atoi(argv[3]);
        for (int i = 1; i <= count; ++i) {
            uint8_t number = 0;
            if (AllocateDeviceNumber(&number) > 0)
                std::printf("number %d\n", number);
            else
                std::printf("refused %d\n", i);
        }
        std::printf("done\n");
        // Output to a pipe is buffered, and pause does not return until a signal comes, so without
        // the flush the parent would wait for "done" in vain.
        std::fflush(stdout);
        pause();
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
