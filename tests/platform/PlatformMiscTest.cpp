#include "qelplatform/DebugOutput.h"
#include "qelplatform/DynamicLibrary.h"
#include "qelplatform/MemoryStatus.h"
#include "qelplatform/ModulePath.h"
#include "qelplatform/TickClock.h"
#include "qelplatform/Adapters.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <sys/sysinfo.h>
#include <unistd.h>

using namespace qelplatform;

namespace {

TEST(ModulePathTest, ExecutableAndLibraryPaths)
{
    EXPECT_EQ(executablePath().substr(executablePath().rfind('/') + 1), "platform_misc");
    const std::string lib = modulePath(reinterpret_cast<const void*>(&listAdapters));
    EXPECT_EQ(lib.substr(lib.rfind('/') + 1), "libQelPlatform.so");
    EXPECT_EQ(folderOf(lib), qeltest::binPath("")) << "the library lies in the build's bin folder";
    EXPECT_EQ(folderOf("C:\\dir\\file.ini"), "C:\\dir\\");
    EXPECT_EQ(folderOf("file.ini"), "");
}

TEST(DynamicLibraryTest, LoadsResolvesAndReportsErrors)
{
    DynamicLibrary lib;
    ASSERT_TRUE(lib.load(qeltest::binPath("libQelPlatform.so"))) << lib.error();
    auto tick = lib.function<uint64_t (*)()>("_ZN11qelplatform11tickCount64Ev");
    ASSERT_NE(tick, nullptr) << lib.error();
    EXPECT_GT(tick(), 0u);
    EXPECT_EQ(lib.symbol("no_such_symbol"), nullptr);
    EXPECT_FALSE(lib.error().empty());

    DynamicLibrary moved(std::move(lib));
    EXPECT_TRUE(moved.isLoaded());
    EXPECT_FALSE(lib.isLoaded());

    DynamicLibrary missing;
    EXPECT_FALSE(missing.load("/nonexistent/libnothing.so"));
    EXPECT_FALSE(missing.error().empty());
}

TEST(TickClockTest, MonotonicMilliseconds)
{
    const uint64_t a = tickCount64();
    const uint64_t us = tickCountUs();
    usleep(20000);
    EXPECT_GE(tickCount64() - a, 20u);
    EXPECT_GE(tickCountUs() - us, 20000u);
}

TEST(MemoryStatusTest, AvailableMemoryLiesWithinThePhysicalMemory)
{
    struct sysinfo info {};
    ASSERT_EQ(sysinfo(&info), 0);
    const uint64_t total = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    const uint64_t available = availablePhysicalMemory();
    EXPECT_GT(available, 0u);
    EXPECT_LE(available, total);
}

std::string captureStderr(const std::function<void()>& body)
{
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_NONBLOCK), 0);
    int saved = dup(STDERR_FILENO);
    dup2(fds[1], STDERR_FILENO);
    body();
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(fds[1]);
    char buf[512];
    ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

TEST(DebugOutputTest, WritesLinesToStderrOnlyWhenEnabled)
{
    setDebugOutputEnabled(false);
    EXPECT_EQ(captureStderr([] { OutputDebugString("hidden"); }), "");
    setDebugOutputEnabled(true);
    EXPECT_EQ(captureStderr([] {
                  OutputDebugString("GEVCti->line");
                  debugOutputF("value %d%%\n", 5);
              }),
              "GEVCti->line\nvalue 5%\n");
    setDebugOutputEnabled(false);
}

} // namespace
