// The producer's log layer: levels, the logger registry, rotating files, the settings watcher and the final
// shutdown. The watcher and the shutdown are process-wide, so the shutdown test runs last.
#include "EngineTestSupport.h"

#include "gev/gev_logger.h"
#include "gev/gev_settings.h"

#include "qelplatform/PrivateProfile.h"
#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace std::chrono_literals;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// These tests drive the log layer through its public calls and judge it by the text that ends up
// in the log files. Loggers are created by name with paths relative to the current directory,
// messages go in through LogFormat, and logOf reads the whole file back. The synchronous tests
// flush at trace level and can read at once, while the asynchronous and watcher tests have to
// poll. Registered loggers, the watcher and the shutdown state belong to the process, so each test
// uses its own logger name.
class ProducerLoggingTest : public ::testing::Test {
protected:
    // A synchronous logger writing every level to <dir>/<name>.log.
    LoggerWrapper* fileLogger(const std::string& name, int asyncMode = 0, long long maxSize = 10485760,
                              int maxFiles = 10)
    {
        LoggerWrapper* w =
            CreateAsyncLogger(name.c_str(), "logs", maxSize, maxFiles, asyncMode, 8192, 1, true, false, "");
        // Level and flush level are both at trace, so a synchronous message is in the file when
        // LogFormat returns and logOf needs no wait.
        SetLoggerLevel(w, GEV_LOG_TRACE);
        SetLoggerFlushLevel(w, GEV_LOG_TRACE);
        return w;
    }
    static std::string logOf(const std::string& name) { return qeltest::readFile(fs::path("logs") / (name + ".log")); }

    // A settings change the watcher sees: the file's write time moves on by a whole second each time.
    void writeSettings(const std::string& content)
    {
        qeltest::writeFile(GEV_DRIVER_SET_INI, content);
        // The stamp is set after the write, because writing gives the file the current time. Two
        // quick writes could otherwise carry the same coarse time and the second would look
        // unchanged.
        m_stamp += 1s;
        fs::last_write_time(GEV_DRIVER_SET_INI, m_stamp);
    }

    WorkDir m_dir;
    fs::file_time_type m_stamp = fs::file_time_type::clock::now();
};

TEST(ProducerLogLevels, NumbersMapToSpdlogLevelsAndEverythingElseToInfo)
{
    // In spdlog the number 6 is the level "off", so a plain cast would silence the log there. The
    // case expects info instead, as for 255 and -1.
    const std::pair<int, spdlog::level::level_enum> cases[] = {
        {0, spdlog::level::trace}, {1, spdlog::level::debug},  {2, spdlog::level::info},
        {3, spdlog::level::warn},  {4, spdlog::level::err},    {5, spdlog::level::critical},
        {6, spdlog::level::info},  {255, spdlog::level::info}, {-1, spdlog::level::info}};
    for (const auto& [number, level] : cases)
        EXPECT_EQ(MapLogLevel(number), level) << number;
}

TEST_F(ProducerLoggingTest, OneLoggerPerNameWritingTextAsItStands)
{
    LoggerWrapper* first = fileLogger("same");
    ASSERT_NE(first, nullptr);
    // Folder, limits and mode all differ from the first call. The same pointer and the absent
    // "elsewhere" folder show that none of them took effect.
    LoggerWrapper* again = CreateAsyncLogger("same", "elsewhere", 100, 1, 1, 1, 1, true, true, "x");
    EXPECT_EQ(again, first) << "a registered name keeps its first logger";
    // The braces and the %s arrive as an argument and must come out unchanged, so the finished
    // text may not pass through a second formatting step.
    LogFormat(first, GEV_LOG_INFO, "value %d and %s", 42, "{} stays %s");
    LogFormat(first, GEV_LOG_INFO, "%s", ""); // empty: nothing written
    const std::string text = logOf("same");
    EXPECT_NE(text.find("[info] value 42 and {} stays %s"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists("elsewhere"));

    EXPECT_EQ(CreateAsyncLogger(nullptr, "logs", 1000, 1, 0, 1, 1, true, false, ""), nullptr);
    LoggerWrapper* none = CreateAsyncLogger("nosink", "logs", 1000, 1, 0, 1, 1, false, false, "");
    EXPECT_EQ(none, nullptr);
    // Calls on a null logger have no result to compare; the test passes by getting past them.
    LogFormat(none, GEV_LOG_ERROR, "dropped");
    SetLoggerLevel(none, 1);
}

TEST_F(ProducerLoggingTest, AnAsyncLoggerWithoutThreadsStillWrites)
{
    // Mode 1 with a thread count of 0: a pool must exist all the same, and something must take
    // messages out of it.
    LoggerWrapper* w = CreateAsyncLogger("async", "logs", 10485760, 10, 1, 8192, 0, true, false, "");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->pool, nullptr);
    SetLoggerLevel(w, GEV_LOG_INFO);
    SetLoggerFlushLevel(w, GEV_LOG_INFO);
    LogFormat(w, GEV_LOG_WARN, "from the pool");
    // The message is written on another thread, so the file is polled instead of read once.
    EXPECT_TRUE(qeltest::waitUntil([] { return logOf("async").find("from the pool") != std::string::npos; }, 5s));
}

