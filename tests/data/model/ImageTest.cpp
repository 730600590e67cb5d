// Images over OpenCV matrices: creation from memory, sharing, and file round trips by extension.
#include "qeldata/QelImage.h"
#include "qeldata/QelImageArray.h"
#include "qeldata/QelVar.h"

#include "qeltest/TempDir.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An image without pixels still reports one channel and 8-bit depth, so callers cannot use these
// two to detect emptiness. Its size is zero, its data pointer is null and saving it fails.
TEST(QelImageTest, EmptyImage)
{
    QelImage image;
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.Step(), 0);
    EXPECT_EQ(image.Channels(), 1);
    EXPECT_EQ(image.BitDepth(), QelImage_8U);
    EXPECT_EQ(image.ImageData(), nullptr);
    EXPECT_FALSE(image.SaveImage("/tmp/never-written.png", 0));
}

TEST(QelImageTest, CreateImageCopiesCallerMemory)
{
    unsigned char buf[20];
    for (int i = 0; i < 20; ++i)
        buf[i] = static_cast<unsigned char>(i);
    QelImage image;
    // After the buffer come the row step in bytes, the height, the width, the channels and the
    // pixel type. Height precedes width, which is easy to swap.
    ASSERT_TRUE(image.CreateImage(buf, 10, 2, 10, 1, QelImage_8U));
    EXPECT_EQ(image.Width(), 10);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.Step(), 10);
    EXPECT_EQ(image.Channels(), 1);
    buf[0] = 99;
    EXPECT_EQ(image.ImageData()[0], 0);
    EXPECT_EQ(image.ImageData()[19], 19);

    // A row step with padding: only the pixels are taken.
    unsigned char padded[] = {1, 2, 0xEE, 3, 4, 0xEE};
    // Rows are 3 bytes apart but only 2 pixels wide, so the 0xEE bytes are skipped and the image
    // holds 1, 2, 3, 4 with a step of 2. The first pixel of the second row is then at index 2.
    QelImage tight(padded, 3, 2, 2, 1, QelImage_8U);
    EXPECT_EQ(tight.Step(), 2);
    EXPECT_EQ(tight.ImageData()[2], 3);
}

// One set of arguments that CreateImage must refuse. The type is a plain int so that values
// outside the enum can be tried.
struct RefusedCase {
    const char* name;
    int step, height, width, channels, type;
    bool withData;
};

