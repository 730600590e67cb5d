// The display converter: the byte examples of each conversion step, the layouts, the failures that give no
// picture, and the Bayer interior against OpenCV's bilinear demosaicing.
#include "internal/ImgTool.h"

#include <imgconvert/QelCamImgConvert.h>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using VYKGENICAM::CImgTool;

// Gives the display picture as a copy of its own, so a result stays valid when the same tool
// converts the next frame. A refused conversion comes back as an empty vector, which the callers
// notice by the size. Nothing is freed here, so it suits a tool made with the default argument,
// not one made with 1, whose results the caller has to free.
std::vector<uint8_t> convert(CImgTool& tool, const std::vector<uint8_t>& raw, uint64_t w, uint64_t h, uint64_t format,
                             bool littleEndian = true)
{
    const auto* out = static_cast<const uint8_t*>(tool.ConvertForDisplay(raw.data(), w, h, format, true, littleEndian));
    if (!out)
        return {};
    // The length follows the displayed picture, not the raw frame: a 3 x 3 Bayer frame is 9 raw
    // bytes but 3 channels, so 27 bytes are copied.
    const uint64_t bytes = w * h * CImgTool::GetImageLayout(format, w, h).channels;
    return std::vector<uint8_t>(out, out + bytes);
}

TEST(ImgTool, ByteExamples)
{
    // Deep samples keep their top eight bits: BC 0A is 0x0ABC and shows as 0xAB. In Mono12p the
    // bytes BC 2A 3D hold 0xABC and 0x3D2, giving AB and 3D. Colour comes out as blue, green, red.
    // An unfinished Mono10p group gives 0, although its byte is FF. YUV8_UYV has U 255 and Y 250:
    // blue passes 255 and is clamped, green is 250 - 42 = 208. A 2x2 Bayer picture gives all four
    // pixels the cell's blue, its upper green and its red.
    const struct {
        const char* what;
        uint64_t format, width, height;
        std::vector<uint8_t> raw;
        bool littleEndian;
        std::vector<uint8_t> display;
    } cases[] = {
        {"Mono12", 0x01100005, 2, 1, {0xBC, 0x0A, 0x00, 0x01}, true, {0xAB, 0x10}},
        {"Mono12 big-endian", 0x01100005, 1, 1, {0x0A, 0xBC}, false, {0xAB}},
        {"Mono10", 0x01100003, 1, 1, {0xFF, 0x03}, true, {0xFF}},
        {"Mono16", 0x01100007, 1, 1, {0x34, 0x12}, true, {0x12}},
        {"Mono10p", 0x010A0046, 4, 1, {0xFF, 0x03, 0x00, 0x00, 0x00}, true, {0xFF, 0x00, 0x00, 0x00}},
        {"Mono10p, last group incomplete", 0x010A0046, 5, 1, {0, 0, 0, 0xF0, 0xFF, 0xFF}, true, {0, 0, 0xC0, 0xFF, 0}},
        {"Mono12p", 0x010C0047, 2, 1, {0xBC, 0x2A, 0x3D}, true, {0xAB, 0x3D}},
        {"Mono14p", 0x010E0104, 4, 1, {0xFF, 0x3F, 0, 0, 0, 0, 0xFF}, true, {0xFF, 0, 0, 0xFF}},
        {"Mono12Packed", 0x010C0006, 2, 1, {0x12, 0x34, 0x56}, true, {0x12, 0x56}},
        {"RGB8", 0x02180014, 1, 1, {1, 2, 3}, true, {3, 2, 1}},
        {"RGB565p white", 0x02100035, 1, 1, {0xFF, 0xFF}, true, {255, 255, 255}},
        {"RGB565p low five bits", 0x02100035, 1, 1, {0x1F, 0x00}, true, {255, 0, 0}},
        {"RGB565p middle six bits", 0x02100035, 1, 1, {0xE0, 0x07}, true, {0, 255, 0}},
        {"BGR565p low five bits", 0x02100036, 1, 1, {0x1F, 0x00}, true, {0, 0, 255}},
        {"YUV422_8 grey", 0x02100032, 2, 1, {60, 128, 200, 128}, true, {60, 60, 60, 200, 200, 200}},
        {"YUV422_8_UYVY grey", 0x0210001F, 2, 1, {128, 60, 128, 200}, true, {60, 60, 60, 200, 200, 200}},
        {"YUV8_UYV clamps", 0x02180020, 1, 1, {255, 250, 128}, true, {255, 208, 250}},
        {"YUV411 grey", 0x020C001E, 4, 1, {128, 1, 2, 128, 3, 4}, true, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}},
        {"YCbCr422_8 grey", 0x0210003B, 2, 1, {90, 128, 100, 128}, true, {90, 90, 90, 100, 100, 100}},
        {"2x2 BayerGR8: cell colours",
         0x01080008,
         2,
         2,
         {10, 20, 30, 40},
         true,
         {30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20}},
        {"2x2 BayerBG8", 0x0108000B, 2, 2, {30, 10, 40, 20}, true, {30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20}},
        {"2x2 BayerGR12",
         0x01100010,
         2,
         2,
         {0xA0, 0x00, 0x40, 0x01, 0xE0, 0x01, 0x80, 0x02},
         true,
         {30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every example runs in both buffer modes. With 0 the tool keeps the buffer; with 1 the
        // result belongs to the caller, who returns it with std::free once the comparison is done.
        for (int perCall : {0, 1}) {
            CImgTool tool(perCall);
            const auto* out = static_cast<const uint8_t*>(
                tool.ConvertForDisplay(c.raw.data(), c.width, c.height, c.format, true, c.littleEndian));
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(std::vector<uint8_t>(out, out + c.display.size()), c.display);
            if (perCall)
                std::free(const_cast<uint8_t*>(out));
        }
    }
}

// Cb high, Cr low: a blue picture shows blue, and red shows red.
TEST(ImgTool, YCbCrColoursKeepTheirPlace)
{
    // One tool serves all conversions of this test; the first picture survives the second because
    // convert copies it.
    CImgTool tool;
    for (uint64_t format : {uint64_t(0x0210003B), uint64_t(0x02100041)}) {
        // Worked with the Cb/Cr factors of the next test: blue is 41 + 203 = 244 and red is 41 -
        // 27 = 14. The bounds 200 and 60 are wide on purpose; they catch exchanged chroma bytes,
        // not rounding.
        const auto blue = convert(tool, {41, 240, 41, 110}, 2, 1, format);
        ASSERT_EQ(blue.size(), 6u);
        EXPECT_GT(blue[0], 200) << "blue";
        EXPECT_LT(blue[2], 60) << "red";
        // The opposite case: red is 63 + 172 = 235, blue is 63 - 47 = 16.
        const auto red = convert(tool, {63, 102, 63, 240}, 2, 1, format);
        EXPECT_GT(red[2], 200);
        EXPECT_LT(red[0], 60);
    }
    // In this three-byte format the order is Cb, Y, Cr, so the luma 41 stands in the middle.
    const auto blue = convert(tool, {240, 41, 110}, 1, 1, 0x02180040);
    EXPECT_GT(blue[0], 200);
    EXPECT_LT(blue[2], 60);
}

// The 4:2:2 conversions, whatever arithmetic they run on, give the bytes of the integer tables.
TEST(ImgTool, Yuv422MatchesTheTables)
{
    const double a[4] = {1.370705, 0.698001, 0.337633, 1.732446};
    const double b[4] = {1.53965, 0.18314, 0.45768, 1.81418};
    // Each product is cut towards zero by itself, before the two green parts are added. With V 129
    // and U 130, table A gives 0.698 and 0.675, hence 0 + 0; adding first would give 1.
    auto t = [](const double* c, int part, int i) { return static_cast<int>(c[part] * (i - 128)); };
    auto clamp = [](int v) { return static_cast<uint8_t>(std::min(std::max(v, 0), 255)); };
    // The four numbers are byte offsets within a group of four: first luma, U or Cb, second luma,
    // V or Cr. Only 0x0210001F starts with chroma, so its lumas are at 1 and 3.
    const struct {
        uint64_t format;
        int y0, p, y1, q;
        const double* table;
    } cases[] = {{0x02100032, 0, 1, 2, 3, a},
                 {0x0210001F, 1, 0, 3, 2, a},
                 {0x0210003B, 0, 1, 2, 3, b},
                 {0x02100041, 0, 1, 2, 3, b}};
    // The fixed seed makes the bytes the same on every run, so a reported pair can be found again.
    std::mt19937 random(422);
    // 1500 groups of four bytes carry two pixels each: one line of 3000 pixels, and 9000 display
    // bytes.
    std::vector<uint8_t> raw(4 * 1500);
    for (auto& v : raw)
        v = static_cast<uint8_t>(random());
    for (const auto& c : cases) {
        CImgTool tool;
        const auto out = convert(tool, raw, 3000, 1, c.format);
        ASSERT_EQ(out.size(), 9000u);
        for (size_t pair = 0; pair < 1500; ++pair) {
            const uint8_t* s = &raw[4 * pair];
            const int p = s[c.p], q = s[c.q];
            // Table A: blue from U (part 3), green from V (1) and U (2), red from V (0); table B: blue from Cb
            // (3), green from Cb (1) and Cr (2), red from Cr (0).
            const int blue = t(c.table, 3, p), red = t(c.table, 0, q);
            // The two tables order their green factors differently: part 1 belongs to V in table A
            // but to Cb in table B. The pointer comparison tells which table the case uses.
            const int green = c.table == a ? t(a, 1, q) + t(a, 2, p) : t(b, 1, p) + t(b, 2, q);
            // Both pixels of a group share the chroma terms and differ only in luma.
            for (int k = 0; k < 2; ++k) {
                const int y = s[k ? c.y1 : c.y0];
                const uint8_t* o = &out[6 * pair + 3 * k];
                ASSERT_EQ(o[0], clamp(y + blue)) << std::hex << c.format << " pair " << pair;
                ASSERT_EQ(o[1], clamp(y - green)) << std::hex << c.format << " pair " << pair;
                ASSERT_EQ(o[2], clamp(y + red)) << std::hex << c.format << " pair " << pair;
            }
        }
    }
}

// The pointers themselves are compared: these formats are handed back without a copy, so the
// picture lives only as long as the caller's raw buffer. The 12 bytes fit both 4 x 3 at one byte
// and 2 x 2 at three.
TEST(ImgTool, AsIsFormatsAreTheRawBuffer)
{
    CImgTool tool;
    std::vector<uint8_t> raw(12, 7);
    for (uint64_t format : {uint64_t(0x01080001), uint64_t(0x01080002)})
        EXPECT_EQ(tool.ConvertForDisplay(raw.data(), 4, 3, format, true, true), raw.data());
    EXPECT_EQ(tool.ConvertForDisplay(raw.data(), 2, 2, 0x02180015, true, true), raw.data());
}

// Each refusal must hold in both buffer modes. Bayer needs at least two pixels in each direction,
// since a colour cell is 2 x 2; 1 x 8 and 8 x 1 are therefore turned down, whether the samples are
// 8, 12 or packed 12 bits.
TEST(ImgTool, NoPicture)
{
    CImgTool shared, perCall(1);
    std::vector<uint8_t> raw(64, 1);
    const struct {
        const char* what;
        const void* data;
        uint64_t w, h, format;
    } cases[] = {
        {"null data", nullptr, 4, 4, 0x01080001},         {"no width", raw.data(), 0, 4, 0x01080001},
        {"no height", raw.data(), 4, 0, 0x01100005},      {"unknown format", raw.data(), 4, 4, 0x12345678},
        {"4-bit Bayer", raw.data(), 4, 4, 0x0104010D},    {"Bayer one pixel wide", raw.data(), 1, 8, 0x01080009},
        {"Bayer one line", raw.data(), 8, 1, 0x01100011}, {"Bayer 12p one line", raw.data(), 8, 1, 0x010C0059}};
    for (const auto& c : cases) {
        EXPECT_EQ(shared.ConvertForDisplay(c.data, c.w, c.h, c.format, true, true), nullptr) << c.what;
        EXPECT_EQ(perCall.ConvertForDisplay(c.data, c.w, c.h, c.format, true, true), nullptr) << c.what;
    }
}

// Channels and bits describe the displayed picture, size the raw frame in bytes. At 12 bits per
// pixel, 640 x 480 is 307200 * 12 / 8 = 460800. An unknown format reports one channel and size 0;
// so does a frame of 2^33 by 2^33 pixels, whose product no longer fits 64 bits.
TEST(ImgTool, Layouts)
{
    const struct {
        uint64_t format, width, height, channels, size;
    } cases[] = {{0x010C0059, 640, 480, 3, 460800}, {0x010A0046, 4, 1, 1, 5},
                 {0x010E0104, 4, 2, 1, 14},         {0x021E005C, 4, 1, 3, 15},
                 {0x02300018, 2, 2, 3, 24},         {0x0104010E, 8, 8, 3, 32},
                 {0x020C001E, 4, 2, 3, 12},         {0x02180015, 3, 3, 3, 27},
                 {0x12345678, 10, 10, 1, 0},        {0x01080001, 1ull << 33, 1ull << 33, 1, 0}};
    for (const auto& c : cases) {
        const CImgTool::Layout layout = CImgTool::GetImageLayout(c.format, c.width, c.height);
        EXPECT_EQ(layout.bits, 8u);
        EXPECT_EQ(layout.channels, c.channels) << std::hex << c.format;
        EXPECT_EQ(layout.size, c.size) << std::hex << c.format;
    }
}

// The tool has to give exactly what a direct call of the converter library gives for the same
// pixels.
TEST(ImgTool, ExternalConverterForWideRgb)
{
    std::vector<uint16_t> rgb10(2 * 2 * 3);
    // Twelve samples from 0 to 880 stay inside the ten-bit range, which ends at 1023.
    for (size_t i = 0; i < rgb10.size(); ++i)
        rgb10[i] = static_cast<uint16_t>(i * 80);
    std::vector<uint8_t> expected(2 * 2 * 3);
    ASSERT_TRUE(QelCam_Img_Convert(0x02300018, rgb10.data(), 2, 2, 0x02180015, expected.data(), 1));
    CImgTool tool;
    const auto* out = static_cast<const uint8_t*>(tool.ConvertForDisplay(rgb10.data(), 2, 2, 0x02300018, true, true));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(out, out + expected.size()), expected);
}

