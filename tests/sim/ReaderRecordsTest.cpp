// What a reader's frames report, as a host receives them through the producer: the codes of the switched-on types
// inside the code ROIs (with their ROI numbers), OCR texts inside OCR ROIs, grade blocks of the switched-on grading
// standards (a worn code grading lower), the parameter group, and counters that a statistics reset restarts.

#include "SessionFixture.h"

#include <map>
#include <set>

using namespace simtest;
using namespace vykreadersim;
using qeltest::ReaderFrame;

namespace {

class ReaderRecords : public SessionTest {
protected:
    void Configure(ReaderConfig& c) override
    {
        c.identity.serial = "VYKRECORDS1";
        c.width = 640;
        c.height = 480;
        c.frameRate = 40;
    }

    // Texts read per frame over a full cycle of the reader's scenes, with the ROI of each, after the settings of the
    // moment have reached the frames (the frames already on their way are skipped).
    std::map<std::string, uint32_t> reads(int frames = 8)
    {
        std::map<std::string, uint32_t> out;
        for (int i = 0; i < 4; ++i)
            session.nextFrame(); // in flight before the change
        for (int i = 0; i < frames; ++i) {
            auto f = session.nextFrame();
            EXPECT_TRUE(f);
            if (!f)
                break;
            for (const auto& d : f->decodes)
                out[ReaderFrame::text(d)] = ReaderFrame::u32(d, 0);
        }
        return out;
    }

    // Where each text lies (corners P2 top left, P0 bottom right), read with the whole image searched.
    std::map<std::string, std::array<float, 4>> places()
    {
        std::map<std::string, std::array<float, 4>> out;
        for (int i = 0; i < 4; ++i)
            session.nextFrame();
        for (int i = 0; i < 8; ++i) {
            auto f = session.nextFrame();
            if (!f)
                break;
            for (const auto& d : f->decodes)
                out[ReaderFrame::text(d)] = {ReaderFrame::f32(d, 32), ReaderFrame::f32(d, 36), ReaderFrame::f32(d, 16),
                                             ReaderFrame::f32(d, 20)};
        }
        return out;
    }

    static std::string rect(const std::array<float, 4>& p, float margin = 4)
    {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f-%.2f-%.2f-%.2f", p[0] - margin, p[1] - margin, p[2] + margin,
                      p[3] + margin);
        return text;
    }
};

TEST_F(ReaderRecords, CodesFollowTypesAndRois)
{
    std::string error;
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    // Factory: Code 128, QR and Data Matrix on, one code ROI over the whole image.
    auto seen = reads();
    EXPECT_TRUE(seen.count("VYK-QR-0001"));
    EXPECT_TRUE(seen.count("DM001000"));
    EXPECT_TRUE(seen.count("C128-00042"));
    EXPECT_FALSE(seen.count("C39-0007")) << "Code 39 is off";
    for (const auto& [text, roi] : seen)
        EXPECT_EQ(roi, 1u) << text;
    session.stopGrab();

    ASSERT_TRUE(session.setBool("CODE39", true));
    ASSERT_TRUE(session.setBool("QRCODE", false));
    ASSERT_TRUE(session.execute("ROIClearAll"));
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    seen = reads();
    EXPECT_TRUE(seen.count("C39-0007"));
    EXPECT_FALSE(seen.count("VYK-QR-0001")) << "QR is off";
    for (const auto& [text, roi] : seen)
        EXPECT_EQ(roi, 0u) << text << ": no ROI, the whole image";
    const auto where = places();
    ASSERT_TRUE(where.count("DM001000") && where.count("C39-0007"));
    session.stopGrab();

    // Two ROIs: the Data Matrix in slot 1, the Code 39 in slot 2; the other codes lie outside both.
    ASSERT_TRUE(session.setString("ROIPosition", rect(where.at("DM001000"))));
    ASSERT_TRUE(session.setString("ROIPosition", rect(where.at("C39-0007"))));
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    seen = reads();
    EXPECT_EQ(seen.count("DM001000"), 1u);
    EXPECT_EQ(seen["DM001000"], 1u);
    EXPECT_EQ(seen["C39-0007"], 2u);
    EXPECT_FALSE(seen.count("C128-00042"));
}