TEST(QelImageTest, CreateImageRefusesWhatItCannotUse)
{
    unsigned char buf[64] = {};
    // A step of 0 stands for rows without padding and is accepted, so it serves as the neutral
    // value here. In "step below a row", 2 pixels of 3 channels need 6 bytes, but the step is 3.
    const RefusedCase cases[] = {
        {"two channels", 0, 2, 2, 2, 0, true},     {"four channels", 0, 2, 2, 4, 0, true},
        {"negative height", 0, -1, 2, 1, 0, true}, {"negative width", 0, 2, -1, 1, 0, true},
        {"type 7", 0, 2, 2, 1, 7, true},           {"negative type", 0, 2, 2, 1, -1, true},
        {"step below a row", 3, 2, 2, 3, 0, true}, {"negative step", -4, 2, 2, 1, 0, true},
        {"no data", 0, 2, 2, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image starts 4 pixels wide and every case asks for another width, so a width of 4
        // after the refusal proves that nothing was replaced.
        QelImage image(buf, 0, 1, 4, 1, QelImage_8U);
        EXPECT_FALSE(image.CreateImage(c.withData ? buf : nullptr, c.step, c.height, c.width, c.channels,
                                       static_cast<QelImageType>(c.type)));
        EXPECT_EQ(image.Width(), 4) << "the previous image stays";
        // A constructor cannot return false, so the same bad arguments must leave an empty image.
        QelImage constructed(c.withData ? buf : nullptr, c.step, c.height, c.width, c.channels,
                             static_cast<QelImageType>(c.type));
        EXPECT_EQ(constructed.Width(), 0);
    }
    QelImage doubles;
    // Two pixels of three channels use all six doubles. The caller passes them as bytes, and the
    // type argument tells how to read them.
    double pixels[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(doubles.CreateImage(reinterpret_cast<unsigned char*>(pixels), 0, 1, 2, 3, QelImage_64F));
    EXPECT_EQ(doubles.BitDepth(), QelImage_64F);
    EXPECT_EQ(doubles.Channels(), 3);
}

TEST(QelImageTest, CopiesSharePixelsDeepCopiesDoNot)
{
    unsigned char buf[4] = {1, 2, 3, 4};
    QelImage source(buf, 0, 2, 2, 1, QelImage_8U);
    QelImage shared(source);
    QelImage assigned;
    assigned = source;
    QelImage shallow = source.ShallowCopy();
    QelImage deep = source.DeepCopy();
    // Written after all the copies were made. The copy constructor, assignment and ShallowCopy see
    // the 50, and only DeepCopy still has the 1.
    shared.ImageData()[0] = 50;
    EXPECT_EQ(source.ImageData()[0], 50);
    EXPECT_EQ(assigned.ImageData()[0], 50);
    EXPECT_EQ(shallow.ImageData()[0], 50);
    EXPECT_EQ(deep.ImageData()[0], 1);
}

TEST(QelImageArrayTest, StoresClonesAndSharesOnIndex)
{
    unsigned char buf[4] = {1, 2, 3, 4};
    QelImage image(buf, 0, 2, 2, 1, QelImage_8U);
    QelImageArray array;
    // Copying a QelImage shares its pixels, so Append has to clone; otherwise the 77 written below
    // would reach the stored element.
    array.Append(image);
    image.ImageData()[0] = 77;
    EXPECT_EQ(array[0].ImageData()[0], 1) << "the array keeps its own pixels";

    array[0].ImageData()[1] = 88;
    EXPECT_EQ(array[0].ImageData()[1], 88) << "operator[] shares the stored pixels";

    QelImage selected;
    // Select differs from operator[]: the 5 written into its result must not reach the array,
    // which keeps 88.
    array.Select(0, &selected);
    selected.ImageData()[1] = 5;
    EXPECT_EQ(array[0].ImageData()[1], 88) << "Select gives a clone";

    // Copying the array clones each image, so the 9 written through the copy leaves the source at
    // 3.
    QelImageArray copy(array);
    copy[0].ImageData()[2] = 9;
    EXPECT_EQ(array[0].ImageData()[2], 3);
    EXPECT_EQ(array[3].Width(), 0);
}

// Fills a matrix with a repeatable pattern in which neighbouring values differ. Only 8-bit and
// 16-bit unsigned depths are meant, since any other depth would be written as bytes. At row 1,
// column 2 the 16-bit value is 977 + 262 = 1239, too large for one byte, so a loss of depth shows
// up in the comparison.
cv::Mat testPattern(int type, int rows, int cols)
{
    cv::Mat m(rows, cols, type);
    const int channels = m.channels();
    for (int r = 0; r < rows; ++r) {
        // Counts channel values, not pixels, so a three-channel row is filled completely.
        for (int c = 0; c < cols * channels; ++c) {
            if (m.depth() == CV_16U)
                m.ptr<uint16_t>(r)[c] = static_cast<uint16_t>((r * 977 + c * 131) % 65536);
            else
                m.ptr<uint8_t>(r)[c] = static_cast<uint8_t>((r * 7 + c * 13) % 256);
        }
    }
    return m;
}

class ImageFiles : public ::testing::Test {
protected:
    // A folder whose name needs UTF-8 all the way down.
    qeltest::TempDir dir{"qeldata-Bilder-\xc3\xa4\xc3\xb6\xc3\xbc-\xe5\x9b\xbe\xe5\x83\x8f"};

    static QelImage fromMat(const cv::Mat& m)
    {
        QelImage image;
        // Without the clone the image would share its pixels with the matrix the tests compare
        // against.
        image.Mat() = m.clone();
        return image;
    }
};

// The type is an OpenCV matrix type and so fixes both depth and channel count; lossless selects
// the comparison.
struct RoundTrip {
    const char* file;
    int type;
    bool lossless;
};

TEST_F(ImageFiles, RoundTripsThroughEveryFormat)
{
    // Names mix upper and lower case because the extension has to be matched without regard to
    // case.
    const RoundTrip trips[] = {
        {"grau.bmp", CV_8UC1, true},   {"farbe.BMP", CV_8UC3, true},  {"grau.png", CV_8UC1, true},
        {"farbe.png", CV_8UC3, true},  {"tief.png", CV_16UC1, true},  {"farbe.tif", CV_8UC3, true},
        {"tief.TIFF", CV_16UC1, true}, {"tief3.tif", CV_16UC3, true}, {"foto.jpg", CV_8UC3, false},
        {"foto.Jpeg", CV_8UC1, false},
    };
    for (const auto& t : trips) {
        SCOPED_TRACE(t.file);
        const cv::Mat pattern = testPattern(t.type, 24, 32);
        QelImage image = fromMat(pattern);
        const std::string path = (dir / t.file).string();
        ASSERT_TRUE(image.SaveImage(path.c_str(), 0));
        QelImage back;
        ASSERT_TRUE(back.ReadImage(path.c_str()));
        EXPECT_EQ(back.Width(), 32);
        EXPECT_EQ(back.Height(), 24);
        EXPECT_EQ(back.Channels(), pattern.channels());
        // Compares a QelImage type directly with an OpenCV depth code, so the two numberings must
        // agree for the depths used here.
        EXPECT_EQ(back.BitDepth(), pattern.depth());
        // Lossless formats allow no difference in any value. For JPEG the sum of absolute
        // differences is divided by pixels and channels, 768 * 3 = 2304 values for a colour image,
        // and this average must stay below 16.
        if (t.lossless)
            EXPECT_EQ(cv::norm(back.Mat(), pattern, cv::NORM_INF), 0);
        else
            EXPECT_LT(cv::norm(back.Mat(), pattern, cv::NORM_L1) / pattern.total() / pattern.channels(), 16);
    }
}

TEST_F(ImageFiles, WidePathsWork)
{
    QelImage image = fromMat(testPattern(CV_8UC3, 8, 8));
    // The wide path comes from the folder's UTF-8 name, converted without any locale.
    const QelVar utf8Path((dir / "wide-\xc3\xa4.png").string().c_str());
    // The value was built from narrow text, and WS() gives it as wide text; the wstring keeps its
    // own copy for both calls below.
    const std::wstring path = utf8Path.WS();
    ASSERT_TRUE(image.SaveImage(path.c_str(), 9));
    QelImage back;
    ASSERT_TRUE(back.ReadImage(path.c_str()));
    EXPECT_EQ(cv::norm(back.Mat(), image.Mat(), cv::NORM_INF), 0);
}

TEST_F(ImageFiles, FourChannelsLoseAlpha)
{
    const std::string path = (dir / "alpha.png").string();
    // The fourth value, 128, is the alpha. Reading must drop it and leave the others alone, so the
    // third byte of the first pixel is still 30 and not a blend.
    cv::Mat rgba(4, 4, CV_8UC4, cv::Scalar(10, 20, 30, 128));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(cv::imencode(".png", rgba, bytes));
    qeltest::writeFile(path, std::string(bytes.begin(), bytes.end()));
    QelImage image;
    ASSERT_TRUE(image.ReadImage(path.c_str()));
    EXPECT_EQ(image.Channels(), 3);
    EXPECT_EQ(image.ImageData()[2], 30);
}

TEST_F(ImageFiles, WriterParametersFollowTheLevel)
{
    const cv::Mat pattern = testPattern(CV_8UC3, 40, 40);
    QelImage image = fromMat(pattern);
    // Encodes the same pattern directly with OpenCV. Comparing whole files with these bytes pins
    // the writer parameters, which a comparison of decoded PNG pixels could not do.
    auto encoded = [&](const char* ext, std::vector<int> params) {
        std::vector<unsigned char> bytes;
        cv::imencode(ext, pattern, bytes, params);
        return std::string(bytes.begin(), bytes.end());
    };
    struct Case {
        const char* file;
        int level;
        const char* ext;
        std::vector<int> params;
    };
    // For JPEG the quality is 100 - 10 * level: level 3 gives 70 and level 10 gives 0, while -5 is
    // treated as 0 and gives 100. For PNG the level is the compression itself, with 12 limited to
    // 10, and the strategy is fixed at 1.
    const Case cases[] = {
        {"a.Jpeg", 3, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 70}},
        {"b.jpg", -5, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 100}},
        {"c.JPG", 10, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 0}},
        {"d.png", 12, ".png", {cv::IMWRITE_PNG_STRATEGY, 1, cv::IMWRITE_PNG_COMPRESSION, 10}},
        {"e.png", 1, ".png", {cv::IMWRITE_PNG_STRATEGY, 1, cv::IMWRITE_PNG_COMPRESSION, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir / c.file).string();
        ASSERT_TRUE(image.SaveImage(path.c_str(), c.level));
        EXPECT_EQ(qeltest::readFile(path), encoded(c.ext, c.params));
    }
}