// The interior follows the bilinear rule OpenCV uses; ours truncates where OpenCV may round, so within 1.
TEST(ImgTool, BayerInteriorMatchesOpenCv)
{
    // OpenCV names a pattern by the second and third pixel of the second row, so its names look
    // exchanged: a frame starting R G / G B is COLOR_BayerBG there.
    const struct {
        uint64_t format;
        int code;
    } patterns[] = {{0x01080008, cv::COLOR_BayerGB2BGR},
                    {0x01080009, cv::COLOR_BayerBG2BGR},
                    {0x0108000A, cv::COLOR_BayerGR2BGR},
                    {0x0108000B, cv::COLOR_BayerRG2BGR}};
    std::mt19937 random(15);
    // One even size and one odd in both directions; at 37 x 23 the output rows must still be 37
    // pixels apart.
    for (const int width : {64, 37}) {
        const int height = width == 64 ? 48 : 23;
        cv::Mat raw(height, width, CV_8UC1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                raw.at<uint8_t>(y, x) = static_cast<uint8_t>(random());
        for (const auto& p : patterns) {
            SCOPED_TRACE(testing::Message() << std::hex << p.format << std::dec << " " << width << "x" << height);
            cv::Mat reference;
            cv::cvtColor(raw, reference, p.code);
            CImgTool tool;
            const auto* ours = static_cast<const uint8_t*>(tool.ConvertForDisplay(
                raw.data, static_cast<uint64_t>(width), static_cast<uint64_t>(height), p.format, true, true));
            ASSERT_NE(ours, nullptr);
            int worst = 0;
            // Borders are left out because the two sides may fill them differently. At 37 x 23 the
            // even part is 36 x 22, so x runs from 1 to 34 and y from 1 to 20.
            const int evenWidth = width & ~1, evenHeight = height & ~1;
            for (int y = 1; y < evenHeight - 1; ++y)
                for (int x = 1; x < evenWidth - 1; ++x)
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(int(ours[(y * width + x) * 3 + c]) -
                                                         int(reference.at<cv::Vec3b>(y, x)[c])));
            EXPECT_LE(worst, 1);
        }
    }
}

