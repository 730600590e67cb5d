// The reader's feature rules as a host sees them through the producer and the GenICam runtime: access modes before
// and after the write that decides them, the lock while grabbing, values that follow from others, a register two
// features share, and the reader's own refusal of writes to locked or unavailable features.

#include <qeltest/ChildProcess.h>
#include <qeltest/ReaderSession.h>
#include <vykreadersim/GevProtocol.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace vykreadersim;
using namespace GenApi;

namespace {

class ReaderRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        ReaderConfig c;
        c.ip = "127.0.0.2";
        c.identity.serial = "VYKRULES01";
        c.width = 320;
        c.height = 240;
        c.frameRate = 50;
        reader = std::make_unique<VirtualReader>(c);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        ASSERT_TRUE(session.open("VYKRULES01", &error)) << error;
    }

    std::unique_ptr<VirtualReader> reader;
    qeltest::ReaderSession session;
};

struct Write {
    const char* feature;
    const char* value; // an entry, or "1"/"0" for booleans
};

struct RuleCase {
    const char* name;
    const char* feature;
    EAccessMode before;
    std::vector<Write> writes;
    EAccessMode after;
};

// Writes a value as its node type takes it.
void apply(qeltest::ReaderSession& s, const Write& w)
{
    std::string why;
    CEnumerationPtr e = s.nodes().GetNode(w.feature);
    if (e.IsValid()) {
        ASSERT_TRUE(s.setEnum(w.feature, w.value, &why)) << w.feature << ": " << why;
        return;
    }
    ASSERT_TRUE(s.setBool(w.feature, std::string(w.value) == "1", &why)) << w.feature << ": " << why;
}

TEST_F(ReaderRules, AccessModesFollowTheDecidingWrites)
{
    // In this order each case starts where the cases before it left the reader.
    const RuleCase cases[] = {
        {"trigger section by mode and source",
         "TriggerTcpServerPort",
         NA,
         {{"InputTriggerMode", "Hold"}, {"InputTriggerSource", "TcpServer"}},
         RW},
        {"stop row by condition", "TriggerStopConfig1Duration", NA, {{"TriggerStopConfig1Condtion", "Duration"}}, RW},
        {"stop command row by condition and source",
         "TriggerStopConfig1UdpStopCMD",
         NA,
         {{"InputTriggerSource", "Udp"}, {"TriggerStopConfig1Condtion", "StopCommand"}},
         RW},
        {"further stop condition by its enable",
         "TriggerStopConfig3Condtion",
         NA,
         {{"TriggerStopConfig3Enable", "1"}},
         RW},
        {"trigger sections without a trigger mode", "TriggerUdpPort", RW, {{"InputTriggerMode", "None"}}, NA},
        {"Modbus TCP slave port by role", "ModbusTCPSlavePort", NA, {{"ModbusTCPRole", "Slave"}}, RW},
        {"Modbus TCP master address by role", "ModbusTCPMasterDstIP", NA, {{"ModbusTCPRole", "Master"}}, RW},
        {"Modbus RTU beside the serial output", "ModbusRTUEnable", RW, {{"SerialPortOutEnable", "1"}}, NA},
        {"FTP frame by storage strategy", "FtpSpecifiedFrame", NA, {{"FtpImageStorageStrategy", "SpecifiedFrame"}}, RW},
        {"client heartbeat command by its enable",
         "TcpClient2HeartBeatCMD",
         NA,
         {{"TcpClient2HeartBeatEnable", "1"}},
         RW},
        {"1D rows by any 1D tile", "BarcodeTimeout", RW, {{"CODE128", "0"}}, NA},
        {"Code 39 rows by their tile", "Code39Check", NA, {{"CODE39", "1"}}, RW},
        {"Micro QR rows by their tile", "MQRVersion", NA, {{"MICROQR", "1"}}, RW},
        {"OCR rows by OCR", "OCRMode", NA, {{"OCR", "1"}}, RW},
        {"exposure under automatic exposure", "ExposureTime", RW, {{"AutoExposure", "1"}}, RO},
        {"gain under automatic gain", "Gain", RW, {{"AutoGain", "1"}}, RO},
        {"preprocessing slot by its enable", "PreProcess_02_Type", NA, {{"PreProcess_02_Enable", "1"}}, RW},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session.access(c.feature), c.before);
        for (const Write& w : c.writes)
            ASSERT_NO_FATAL_FAILURE(apply(session, w));
        EXPECT_EQ(session.access(c.feature), c.after);
    }
}