TEST_F(ImageFiles, RefusedPathsWriteNothing)
{
    QelImage image = fromMat(testPattern(CV_8UC1, 4, 4));
    // One name has an extension that is not supported, the others have no dot at all; "png" alone
    // must not pass as an extension.
    for (const char* name : {"x.gif", "png", "a", "noext"}) {
        SCOPED_TRACE(name);
        const fs::path path = dir / name;
        EXPECT_FALSE(image.SaveImage(path.string().c_str(), 0));
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_FALSE(image.SaveImage("", 0));
    EXPECT_FALSE(image.SaveImage("abc", 0));
    // The path functions accept narrow and wide text, so the cast is needed to choose the narrow
    // form for a null pointer.
    EXPECT_FALSE(image.SaveImage(static_cast<const char*>(nullptr), 0));
    // The extension is fine but the parent folder does not exist. SaveImage must report failure
    // and not count on the folder being created.
    EXPECT_FALSE(image.SaveImage((dir / "missing-folder" / "x.png").string().c_str(), 0));
    // .tiff and .TIF both give TIFF files.
    for (const char* name : {"t.tiff", "t.TIF"}) {
        ASSERT_TRUE(image.SaveImage((dir / name).string().c_str(), 0));
        // TIFF files start with a byte-order mark, and "II" is the little-endian one, so this
        // checks the format actually written and not just the name.
        EXPECT_EQ(qeltest::readFile(dir / name).substr(0, 2), "II");
    }
}

TEST_F(ImageFiles, UnreadableFilesLeaveAnEmptyImage)
{
    // Starts with pixels, so a width of 0 after the failure shows that ReadImage discards the old
    // image. CreateImage does the opposite and keeps it when it refuses.
    QelImage image = fromMat(testPattern(CV_8UC1, 4, 4));
    EXPECT_FALSE(image.ReadImage((dir / "missing.png").string().c_str()));
    EXPECT_EQ(image.Width(), 0);
    // The file exists and has a supported extension, so the failure has to come from decoding its
    // contents.
    qeltest::writeFile(dir / "garbage.png", "not an image at all");
    QelImage other = fromMat(testPattern(CV_8UC1, 4, 4));
    EXPECT_FALSE(other.ReadImage((dir / "garbage.png").string().c_str()));
    EXPECT_EQ(other.Width(), 0);
    EXPECT_FALSE(other.ReadImage(dir.path().string().c_str())) << "a folder is no image";
    EXPECT_FALSE(other.ReadImage(static_cast<const char*>(nullptr)));
}

} // namespace
