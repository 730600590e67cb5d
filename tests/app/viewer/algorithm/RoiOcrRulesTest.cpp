// The decisions of the decode ROI and OCR blocks: which draw numbers are taken, which OCR rows show, when drawing
// an OCR ROI is refused, how the decode test's poll ends, where the tip popup goes.
#include "algorithm/RoiOcrRules.h"

#include <gtest/gtest.h>

using namespace RoiOcrRules;

TEST(RoiOcrRules, CodeRoiDrawNumbers)
{
    const struct {
        int index;
        const char* inUse;
        bool taken;
    } cases[] = {
        {1, "10000", true},  {2, "10000", false}, {5, "00001", true},
        {3, "11011", false}, {6, "11111", false},                      // beyond the string: free
        {1, "", false},                                                // a failed read leaves the string empty
        {0, "11111", true},  {0, "", true},       {-4, "00000", true}, // no ROI has a number below 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(codeRoiNumberInUse(c.index, QLatin1String(c.inUse)), c.taken) << c.index << " " << c.inUse;
}

TEST(RoiOcrRules, OcrRowsByOcrAndMode)
{
    const struct {
        QVariantMap payload;
        OcrRowVisibility rows;
    } cases[] = {
        {{{"OCR", false}, {"OCRROIRecognitionMode", "OCRFollowDecode"}}, {false, false}},
        {{{"OCR", false}, {"OCRROIRecognitionMode", "OCRAlone"}}, {false, false}},
        {{{"OCR", true}, {"OCRROIRecognitionMode", "OCRAlone"}}, {false, true}},
        {{{"OCR", true}, {"OCRROIRecognitionMode", "OCRFollowDecode"}}, {true, true}},
        {{{"OCR", true}, {"OCRROIRecognitionMode", "OCRAfterDecode"}}, {true, true}}, // any other mode follows
        {{{"OCRROIRecognitionMode", "OCRFollowDecode"}}, {false, false}},             // no "OCR": off
    };
    for (const auto& c : cases) {
        const OcrRowVisibility rows = ocrRowVisibility(c.payload);
        EXPECT_EQ(rows.decodeTest, c.rows.decodeTest)
            << c.payload.value("OCRROIRecognitionMode").toString().toStdString();
        EXPECT_EQ(rows.ocrRoi, c.rows.ocrRoi);
    }
}

TEST(RoiOcrRules, OcrDrawGuards)
{
    // Follow-decode mode (index 1) waits for a test that ended OK; other modes never wait.
    EXPECT_TRUE(ocrDrawNeedsSuccessfulTest(1, 0));
    EXPECT_TRUE(ocrDrawNeedsSuccessfulTest(1, 2));
    EXPECT_TRUE(ocrDrawNeedsSuccessfulTest(1, DecodeTestPoll::kNoAnswer));
    EXPECT_FALSE(ocrDrawNeedsSuccessfulTest(1, 1));
    EXPECT_FALSE(ocrDrawNeedsSuccessfulTest(0, 2));
    EXPECT_FALSE(ocrDrawNeedsSuccessfulTest(2, 0));
    EXPECT_FALSE(ocrDrawNeedsSuccessfulTest(-1, 0));

    for (const char* full : {"11111", "111110", "11111111"})
        EXPECT_TRUE(ocrRoiSlotsFull(QLatin1String(full))) << full;
    for (const char* room : {"11110", "01111", "", "1111", "1111 1"})
        EXPECT_FALSE(ocrRoiSlotsFull(QLatin1String(room))) << room;
}

TEST(RoiOcrRules, DecodeTestPollEndsAtTheFirstResultOrTheBound)
{
    DecodeTestPoll poll;
    EXPECT_FALSE(poll.poll(1)) << "no test runs";

    poll.start();
    EXPECT_FALSE(poll.poll(0));
    EXPECT_FALSE(poll.poll(0));
    EXPECT_EQ(poll.poll(2), 2);
    EXPECT_FALSE(poll.running());
    EXPECT_FALSE(poll.poll(1)) << "ended";

    // A reader that never answers: NG at the last allowed poll, not before.
    poll.start();
    for (int i = 1; i < DecodeTestPoll::kMaxPolls; ++i)
        ASSERT_FALSE(poll.poll(0)) << i;
    EXPECT_EQ(poll.poll(0), DecodeTestPoll::kNoAnswer);

    // A restart counts afresh.
    poll.start();
    for (int i = 1; i < DecodeTestPoll::kMaxPolls; ++i)
        ASSERT_FALSE(poll.poll(0));
    poll.start();
    EXPECT_FALSE(poll.poll(0));
    EXPECT_EQ(poll.poll(1), 1);
}

TEST(RoiOcrRules, TipPopupEndsInsideTheScreen)
{
    const QRect second(1920, 0, 1280, 1000); // a second screen right of the first, its task bar below
    const struct {
        QPoint wanted;
        QSize size;
        QRect available;
        QPoint placed;
    } cases[] = {
        {{100, 100}, {300, 200}, {0, 0, 1920, 1040}, {100, 100}},
        {{1800, 100}, {300, 200}, {0, 0, 1920, 1040}, {1620, 100}}, // right edge
        {{100, 900}, {300, 200}, {0, 0, 1920, 1040}, {100, 840}},   // bottom edge
        {{1700, 950}, {300, 200}, {0, 0, 1920, 1040}, {1620, 840}}, // corner
        {{1620, 840}, {300, 200}, {0, 0, 1920, 1040}, {1620, 840}}, // ends exactly at the edge
        {{3100, 900}, {300, 200}, second, {2900, 800}},             // stays on the second screen
        {{2000, 100}, {300, 200}, second, {2000, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clampPopup(c.wanted, c.size, c.available), c.placed) << c.wanted.x() << "," << c.wanted.y();
}
