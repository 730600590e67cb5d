// The engine's trace lines and the per-camera text log: when they are written, their form and the rotation.
#include "EngineTestSupport.h"

#include "gev/cancam_param.h"
#include "gev/gev_settings.h"
#include "gev/gev_trace.h"

#include "qelplatform/DebugOutput.h"
#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// Returns what one trace call writes to stderr at the given level. Debug output is switched on
// only around the call, but the library log level stays set, so the caller has to put it back.
std::string traced(void (*trace)(const char*, ...), int level)
{
    GEVSetLibraryLog(level, level > 0);
    qelplatform::setDebugOutputEnabled(true);
    ::testing::internal::CaptureStderr();
    trace("line %d  \n\n", 7);
    std::string out = ::testing::internal::GetCapturedStderr();
    qelplatform::setDebugOutputEnabled(false);
    return out;
}

TEST(EngineTrace, TheLibraryLogLevelDecidesWhichTraceLinesAreWritten)
{
    struct Case {
        int level;
        bool trace;
        bool traceEx;
    };
    // Level 10 stays silent although traced() passes true with it, so the flag alone does not turn
    // tracing on. Level -2 is the one case that separates the two functions.
    const Case cases[] = {{-1, true, true},  {0, false, false}, {10, false, false},
                          {-2, false, true}, {1, true, true},   {11, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(!traced(GEVTrace, c.level).empty(), c.trace);
        EXPECT_EQ(!traced(GEVTraceEx, c.level).empty(), c.traceEx);
    }
    // Trailing blanks and line ends become exactly one CR LF.
    EXPECT_EQ(traced(GEVTrace, 1), "CorvidLib->line 7\r\n");
    // The level outlives this test, so it goes back to -1 for whatever runs next in the process.
    GEVSetLibraryLog(-1, false);
}

class CameraTextLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Slot 2 of the table is given number 3, the number the tests write to. The address bytes
        // 127, 0, 0, 2 read as a little-endian integer give 0x0200007f, hence 200007f in the file
        // name.
        m_cam.CameraNumber = 3;
        m_cam.IP_CANCam = ip("127.0.0.2");
    }
    // The camera entry is global and outlives the fixture, so a log left active would carry over
    // into the next test.
    void TearDown() override { GEVCameraLogDeactivate(m_cam); }
    static fs::path logFile(const std::string& suffix = "")
    {
        return fs::path(GEV_LOG_DIR_CORVIDLIB) / ("CorvidLib_CamID_3_IP_200007f_Log" + suffix + ".txt");
    }

    WorkDir m_dir;
    cancam_param& m_cam = cancam_table[2];
};

TEST_F(CameraTextLogTest, LinesAreKeptOnlyWhileTheLogIsActive)
{
    GEVWriteCameraLog(3, "before %d", 1);
    EXPECT_FALSE(fs::exists(logFile()));

    GEVCameraLogActivate(m_cam);
    GEVWriteCameraLog(3, "value %d", 2);
    GEVWriteCameraLog(0, "camera 0 writes nothing");
    GEVCameraLogDeactivate(m_cam);
    GEVWriteCameraLog(3, "after %d", 3);

    const std::string text = qeltest::readFile(logFile());
    // regex_match has to cover the whole file, so this also proves that the lines for camera 0,
    // before activation and after deactivation are absent.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}\.\d\d\.\d\d-\d\d\.\d\d\.\d\d\.\d{3}   value 2\r\n)")))
        << text;
    // The line read corvidlog_file_max_size and wrote its default back.
    EXPECT_EQ(GEVReadDriverSetting("corvidlog_file_max_size", 0, false), 10485760);
}

TEST_F(CameraTextLogTest, AFullLogIsRenamedWithTheNextRotationNumber)
{
    // A line takes 110 bytes: 23 of timestamp, 3 spaces, 82 of text and CR LF.
    qeltest::writeFile(GEV_DRIVER_SET_INI, "[Set]\ncorvidlog_file_max_size=100\ncorvidlog_file_max_counts=3\n");
    GEVCameraLogActivate(m_cam);
    // Rotation starts from a known index, since the shared entry may hold one from an earlier
    // test.
    m_cam.LogRotationIndex = 0;
    const std::string filler(80, 'a');
    for (int i = 0; i < 4; ++i)
        GEVWriteCameraLog(3, "%d %s", i, filler.c_str());
    // Each line exceeds the size: the next line moves the file to _1, then _2, then _0.
    EXPECT_NE(qeltest::readFile(logFile("_1")).find("0 aaa"), std::string::npos);
    EXPECT_NE(qeltest::readFile(logFile("_2")).find("1 aaa"), std::string::npos);
    EXPECT_NE(qeltest::readFile(logFile("_0")).find("2 aaa"), std::string::npos);
    EXPECT_NE(qeltest::readFile(logFile()).find("3 aaa"), std::string::npos);
}

TEST_F(CameraTextLogTest, ARotationCountOfZeroOrBelowFallsBackToTheDefault)
{
    for (const char* count : {"0", "-4"}) {
        SCOPED_TRACE(count);
        qeltest::writeFile(GEV_DRIVER_SET_INI,
                           std::string("[Set]\ncorvidlog_file_max_size=10\ncorvidlog_file_max_counts=") + count + "\n");
        GEVCameraLogActivate(m_cam);
        m_cam.LogRotationIndex = 0;
        GEVWriteCameraLog(3, "first line");
        GEVWriteCameraLog(3, "second line");
        EXPECT_NE(qeltest::readFile(logFile("_1")).find("first line"), std::string::npos);
        GEVCameraLogDeactivate(m_cam);
        // A leftover log already exceeds 10 bytes, so the next pass would rotate it to _1 on its
        // first write and the check would find the wrong text.
        fs::remove(logFile("_1"));
        fs::remove(logFile());
    }
}

} // namespace
