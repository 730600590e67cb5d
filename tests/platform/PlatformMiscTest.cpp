/*
 * Checks a set of small platform helpers, mostly by holding their results against a second source
 * such as sysinfo, a known sleep or a table of expected answers. The tests do not depend on each
 * other, but some touch state of the whole process: captureStderr swaps descriptor 2 and puts it
 * back, and the display test saves and restores two environment variables. A new test that changes
 * such state has to undo it as well, since no fixture does so.
 */
#include "qelplatform/DebugOutput.h"
#include "qelplatform/DisplayPlatform.h"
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
    // A module is found by an address inside it, so a function that lives in the shared library
    // leads to the library's path and not to the executable's.
    const std::string lib = modulePath(reinterpret_cast<const void*>(&listAdapters));
    EXPECT_EQ(lib.substr(lib.rfind('/') + 1), "libQelPlatform.so");
    EXPECT_EQ(folderOf(lib), qeltest::binPath("")) << "the library lies in the build's bin folder";
    // The folder keeps its trailing separator, backslashes count as separators too, and a bare
    // file name has an empty folder.
    EXPECT_EQ(folderOf("C:\\dir\\file.ini"), "C:\\dir\\");
    EXPECT_EQ(folderOf("file.ini"), "");
}

TEST(DynamicLibraryTest, LoadsResolvesAndReportsErrors)
{
    DynamicLibrary lib;
    ASSERT_TRUE(lib.load(qeltest::binPath("libQelPlatform.so"))) << lib.error();
    // Symbols are looked up by their mangled C++ name, here qelplatform::tickCount64() with each
    // 11 giving the length of the identifier after it. Renaming the function or changing its
    // parameters breaks this lookup only at run time.
    auto tick = lib.function<uint64_t (*)()>("_ZN11qelplatform11tickCount64Ev");
    ASSERT_NE(tick, nullptr) << lib.error();
    EXPECT_GT(tick(), 0u);
    EXPECT_EQ(lib.symbol("no_such_symbol"), nullptr);
    EXPECT_FALSE(lib.error().empty());

    // The moved-from object is inspected on purpose: it must no longer count as loaded, so that
    // only one object owns the library.
    DynamicLibrary moved(std::move(lib));
    EXPECT_TRUE(moved.isLoaded());
    EXPECT_FALSE(lib.isLoaded());

    DynamicLibrary missing;
    EXPECT_FALSE(missing.load("/nonexistent/libnothing.so"));
    EXPECT_FALSE(missing.error().empty());
}

TEST(AddressTest, UsableHostAddresses)
{
    const struct {
        const char* ip;
        const char* mask;
        bool usable;
    } cases[] = {
        {"192.168.1.20", "255.255.255.0", true},
        {"10.77.1.2", "255.0.0.0", true},
        {"127.0.0.2", "255.0.0.0", true}, // test readers live on loopback addresses
        {"192.168.1.1", "255.255.255.252", true},
        {"192.168.1.3", "255.255.255.255", true}, // a single-address subnet has no subnet number or broadcast
        {"0.0.0.0", "255.255.255.0", false},
        {"255.255.255.255", "255.255.255.0", false},
        {"224.0.0.1", "255.255.255.0", false},
        {"239.255.255.250", "255.0.0.0", false},
        {"240.0.0.1", "255.0.0.0", false},
        {"0.1.2.3", "255.0.0.0", false},
        {"127.255.255.255", "255.0.0.0", false},
        {"192.168.1.255", "255.255.255.0", false},
        {"192.168.1.0", "255.255.255.0", false},
        {"192.168.1.20", "0.0.0.0", false},
        {"192.168.1.20", "255.0.255.0", false}, // not contiguous
    };
    for (const auto& c : cases) {
        uint32_t ip = 0, mask = 0;
        ASSERT_TRUE(parseIpv4(c.ip, ip) && parseIpv4(c.mask, mask));
        EXPECT_EQ(isUsableHostAddress(ip, mask), c.usable) << c.ip << " / " << c.mask;
    }
}

TEST(TickClockTest, MonotonicMilliseconds)
{
    const uint64_t a = tickCount64();
    const uint64_t us = tickCountUs();
    // Only lower bounds are checked, since a sleep may overshoot. Cutting to whole milliseconds
    // does no harm: from 5.9 to 25.9 is still 25 - 5 = 20.
    usleep(20000);
    EXPECT_GE(tickCount64() - a, 20u);
    EXPECT_GE(tickCountUs() - us, 20000u);
}

TEST(MemoryStatusTest, AvailableMemoryLiesWithinThePhysicalMemory)
{
    struct sysinfo info {};
    ASSERT_EQ(sysinfo(&info), 0);
    // totalram counts units of mem_unit bytes. The cast comes before the multiplication so that it
    // is done in 64 bits.
    const uint64_t total = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    const uint64_t available = availablePhysicalMemory();
    EXPECT_GT(available, 0u);
    EXPECT_LE(available, total);
}

// Runs body with descriptor 2 leading into a pipe and returns what was written, up to 512 bytes.
// Swapping the descriptor and not a stream object catches output whichever way it is written.
std::string captureStderr(const std::function<void()>& body)
{
    int fds[2];
    // Nobody reads while body runs, so a blocking pipe would hang once it was full; with
    // O_NONBLOCK the write fails instead.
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
    // The first call passes no line break and one is expected after it; the second brings its own
    // and must not get another.
    EXPECT_EQ(captureStderr([] {
                  OutputDebugString("GEVCti->line");
                  debugOutputF("value %d%%\n", 5);
              }),
              "GEVCti->line\nvalue 5%\n");
    // Later tests in the same process start with the output switched off.
    setDebugOutputEnabled(false);
}

} // namespace

TEST(DisplayPlatformTest, XcbOnlyUnderWaylandAndOnlyWhenNothingWasChosen)
{
    struct Case {
        const char* wayland;
        const char* chosen;
        const char* expected; // QT_QPA_PLATFORM afterwards, nullptr for unset
    };
    // An empty value counts as unset for both variables: an empty QT_QPA_PLATFORM is replaced by
    // xcb, and an empty WAYLAND_DISPLAY does not count as Wayland.
    const Case cases[] = {
        {"wayland-0", nullptr, "xcb"},  {"wayland-0", "", "xcb"},         {"wayland-0", "offscreen", "offscreen"},
        {nullptr, nullptr, nullptr},    {"", nullptr, nullptr},           {nullptr, "wayland", "wayland"},
    };
    auto put = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    // The values are copied into strings because setenv and unsetenv may invalidate the pointers
    // getenv returned.
    const std::string savedWayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    const std::string savedChosen = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wayland ? c.wayland : "(unset)") + " / " + (c.chosen ? c.chosen : "(unset)"));
        put("WAYLAND_DISPLAY", c.wayland);
        put("QT_QPA_PLATFORM", c.chosen);
        preferXcbUnderWayland();
        const char* now = std::getenv("QT_QPA_PLATFORM");
        if (c.expected)
            EXPECT_STREQ(now, c.expected);
        else
            EXPECT_EQ(now, nullptr);
    }
    put("WAYLAND_DISPLAY", savedWayland.empty() ? nullptr : savedWayland.c_str());
    put("QT_QPA_PLATFORM", savedChosen.empty() ? nullptr : savedChosen.c_str());
}