TEST_F(ProducerLoggingTest, FilesRotateAtTheSizeAndKeepTheCount)
{
    // Sixty lines of more than 200 bytes fit at most ten to a 2048-byte file, so at least five
    // rotations happen. With a count of 2 only rot.log, rot.1.log and rot.2.log may remain.
    LoggerWrapper* w = fileLogger("rot", 0, 2048, 2);
    const std::string line(200, 'x');
    for (int i = 0; i < 60; ++i)
        LogFormat(w, GEV_LOG_INFO, "%d %s", i, line.c_str());
    EXPECT_TRUE(fs::exists("logs/rot.log"));
    EXPECT_TRUE(fs::exists("logs/rot.1.log"));
    EXPECT_TRUE(fs::exists("logs/rot.2.log"));
    EXPECT_FALSE(fs::exists("logs/rot.3.log"));
    EXPECT_LE(fs::file_size("logs/rot.1.log"), 2048u);

    // Limits the file sink refuses fall back to usable ones instead of losing the log.
    EXPECT_NE(CreateAsyncLogger("odd", "logs", 0, -3, 1, -1, 5000, true, false, ""), nullptr);
}

TEST_F(ProducerLoggingTest, TheWatcherAppliesLevelAndEnableChanges)
{
    LoggerWrapper* w = fileLogger("watched");
    SetLoggerLevel(w, GEV_LOG_INFO);
    writeSettings("[Set]\nLogLevel=2\n");
    StartLogConfigWatcher(1, GEV_DRIVER_SET_INI, 20);
    LogFormat(w, GEV_LOG_INFO, "info 1");

    writeSettings("[Set]\nLogLevel=4\nFlushLevel=4\n");
    ASSERT_TRUE(qeltest::waitUntil([] { return ProcessLogLevel() == 4; }, 5s));
    // The process level and the logger's own level are waited for separately. Seeing 4 in the
    // first does not prove that this logger has changed, and "info 2" could still get through.
    ASSERT_TRUE(qeltest::waitUntil([&] { return w->logger->level() == spdlog::level::err; }, 5s));
    LogFormat(w, GEV_LOG_INFO, "info 2");
    LogFormat(w, GEV_LOG_ERROR, "error 2");

    writeSettings("[Set]\nLogLevel=4\nEnableLog=0\n");
    ASSERT_TRUE(qeltest::waitUntil([] { return !ProcessLogEnabled(); }, 5s));
    // Critical lies above the configured level 4, so only EnableLog=0 can hold this message back.
    LogFormat(w, GEV_LOG_CRITICAL, "silenced");
    // FlushLevel returns to 0 so that "info 3" reaches the file before it is read below.
    writeSettings("[Set]\nLogLevel=2\nEnableLog=1\nFlushLevel=0\n");
    ASSERT_TRUE(
        qeltest::waitUntil([&] { return ProcessLogEnabled() && w->logger->level() == spdlog::level::info; }, 5s));
    LogFormat(w, GEV_LOG_INFO, "info 3");

    const std::string text = logOf("watched");
    EXPECT_NE(text.find("info 1"), std::string::npos);
    EXPECT_EQ(text.find("info 2"), std::string::npos);
    EXPECT_NE(text.find("error 2"), std::string::npos);
    EXPECT_EQ(text.find("silenced"), std::string::npos);
    EXPECT_NE(text.find("info 3"), std::string::npos);

    // A second start only changes path and interval; an empty path starts nothing.
    StartLogConfigWatcher(1, "", 5);
    StartLogConfigWatcher(1, GEV_DRIVER_SET_INI, 30);
    StartLogConfigWatcher(0, nullptr, 0);
}

// Last: the shutdown is final for the process.
TEST_F(ProducerLoggingTest, ShutdownWritesWhatIsQueuedAndSilencesEveryLogger)
{
    LoggerWrapper* w = CreateAsyncLogger("final", "logs", 10485760, 10, 1, 8192, 1, true, false, "");
    ASSERT_NE(w, nullptr);
    SetLoggerLevel(w, GEV_LOG_INFO);
    // Info lines do not trigger a flush here, so the last ones are certain to be in the file only
    // if the shutdown writes them out.
    SetLoggerFlushLevel(w, GEV_LOG_CRITICAL);
    StartLogConfigWatcher(1, GEV_DRIVER_SET_INI, 10);
    for (int i = 0; i < 1000; ++i)
        LogFormat(w, GEV_LOG_INFO, "line %d", i);
    ShutdownLoggers();
    EXPECT_NE(logOf("final").find("line 999"), std::string::npos);
    // The wrapper is used after the shutdown, so its pointer must stay valid beyond it.
    LogFormat(w, GEV_LOG_ERROR, "after shutdown");
    EXPECT_EQ(logOf("final").find("after shutdown"), std::string::npos);
}

} // namespace
