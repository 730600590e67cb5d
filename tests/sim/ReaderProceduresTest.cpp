// The reader's procedures as a host drives them through the producer: auto focus run and stopped, barcode and OCR
// auto tune with their outcomes (result, failure, stop, cancel, confirm into parameter groups), the OCR decode test,
// a parameter group change, automatic exposure, and the clock. The reader's procedures are held between their steps
// where a test looks at a state in the middle.

#include "SessionFixture.h"

using namespace simtest;
using namespace vykreadersim;
using namespace GenApi;

namespace {

using ReaderProcedures = SessionTest;

TEST_F(ReaderProcedures, AutoFocusMovesTheLensAndAStopEndsIt)
{
    const int64_t start = session.getInt("Focus");
    reader->pauseProcedures(true);
    ASSERT_TRUE(session.execute("AutoFocusStart"));
    EXPECT_EQ(session.getInt("AutoFocusStatus"), 1);
    EXPECT_EQ(session.access("Focus"), RO); // the reader moves it
    reader->pauseProcedures(false);
    ASSERT_TRUE(waitFor("AutoFocusStatus", 0));
    const int64_t sharp = session.getInt("Focus");
    EXPECT_NE(sharp, start);
    EXPECT_EQ(session.access("Focus"), RW);

    // Stopped on the way: the status leaves 1 and the lens stays where it stopped.
    ASSERT_TRUE(session.setInt("Focus", 100));
    reader->pauseProcedures(true);
    ASSERT_TRUE(session.execute("AutoFocusStart"));
    ASSERT_TRUE(session.execute("AutoFocusStop"));
    EXPECT_EQ(session.getInt("AutoFocusStatus"), 1);
    reader->pauseProcedures(false);
    ASSERT_TRUE(waitFor("AutoFocusStatus", 0));
    EXPECT_NE(session.getInt("Focus"), sharp);

    // A lens that cannot focus offers no auto focus.
    reader->setFeatureEnum("LensType", "Fixed");
    EXPECT_EQ(session.access("AutoFocusStart"), NA);
    EXPECT_FALSE(session.execute("AutoFocusStart"));
}

TEST_F(ReaderProcedures, BarcodeTuneConfirmsItsResultsIntoTheChosenGroups)
{
    ASSERT_TRUE(session.setInt("ExposureTime", 1000));
    reader->pauseProcedures(true);
    ASSERT_TRUE(session.execute("AutotuneStart"));
    EXPECT_EQ(session.getInt("AutotuneStatus"), 1);
    EXPECT_EQ(session.access("ExposureTime"), RO);
    EXPECT_EQ(session.access("CurrentParamGroup"), RO);
    reader->pauseProcedures(false);
    ASSERT_TRUE(waitFor("AutotuneStatus", 0));
    ASSERT_EQ(session.getInt("AutotuneResultNum"), 3);
    const int64_t tuned = session.getInt("ExposureResult1");
    const int64_t second = session.getInt("ExposureResult2");
    EXPECT_GT(tuned, 0);
    EXPECT_GT(session.getFloat("GammaResult1"), 0.0);
    // Result 1 into group 2, result 2 into group 3, result 3 discarded; group 1 (in use) is not chosen.
    CIntegerPtr target = session.nodes().GetNode("ParamGroupResult1");
    EXPECT_EQ(target->GetMax(), 4);
    ASSERT_TRUE(session.setInt("ParamGroupResult1", 2));
    ASSERT_TRUE(session.setInt("ParamGroupResult2", 3));
    ASSERT_TRUE(session.setInt("ParamGroupResult3", 0));
    ASSERT_TRUE(session.execute("AutotuneConfirm"));
    EXPECT_EQ(session.getInt("ExposureTime"), 1000);
    EXPECT_TRUE(session.getBool("PMModified"));

    const struct {
        const char* group;
        int64_t exposure;
    } groups[] = {{"Group2", tuned}, {"Group3", second}, {"Group1", 1000}};
    for (const auto& g : groups) {
        SCOPED_TRACE(g.group);
        ASSERT_TRUE(session.setEnum("CurrentParamGroup", g.group));
        ASSERT_TRUE(waitFor("ParamGroupChangeStatus", 0));
        EXPECT_EQ(session.getInt("ExposureTime"), g.exposure);
    }
}

TEST_F(ReaderProcedures, TuneFailureStopAndCancelLeaveTheParameters)
{
    ASSERT_TRUE(session.setInt("ExposureTime", 1500));
    // Failure: status 8, nothing changed.
    reader->setFailure(Failure::AutoTune, true);
    ASSERT_TRUE(session.execute("AutotuneStart"));
    ASSERT_TRUE(waitFor("AutotuneStatus", 8));
    EXPECT_EQ(session.getInt("ExposureTime"), 1500);
    reader->setFailure(Failure::AutoTune, false);

    // Stopped on the way: status 8, nothing changed.
    reader->pauseProcedures(true);
    ASSERT_TRUE(session.execute("AutotuneStart"));
    ASSERT_TRUE(session.execute("AutotuneStop"));
    reader->pauseProcedures(false);
    ASSERT_TRUE(waitFor("AutotuneStatus", 8));
    EXPECT_EQ(session.getInt("ExposureTime"), 1500);

    // Finished, then cancelled: the tuned values go, the parameters come back.
    ASSERT_TRUE(session.execute("AutotuneStart"));
    ASSERT_TRUE(waitFor("AutotuneStatus", 0));
    EXPECT_EQ(session.getInt("AutotuneResultNum"), 3);
    ASSERT_TRUE(session.execute("AutotuneCancel"));
    EXPECT_EQ(session.getInt("ExposureTime"), 1500);
    EXPECT_EQ(session.getInt("AutotuneResultNum"), 0);
}

class OcrReaderProcedures : public SessionTest {
protected:
    void Configure(ReaderConfig& c) override { c.identity.serial = "VYKSESSION02"; }
    void SetUp() override
    {
        SessionTest::SetUp();
        if (!IsSkipped())
            reader->setFeatureEnum("DeviceUsageScenario", "OCR");
    }
};

TEST_F(OcrReaderProcedures, OcrTuneByScenarioKeepsOrDropsItsLight)
{
    EXPECT_EQ(session.access("AutotuneStart"), NA);
    EXPECT_TRUE(IsWritable(session.access("OCRAutotuneStart")));
    ASSERT_TRUE(session.setBool("Channel0Enable", false));
    ASSERT_TRUE(session.setInt("ExposureTime", 40000));

    for (const char* ending : {"OCRAutotuneCancel", "OCRAutotuneConfirm"}) {
        SCOPED_TRACE(ending);
        ASSERT_TRUE(session.execute("OCRAutotuneStart"));
        ASSERT_TRUE(waitFor("OCRAutotuneStatus", 0));
        EXPECT_TRUE(session.getBool("Channel0Enable"));
        ASSERT_TRUE(session.execute(ending));
        const bool kept = std::string(ending) == "OCRAutotuneConfirm";
        EXPECT_EQ(session.getBool("Channel0Enable"), kept);
        EXPECT_EQ(session.getInt("ExposureTime") == 40000, !kept);
    }
}

TEST_F(OcrReaderProcedures, DecodeTestAnswersByTheCodesTheReaderCanRead)
{
    EXPECT_EQ(session.access("OCRROIDecodeTest"), NA); // OCR off
    ASSERT_TRUE(session.setBool("OCR", true));
    struct Case {
        const char* name;
        bool fail;
        bool codes;
        int64_t state;
    } cases[] = {{"codes of a switched-on type", false, true, 1},
                 {"no switched-on type in the scene", false, false, 2},
                 {"forced failure", true, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader->setFailure(Failure::DecodeTest, c.fail);
        for (const char* type : {"CODE128", "QRCODE", "DATAMATRIX"})
            ASSERT_TRUE(session.setBool(type, c.codes));
        reader->pauseProcedures(true);
        ASSERT_TRUE(session.execute("OCRROIDecodeTest"));
        EXPECT_EQ(session.getInt("OCRROIDecodeState"), 0);
        reader->pauseProcedures(false);
        ASSERT_TRUE(qeltest::waitUntil([&] { return session.getInt("OCRROIDecodeState") != 0; }, 20s, 10ms));
        EXPECT_EQ(session.getInt("OCRROIDecodeState"), c.state);
    }
}

TEST_F(ReaderProcedures, GroupChangeTakesAWhileThenBringsTheGroupsValues)
{
    ASSERT_TRUE(session.setInt("ExposureTime", 1111));
    reader->pauseProcedures(true);
    ASSERT_TRUE(session.setEnum("CurrentParamGroup", "Group2"));
    EXPECT_NE(session.getInt("ParamGroupChangeStatus"), 0);
    reader->pauseProcedures(false);
    ASSERT_TRUE(waitFor("ParamGroupChangeStatus", 0));
    ASSERT_TRUE(session.setInt("ExposureTime", 2222));
    ASSERT_TRUE(session.setEnum("CurrentParamGroup", "Group1"));
    ASSERT_TRUE(waitFor("ParamGroupChangeStatus", 0));
    EXPECT_EQ(session.getInt("ExposureTime"), 1111);
    // Rewriting the group in use reloads it.
    ASSERT_TRUE(session.setInt("ExposureTime", 1234));
    ASSERT_TRUE(session.setEnum("CurrentParamGroup", "Group2"));
    ASSERT_TRUE(waitFor("ParamGroupChangeStatus", 0));
    EXPECT_EQ(session.getInt("ExposureTime"), 2222);
}

TEST_F(ReaderProcedures, AutomaticExposureDriftsAReadOnlyExposure)
{
    ASSERT_TRUE(session.setBool("AutoExposure", true));
    EXPECT_EQ(session.access("ExposureTime"), RO);
    const int64_t first = session.getInt("ExposureTime");
    EXPECT_TRUE(qeltest::waitUntil([&] { return session.getInt("ExposureTime") != first; }, 20s, 10ms));
    ASSERT_TRUE(session.setBool("AutoExposure", false));
    EXPECT_EQ(session.access("ExposureTime"), RW);
}

TEST_F(ReaderProcedures, ResetDateTimeSetsTheClockThatDeviceCurrentTimeReads)
{
    const int64_t y2040 = 2208988800; // beyond 2^31: the host reads it through 32 bits
    ASSERT_TRUE(session.setInt("ResetDateTime", y2040));
    const int64_t now = session.getInt("DeviceCurrentTime");
    EXPECT_GE(static_cast<uint32_t>(now), static_cast<uint32_t>(y2040));
    EXPECT_LT(static_cast<uint32_t>(now), static_cast<uint32_t>(y2040 + 3600));
}

TEST_F(ReaderProcedures, FtpConnectTestAnswersLateWithItsResult)
{
    // The test logs in for real (sim_reader_ftp has the server): nothing answers at this address.
    EXPECT_FALSE(session.getBool("FtpConnectTestResult"));
    ASSERT_TRUE(session.setString("FtpServerIp", "10.0.0.5"));
    ASSERT_TRUE(session.execute("FtpConnectTest")); // PENDING_ACK first, then the answer
    EXPECT_FALSE(session.getBool("FtpConnectTestResult"));
    ASSERT_TRUE(session.setString("FtpServerIp", "not an address"));
    ASSERT_TRUE(session.execute("FtpConnectTest"));
    EXPECT_FALSE(session.getBool("FtpConnectTestResult"));
}

} // namespace
