// Lines of the call trace as the log receives them: call lines, return lines, levels, parameter formats.

#include "CallTrace.h"
#include "LogCapture.h"
#include "SdkLog.h"

#include <gtest/gtest.h>

#include <thread>

using namespace qelsdk;
using sdktest::LogCapture;
using sdktest::LogLine;

namespace {

// Runs CallTrace records against a LogCapture and compares the text and priority of the lines that
// arrive. A record writes its return line when it is destroyed, so each one sits in an inner block
// that closes before the lines are read, while the capture around it still listens. The number in
// an expected line is its log priority, for example 300 for TraceError. The remaining tests cover
// the prefix, the names that count as secret, and several threads writing at once.
TEST(SdkCallTrace, ErrorRecordWritesCallAndReturnLines)
{
    LogCapture log;
    {
        CallTrace trace(TraceError, "CDevice::GetIntValue", MakeLogPrefix("SER1"), 0u, std::string("Gain"));
        trace.Log("");
        trace.SetResult(100100016);
    }
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{
                               {300, "[SER1] CDevice::GetIntValue(0, Gain)"},
                               {300, "[SER1] CDevice::GetIntValue(0, Gain) Return: 100100016: Camera isn't open"},
                           }));
}

TEST(SdkCallTrace, LevelsDecideLinesAndPriorities)
{
    struct Case {
        int32_t level;
        std::vector<LogLine> expected;
    };
    // TraceInfo gives a call line and a return line; notice, debug and fatal give the call line
    // alone, and the levels 5 and 9 give nothing. Trace levels are not log priorities: TraceNotice
    // comes out as 500, TraceDebug as 700.
    const Case cases[] = {
        {TraceInfo, {{600, "[--------] F(7)msg"}, {600, "[--------] F(7) Return: 0: Success"}}},
        {TraceNotice, {{500, "[--------] F(7)msg"}}},
        {TraceDebug, {{700, "[--------] F(7)msg"}}},
        {TraceFatal, {{0, "[--------] F(7)msg"}}},
        {5, {}},
        {9, {}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        {
            CallTrace trace(c.level, "F", MakeLogPrefix(nullptr), 7);
            trace.Log("msg");
        }
        EXPECT_EQ(log.lines(), c.expected) << "level " << c.level;
    }
}

TEST(SdkCallTrace, ParameterFormatsAndUnsetCodes)
{
    LogCapture log;
    {
        CallTrace trace(TraceError, "CDevice::PushPayload", MakeLogPrefix("SER1"), uint64_t(17));
        trace.Log("Skipped");
        // no result set: the record reports 0
    }
    {
        // Without a Log call there is only the return line. Doubles take the short form (2500000.0
        // becomes 2.5e+06), true becomes 1, and text goes in unescaped, so the bracket in "a, b)"
        // stands before the closing one. The result is printed unsigned: -1 becomes 4294967295.
        CallTrace trace(TraceInfo, "F", "", 2.5, 0.000001, 2500000.0, 100.0, true, int64_t(-3), "a, b)");
        trace.SetResult(-1);
    }
    {
        CallTrace trace(TraceError, "F", "");
        trace.SetResult(100100058);
    }
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "[SER1] CDevice::PushPayload(17)Skipped",
                               "[SER1] CDevice::PushPayload(17) Return: 0: Success",
                               "F(2.5, 1e-06, 2.5e+06, 100, 1, -3, a, b)) Return: 4294967295: Unknown ErrorCode",
                               "F() Return: 100100058: Unknown ErrorCode",
                           }));
}

TEST(SdkCallTrace, ExceptionRecordIsOneFatalLine)
{
    LogCapture log;
    {
        CallTrace trace(TraceFatal, "CDevice::InputOneFrame", MakeLogPrefix("Payload"));
        trace.LogException("T", "m", "");
        // The exception line stands alone: this code appears nowhere, as no return line follows.
        trace.SetResult(100100010);
    }
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{0, "[Payload] CDevice::InputOneFrame() Exception: T: m. "}}));
}

TEST(SdkCallTrace, NothingReachesALogThatIsOffOrBelowThreshold)
{
    {
        // With a threshold of 300, the info record (600) and the debug record (700) are both held
        // back.
        LogCapture log(300); // errors only
        {
            CallTrace info(TraceInfo, "F", "");
            info.Log("");
            CallTrace debug(TraceDebug, "G", "");
            debug.Log("frame");
        }
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_FALSE(LogEnabled(0)); // no capture, no settings file: the SDK log is off
}

TEST(SdkLogPrefix, SerialAndNone)
{
    EXPECT_EQ(MakeLogPrefix(nullptr), "[--------] ");
    EXPECT_EQ(MakeLogPrefix("ABC123"), "[ABC123] ");
    // An empty serial is not the same as none: only null gives the dashes.
    EXPECT_EQ(MakeLogPrefix(""), "[] ");
}

TEST(SdkLogSecrets, NamesThatHoldSecrets)
{
    for (const char* name : {"FtpPassword", "ftp_pwd", "UserPasswd", "ApiToken", "ClientSecret"})
        EXPECT_TRUE(IsSecretNodeName(name)) << name;
    for (const char* name : {"DeviceUserID", "Gain", "PixelFormat"})
        EXPECT_FALSE(IsSecretNodeName(name)) << name;
}

// Records of several threads reach the log as whole lines.
TEST(SdkCallTrace, ConcurrentWritersKeepTheirLinesWhole)
{
    LogCapture log;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int k = 0; k < 200; ++k) {
                CallTrace trace(TraceError, "W" + std::to_string(t), MakeLogPrefix("SER"), k);
                trace.Log(std::string(50, char('a' + t)));
            }
        });
    for (auto& w : writers)
        w.join();
    const auto lines = log.texts();
    // 4 writers, 200 records each, a call line and a return line per record: 1600 lines.
    ASSERT_EQ(lines.size(), 4u * 200u * 2u);
    for (const auto& line : lines) {
        // Index 7 is the digit after "[SER] W", and it maps to the letter that thread writes: '2'
        // gives 'c'.
        const char own = line[7] - '0' + 'a'; // "[SER] W<t>(..."
        if (line.find(" Return: ") == std::string::npos) {
            // Neither the prefix nor the number k holds a bracket, so the first one ends the
            // parameters, and what follows must be 50 letters of the same thread.
            EXPECT_EQ(line.substr(line.find(')') + 1), std::string(50, own)) << line;
        }
    }
}

} // namespace