TEST_F(ReaderRecords, OcrTextsInOcrRois)
{
    std::string error;
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    EXPECT_FALSE(reads().count("LOT A1200")) << "OCR is off";
    session.stopGrab();
    ASSERT_TRUE(session.setBool("OCR", true));
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    EXPECT_FALSE(reads().count("LOT A1200")) << "no OCR ROI";
    session.stopGrab();
    // A rotated ROI over the whole picture, then one over the text's line only.
    ASSERT_TRUE(session.setString("OCRROIPosition", "320.00-240.00-640.00-480.00-0.00"));
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    const auto where = places();
    ASSERT_TRUE(where.count("LOT A1200"));
    session.stopGrab();
    const auto& p = where.at("LOT A1200");
    char roi[96];
    std::snprintf(roi, sizeof roi, "%.2f-%.2f-%.2f-%.2f-5.00", (p[0] + p[2]) / 2, (p[1] + p[3]) / 2, p[2] - p[0] + 20,
                  p[3] - p[1] + 10);
    ASSERT_TRUE(session.execute("OCRROIClearAll"));
    ASSERT_TRUE(session.execute("OCRROIClearAll"));
    ASSERT_TRUE(session.setString("OCRROIPosition", "20.00-20.00-10.00-10.00-0.00")); // slot 1 elsewhere
    ASSERT_TRUE(session.setString("OCRROIPosition", roi));                            // slot 2 on the text
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    int found = 0;
    for (int i = 0; i < 12; ++i) {
        auto f = session.nextFrame();
        ASSERT_TRUE(f);
        for (const auto& d : f->decodes) {
            if (ReaderFrame::u64(d, 8) == 35) {
                ++found;
                EXPECT_EQ(ReaderFrame::text(d).rfind("LOT A12", 0), 0u);
                EXPECT_EQ(ReaderFrame::u32(d, 0), 2u);
            }
        }
    }
    EXPECT_GT(found, 0);
}

TEST_F(ReaderRecords, GradeBlocksFollowTheStandardsAndTheScene)
{
    std::string error;
    ASSERT_TRUE(session.setInt("DMcodeQualityEnableMode", 1));
    ASSERT_TRUE(session.setBool("DataMatrixEnable15415", true));
    ASSERT_TRUE(session.setBool("QREnable29158", true));
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    for (int i = 0; i < 4; ++i)
        session.nextFrame();
    std::set<char> dmOverall;
    for (int i = 0; i < 12; ++i) {
        auto f = session.nextFrame();
        ASSERT_TRUE(f);
        for (const auto& d : f->decodes) {
            const uint64_t type = ReaderFrame::u64(d, 8);
            if (type == 26) { // Data Matrix: ISO/IEC 15415 only
                dmOverall.insert(static_cast<char>(d[240]));
                EXPECT_EQ(d[256], 0xFF);
                EXPECT_EQ(d[192], 0xFF);
            } else if (type == 27) { // QR: ISO/IEC TR 29158 only
                EXPECT_EQ(d[224], 'A');
                EXPECT_EQ(d[208], 0xFF);
            } else if (type == 1) { // Code 128: no 1D standard on
                EXPECT_EQ(d[192], 0xFF);
            }
            EXPECT_EQ(ReaderFrame::f32(d, 288), 255.0f);
        }
    }
    // A well printed and a worn Data Matrix among the scenes.
    EXPECT_TRUE(dmOverall.count('A'));
    EXPECT_TRUE(std::any_of(dmOverall.begin(), dmOverall.end(), [](char c) { return c > 'A' && c <= 'F'; }));
}

TEST_F(ReaderRecords, GroupNumberAndCountersAReset)
{
    std::string error;
    ASSERT_TRUE(session.setEnum("CurrentParamGroup", "Group3"));
    ASSERT_TRUE(waitFor("ParamGroupChangeStatus", 0));
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    uint64_t last = 0;
    for (int i = 0; i < 12; ++i) {
        auto f = session.nextFrame();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->general.size(), 256u);
        EXPECT_EQ(ReaderFrame::u32(f->general, 72), 3u);
        const uint64_t count = ReaderFrame::u64(f->general, 0);
        EXPECT_EQ(count, ReaderFrame::u32(f->general, 40) + ReaderFrame::u32(f->general, 44));
        EXPECT_GT(count, last);
        last = count;
    }
    ASSERT_TRUE(session.execute("ResetStatistics"));
    bool restarted = false;
    for (int i = 0; i < 12 && !restarted; ++i) {
        auto f = session.nextFrame();
        ASSERT_TRUE(f);
        restarted = ReaderFrame::u64(f->general, 0) < last;
    }
    EXPECT_TRUE(restarted);
}

} // namespace