TEST_F(ReaderRules, EntriesAndValuesFollowOtherFeatures)
{
    // An output format exists once the data-processing page made it visible.
    auto formats = session.availableEntries("TcpServer1OutputFormat");
    EXPECT_EQ(formats, std::vector<std::string>{"Format 1"});
    std::string why;
    EXPECT_FALSE(session.setEnum("TcpServer1OutputFormat", "Format 3", &why));
    ASSERT_TRUE(session.setBool("EditFormat_03_Visible", true));
    formats = session.availableEntries("TcpServer1OutputFormat");
    EXPECT_EQ(formats, (std::vector<std::string>{"Format 1", "Format 3"}));
    EXPECT_TRUE(session.setEnum("TcpServer1OutputFormat", "Format 3", &why)) << why;

    // The decode-count stop state follows the stop conditions.
    EXPECT_FALSE(session.getBool("EnableDecodeCountStopConfig"));
    ASSERT_TRUE(session.setEnum("InputTriggerMode", "Hold"));
    ASSERT_TRUE(session.setBool("TriggerStopConfig2Enable", true));
    ASSERT_TRUE(session.setEnum("TriggerStopConfig2Condtion", "DecodeCount"));
    EXPECT_TRUE(session.getBool("EnableDecodeCountStopConfig"));
    EXPECT_FALSE(session.getBool("EnableFixedDecodeCount"));
    ASSERT_TRUE(session.setBool("TriggerStopConfig2CodeCountEnable", true));
    EXPECT_TRUE(session.getBool("EnableFixedDecodeCount"));
    ASSERT_TRUE(session.setBool("TriggerStopConfig2Enable", false));
    EXPECT_FALSE(session.getBool("EnableDecodeCountStopConfig"));

    // No small maximum for the result rows: the host sees the 64-bit range (and the suite's "no limit"). At least
    // one row is shown: a count below 1 is refused.
    CIntegerPtr results = session.nodes().GetNode("DisplayResultCount");
    EXPECT_EQ(results->GetMax(), INT64_MAX);
    EXPECT_EQ(results->GetMin(), 1);
    EXPECT_THROW(results->SetValue(-5), GenICam::OutOfRangeException);
    EXPECT_EQ(results->GetValue(), 1000);

    // A raw register block: uptime, temperature, frames sent.
    CRegisterPtr diagnostics = session.nodes().GetNode("DeviceDiagnostics");
    ASSERT_TRUE(diagnostics.IsValid());
    EXPECT_EQ(diagnostics->GetAccessMode(), RO);
    uint8_t block[32] = {};
    ASSERT_EQ(diagnostics->GetLength(), 32);
    diagnostics->Get(block, 32);
    EXPECT_EQ(block[7], 41);

    // The unread-completion mode and its number are one register.
    ASSERT_TRUE(session.setEnum("EditUnreadCompletionMode", "DecodeCount completion"));
    EXPECT_EQ(session.getInt("EditUnreadCompletionIntMode"), 2);
    ASSERT_TRUE(session.setInt("EditUnreadCompletionIntMode", 3));
    EXPECT_EQ(session.getEnum("EditUnreadCompletionMode"), "DecodeCount NG completion");
    EXPECT_FALSE(session.setInt("EditUnreadCompletionIntMode", 4));
    EXPECT_EQ(session.getEnum("EditUnreadCompletionMode"), "DecodeCount NG completion");
}

TEST_F(ReaderRules, CommunicationTriggerAndGradingModeAreLockedWhileGrabbing)
{
    const char* locked[] = {"TcpServer1Port",          "InputTriggerMode",         "InputTriggerSource",
                            "DMcodeQualityEnableMode", "BarcodeQualityEnableMode", "FtpServerIp"};
    const char* free[] = {"ExposureTime", "CODE39", "InputSoftwareTrigger"};
    for (const char* f : locked)
        EXPECT_EQ(session.access(f), RW) << f;
    std::string error;
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    ASSERT_TRUE(session.nextFrame());
    for (const char* f : locked)
        EXPECT_EQ(session.access(f), RO) << f;
    for (const char* f : free)
        EXPECT_TRUE(IsWritable(session.access(f))) << f;
    session.stopGrab();
    for (const char* f : locked)
        EXPECT_EQ(session.access(f), RW) << f;
}

TEST_F(ReaderRules, TheReaderRefusesRawWritesToLockedAndUnavailableRegisters)
{
    std::string error;
    ASSERT_TRUE(session.setInt("TcpServer1Port", 2001));
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    ASSERT_TRUE(session.nextFrame());
    const uint8_t port[4] = {0, 0, 0x13, 0x88}; // 5000, big-endian
    reader->clearWrites();
    EXPECT_NE(session.writePort(reader->featureAddress("TcpServer1Port"), port, 4), 0);
    ASSERT_FALSE(reader->writes().empty());
    EXPECT_EQ(reader->writes().back().status, gev::AccessDenied);
    int64_t value = 0;
    EXPECT_TRUE(reader->featureInt("TcpServer1Port", value));
    EXPECT_EQ(value, 2001);
    session.stopGrab();

    // Not available (no trigger mode): refused as well, grabbing or not.
    reader->clearWrites();
    EXPECT_NE(session.writePort(reader->featureAddress("TriggerTcpServerPort"), port, 4), 0);
    ASSERT_FALSE(reader->writes().empty());
    EXPECT_EQ(reader->writes().back().status, gev::AccessDenied);
    EXPECT_EQ(session.writePort(reader->featureAddress("TcpServer1Port"), port, 4), 0);
}

} // namespace

// The reader's clock counts seconds since 1970 in 32 unsigned bits: a time it cannot count is refused and the clock
// runs on as it was, where the reader took any 64-bit number and overflowed reckoning it in milliseconds.
TEST_F(ReaderRules, TheReaderRefusesAClockItCannotCount)
{
    const struct {
        int64_t seconds;
        bool taken;
    } cases[] = {{0, true},          {4294967295LL, true},         {1735689600, true},
                 {-1, false},        {4294967296LL, false},        {INT64_MAX, false},
                 {INT64_MIN, false}, {INT64_MAX / 1000 + 1, false}};
    int64_t set = 1735689600;
    ASSERT_TRUE(session.setInt("ResetDateTime", set));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        reader->clearWrites();
        std::string why;
        EXPECT_EQ(session.setInt("ResetDateTime", c.seconds, &why), c.taken) << why;
        ASSERT_FALSE(reader->writes().empty());
        EXPECT_EQ(reader->writes().back().status, c.taken ? gev::Success : gev::InvalidParameter);
        if (c.taken)
            set = c.seconds;
        // The clock runs on from the last time taken (a few seconds at most pass in between).
        int64_t now = -1;
        ASSERT_TRUE(reader->featureInt("DeviceCurrentTime", now));
        EXPECT_GE(now, set);
        EXPECT_LE(now, set + 60);
    }
}