// An odd last column and row take the colours of the cell beside them.
TEST(ImgTool, OddSizesTakeNeighbouringCells)
{
    // BayerRG8, 3 x 3: R G R / G B G / R G R
    const std::vector<uint8_t> raw = {10, 20, 11, 21, 30, 22, 12, 23, 13};
    // Only one whole cell fits into 3 x 3. The samples 11, 22, 12, 23 and 13 of the last column
    // and row must not show in the pixels checked here.
    CImgTool tool;
    const auto out = convert(tool, raw, 3, 3, 0x01080009);
    ASSERT_EQ(out.size(), 27u);
    auto pixel = [&](int x, int y) {
        return std::vector<uint8_t>(out.begin() + (y * 3 + x) * 3, out.begin() + (y * 3 + x) * 3 + 3);
    };
    // The cell at (0, 0): red 10, upper green 20, lower green 21, blue 30.
    EXPECT_EQ(pixel(2, 0), (std::vector<uint8_t>{30, 20, 10})) << "last column: upper row's green";
    EXPECT_EQ(pixel(1, 2), (std::vector<uint8_t>{30, 21, 10})) << "last row: lower row's green";
    // Column and row rule meet here and disagree about green, 20 or 21; the column rule wins.
    EXPECT_EQ(pixel(2, 2), (std::vector<uint8_t>{30, 20, 10})) << "the corner follows the column";
}

} // namespace
