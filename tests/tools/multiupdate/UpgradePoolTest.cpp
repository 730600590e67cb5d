// The worker pool and the progress arithmetic of the poller; the pool also runs many real jobs at once over fake
// readers, so the thread checker sees the record bookkeeping.
#include "UpgradeFakes.h"

#include "ThreadPool.h"

#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>

using namespace multiupdate;
using namespace updatetest;
using namespace std::chrono_literals;

namespace {

TEST(ProgressValueTest, StepsAndCaps)
{
    // Range 0..100: a twentieth per pass, held at step / stepCount of the range, never the maximum itself.
    struct Case {
        int value, step, stepCount, next;
    };
    const Case cases[] = {
        {30, 2, 4, 35}, {45, 2, 4, 50}, {50, 2, 4, 50},                 // step 2 of 4 climbs to 50 and waits
        {0, 1, 4, 5},   {24, 1, 4, 25}, {70, 3, 4, 75}, {75, 3, 4, 75}, // caps 25, 50, 75
        {95, 5, 5, 99}, {99, 5, 5, 99}, {97, 5, 4, 99},                 // the cap reaches or passes the maximum
        {10, 0, 4, 0},                                                  // no step yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.step << "/" << c.stepCount);
        EXPECT_EQ(nextProgressValue(c.value, 100, c.step, c.stepCount), c.next);
    }
}

// Tasks that hold their worker until released.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> started;
    int running = 0, maxRunning = 0, released = 0, finished = 0;

    void task(int id)
    {
        std::unique_lock<std::mutex> lock(m);
        started.push_back(id);
        maxRunning = std::max(maxRunning, ++running);
        cv.notify_all();
        cv.wait(lock, [&] { return released > 0; });
        --released;
        --running;
        ++finished;
        cv.notify_all();
    }
    bool waitStarted(size_t n)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, 60s, [&] { return started.size() >= n; });
    }
    void release(int n)
    {
        std::lock_guard<std::mutex> lock(m);
        released += n;
        cv.notify_all();
    }
};

TEST(ThreadPoolTest, EightTasksSixAtOnceInOrderAndDrained)
{
    Gate gate;
    {
        ThreadPool pool;
        pool.start(6);
        for (int id = 0; id < 8; ++id)
            pool.push([&gate, id] { gate.task(id); });
        ASSERT_TRUE(gate.waitStarted(6));
        {
            std::lock_guard<std::mutex> lock(gate.m);
            EXPECT_EQ(gate.started.size(), 6u) << "the seventh waits for a free worker";
            EXPECT_EQ(gate.running, 6);
        }
        gate.release(1);
        ASSERT_TRUE(gate.waitStarted(7));
        // The pool goes with one task still queued and six holding their workers: all of them run first.
        gate.release(7);
    }
    EXPECT_EQ(gate.finished, 8);
    EXPECT_EQ(gate.maxRunning, 6);
    EXPECT_EQ(gate.started[6], 6);
    EXPECT_EQ(gate.started[7], 7);
    std::vector<int> firstSix(gate.started.begin(), gate.started.begin() + 6);
    std::sort(firstSix.begin(), firstSix.end());
    EXPECT_EQ(firstSix, std::vector<int>({0, 1, 2, 3, 4, 5}));
}

TEST(ThreadPoolTest, NeverStartedPoolGoesAtOnce)
{
    // No worker ever takes what was queued: the destruction waits for nobody, runs nothing and frees what the
    // tasks held. It runs apart so that a hang fails here rather than at the test program's time-out.
    std::weak_ptr<int> captured;
    std::atomic<bool> ran{false};
    auto gone = std::async(std::launch::async, [&ran, &captured] {
        const auto held = std::make_shared<int>(0);
        captured = held;
        ThreadPool pool;
        pool.push([&ran, held] { ran = true; });
    });
    if (gone.wait_for(60s) != std::future_status::ready) {
        ADD_FAILURE() << "destroying a pool that was never started does not return";
        std::abort(); // the hung destruction cannot be joined
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(captured.expired()) << "the queued task still holds its captures";
}

// The member form binds copies: the caller's values may go at once.
struct Target {
    std::mutex m;
    QStringList seen;
    void job(QString text, int n)
    {
        std::lock_guard<std::mutex> lock(m);
        seen << text + QString::number(n);
    }
};

TEST(ThreadPoolTest, MemberTasksOwnTheirArguments)
{
    Target target;
    {
        ThreadPool pool;
        pool.start(2);
        for (int n = 0; n < 4; ++n) {
            QString text = "row";
            pool.enqueue(&Target::job, &target, text, n);
            text = "gone";
        }
    }
    target.seen.sort();
    EXPECT_EQ(target.seen, QStringList({"row0", "row1", "row2", "row3"}));
}

TEST(ThreadPoolTest, JobsAndAPollerShareTheRecords)
{
    // Eight real jobs over fake readers on six workers while this thread polls the list as the window does.
    qeltest::TempDir dir("multiupdate_pool");
    const auto file = dir / "pkg.bin";
    qeltest::writeFile(file, "# BarcodeScannerUpdate\nplatform=rk3566\nbinVersion=2.4.1\ndeviceType=LxD2\nsync\n");
    std::mutex statusMutex;
    QList<UpgradeRowStatus> statusList;
    std::vector<FakeReader> readers(8);
    readers[2].sendFileResult = -1;
    readers[5].connectResult = 0;
    for (int row = 0; row < 8; ++row) {
        UpgradeRowStatus record;
        record.row = row;
        statusList.append(record);
    }
    FakeClock clock;
    std::map<int, std::pair<int, QString>> shown;
    {
        ThreadPool pool;
        pool.start(6);
        for (int row = 0; row < 8; ++row) {
            pool.push([&, row] {
                FakeClient client(readers[row]);
                UpgradeJob job(RowStatusAccess{statusMutex, statusList}, client, clock,
                               {QString::fromStdString(file.string()), "10.0.0.5", "10.0.0.1", "LxD2", row});
                job.run();
            });
        }
        for (;; std::this_thread::yield()) {
            std::lock_guard<std::mutex> lock(statusMutex);
            for (int i = 0; i < statusList.size();) {
                const UpgradeRowStatus& r = statusList[i];
                if (r.state == RowDone || r.state == RowFailed || r.state == RowUploadFailed) {
                    shown[r.row] = {r.state, r.failureReason};
                    statusList.removeAt(i);
                } else {
                    ++i;
                }
            }
            if (statusList.isEmpty())
                break;
        }
    }
    ASSERT_EQ(shown.size(), 8u);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        if (row == 2) {
            EXPECT_TRUE(shown[row].first == RowUploadFailed || shown[row].second == "Upload Bin file failed");
        } else if (row == 5) {
            EXPECT_EQ(shown[row], std::make_pair(int(RowFailed), QString("Device connection failed")));
        } else {
            EXPECT_EQ(shown[row].first, RowDone);
        }
    }
    EXPECT_TRUE(readers[2].calls.join('|').contains("[NG] Failed Reason:Upload Bin file failed"))
        << "its reader gets the line even when the 9 was shown and the record went";
}

} // namespace
