// The frame every export shares (log lines, first checks), painting runs, and images to and from matrices.
#include "ConvertTestSupport.h"

#include "internal/ConvertFrame.h"

#include <climits>
#include <functional>
#include <thread>

using namespace convtest;
using namespace QELMV;

namespace {

// Checks what the exports have in common rather than one conversion in depth. A table calls the
// exports with input their first check refuses and looks at the captured log; a second test
// follows completed work down to the internal steps. ToMAT is then called directly and compared
// with an expected matrix, and the image and matrix conversions are probed for shared buffers,
// saturation and refusals. The last test compares results from several threads with those of a
// single one and runs outside the capturing fixture, whose line list has no lock.
class FrameTest : public LogCapture {};

// One refused call. The lambdas stored in call capture the test's local objects by reference, so
// an entry may only be run while those locals are alive.
struct FirstCheck {
    const char* function; // as logged
    std::function<long()> call;
    long expected;
};

QelRegion absent()
{
    // The width of 0 is what makes this region count as missing: it does hold a run, yet the
    // exports given it as first argument answer QelDC_InvalidArgument1.
    return region(0, 10, {{1, 1, 1}});
}

QelROI pointROI()
{
    QelROI roi;
    QelPoint p(3, 4);
    roi.GenPoint(p);
    return roi;
}

QelROI circleROI()
{
    // A drawn ROI that passes the argument check. Paired with pointROI it shows which operand is
    // blamed: QelROIAnd(point, circle) reports argument 1, QelROIXor(circle, point) argument 2.
    QelROI roi;
    QelPoint c(20, 20);
    roi.GenCircle(c, 5);
    return roi;
}

TEST_F(FrameTest, EveryExportLogsItsStartBeforeTheFirstCheckAndNoEndWhenItFails)
{
    QelImage empty, colour = imageOf(cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(1)));
    QelMatrix matrix;
    QelROI none, point = pointROI(), circle = circleROI();
    // The two regions differ in kind: gone has a run but no width, unpainted has a 5 x 5 size but
    // no runs. QelRegionEqual answers the second with a code of its own.
    QelRegion gone = absent(), unpainted = region(5, 5, {});
    QelRegion out;
    QelImage image;
    QelContourArray contours;
    QelContour contour;
    QelPointArray points;
    QelVarArray va, vb;
    QelROI roiOut;
    QelRegionArray regions;
    bool equal = false;

    // The name is compared with the logged function exactly. The array overload of QelROIAdd logs
    // under a name of its own, so it needs a separate entry from the two-operand form.
    const std::vector<FirstCheck> cases = {
        {"QelImageToMatrix", [&] { return QelImageToMatrix(empty, &matrix); }, QelDC_ImageEmpty},
        {"QelMatrixToImage", [&] { return QelMatrixToImage(&image, matrix); }, QelDC_InvalidArgument1},
        {"QelROIToBinImage", [&] { return QelROIToBinImage(&image, none); }, QelDC_InvalidArgument1},
        {"QelROIToRegion", [&] { return QelROIToRegion(point, &out); }, QelDC_InvalidArgument1},
        {"QelROIToContourArray", [&] { return QelROIToContourArray(none, &contours); }, QelDC_InvalidArgument1},
        {"QelBinImageToROI", [&] { return QelBinImageToROI(empty, &roiOut); }, QelDC_ImageEmpty},
        {"QelBinImageToRegion", [&] { return QelBinImageToRegion(empty, &out); }, QelDC_ImageEmpty},
        {"QelImageToRegion", [&] { return QelImageToRegion(colour, &out); }, QelDC_WrongChannels},
        {"QelRegionToBinImage", [&] { return QelRegionToBinImage(&image, gone); }, QelDC_InvalidArgument1},
        {"QelRegionToImage", [&] { return QelRegionToImage(&image, gone, 300, 0, 5, 5); }, QelDC_InvalidArgument2},
        {"QelRegionToPointArray", [&] { return QelRegionToPointArray(gone, &points); }, QelDC_InvalidArgument1},
        {"QelRegionToVarArray", [&] { return QelRegionToVarArray(gone, &va, &vb); }, QelDC_InvalidArgument1},
        {"QelVarArrayToRegion", [&] { return QelVarArrayToRegion(va, vb, &out); }, QelDC_InvalidArgument1},
        {"QelPointArrayToRegion", [&] { return QelPointArrayToRegion(points, &out); }, QelDC_InvalidArgument1},
        {"QelRegionToROI", [&] { return QelRegionToROI(gone, &roiOut); }, QelDC_InvalidArgument1},
        {"QelRegionToContourArray", [&] { return QelRegionToContourArray(gone, &contours); }, QelDC_InvalidArgument1},
        {"QelBinImageToContourArray", [&] { return QelBinImageToContourArray(empty, &contours); }, QelDC_ImageEmpty},
        {"QelContourArrayToBinImage", [&] { return QelContourArrayToBinImage(&image, contours, 9, 9); },
         QelDC_InvalidArgument1},
        {"QelContourArrayToRegion", [&] { return QelContourArrayToRegion(contours, 9, 9, &out); },
         QelDC_InvalidArgument1},
        {"QelContourToRegion", [&] { return QelContourToRegion(contour, &out); }, QelDC_InvalidArgument1},
        {"QelContourToPointArray", [&] { return QelContourToPointArray(contour, &points); }, QelDC_InvalidArgument1},
        {"QelContourToVarArray", [&] { return QelContourToVarArray(contour, &va, &vb); }, QelDC_InvalidArgument1},
        {"QelPointArrayToContour", [&] { return QelPointArrayToContour(points, &contour); }, QelDC_InvalidArgument1},
        {"QelVarArrayToContour", [&] { return QelVarArrayToContour(va, vb, &contour); }, QelDC_InvalidArgument1},
        {"QelMergContour", [&] { return QelMergContour(colour, contour, true, &contours); }, QelDC_WrongChannels},
        {"QelROIAdd", [&] { return QelROIAdd(none, none, &roiOut); }, QelDC_InvalidArgument1},
        {"QelROIAdd数组", [&] { return QelROIAdd(QelROIArray(), &roiOut); }, QelDC_ROIArrayEmpty},
        {"QelROIAnd", [&] { return QelROIAnd(point, circle, &roiOut); }, QelDC_InvalidArgument1},
        {"QelROISub", [&] { return QelROISub(none, none, &roiOut); }, QelDC_InvalidArgument1},
        {"QelROIXor", [&] { return QelROIXor(circle, point, &roiOut); }, QelDC_InvalidArgument2},
        {"QelROINot", [&] { return QelROINot(point, &roiOut); }, QelDC_InvalidArgument1},
        {"QelRegionAdd", [&] { return QelRegionAdd(gone, gone, &out); }, QelDC_InvalidArgument1},
        {"QelRegionAnd", [&] { return QelRegionAnd(gone, gone, &out); }, QelDC_InvalidArgument1},
        {"QelRegionSub", [&] { return QelRegionSub(gone, gone, &out); }, QelDC_InvalidArgument1},
        {"QelRegionXor", [&] { return QelRegionXor(gone, gone, &out); }, QelDC_InvalidArgument1},
        {"QelRegionArrayAdd", [&] { return QelRegionArrayAdd(regions, &out); }, QelDC_InvalidArgument1},
        {"QelRegionNot", [&] { return QelRegionNot(gone, &out); }, QelDC_InvalidArgument1},
        {"QelRegionEqual", [&] { return QelRegionEqual(unpainted, unpainted, &equal); }, QelDC_CompareWithoutRuns},
        {"QelRegionSeparate", [&] { return QelRegionSeparate(gone, &out, &out); }, QelDC_InvalidArgument1},
    };
    ASSERT_EQ(cases.size(), 39u) << "one case per export";
    for (const FirstCheck& c : cases) {
        SCOPED_TRACE(c.function);
        // Without this, front() would still be the first line of an earlier case.
        capturedLines().clear();
        EXPECT_EQ(c.call(), c.expected);
        // Must stop the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(capturedLines().empty());
        EXPECT_EQ(capturedLines().front().message, "start");
        EXPECT_EQ(capturedLines().front().module, "QelDataconvert");
        EXPECT_EQ(capturedLines().front().function, c.function);
        EXPECT_FALSE(logged("end", c.function));
    }
}

TEST_F(FrameTest, CompletedWorkEndsWithTheEndLineAndNestsTheInternalSteps)
{
    QelRegion r = region(20, 10, {{2, 3, 8}});
    QelImage image;
    ASSERT_EQ(QelRegionToBinImage(&image, r), 0);
    std::vector<std::string> sequence;
    for (const LogLine& l : capturedLines())
        sequence.push_back(l.message + " " + l.function);
    // The list is compared as a whole, so order and nesting count: ToMAT has to start and end
    // between the two lines of the export that calls it, with nothing else logged.
    EXPECT_EQ(sequence, (std::vector<std::string>{"start QelRegionToBinImage", "start ToMAT", "end ToMAT",
                                                  "end QelRegionToBinImage"}));

    // The next checks must not be answered by lines of the first export. The image it painted, one
    // run on a 20 x 10 canvas, is kept as input for the outlines.
    capturedLines().clear();
    QelContourArray outlines;
    ASSERT_EQ(QelBinImageToContourArray(image, &outlines), 0);
    EXPECT_TRUE(logged("start", "MatToContours"));
    EXPECT_TRUE(logged("end", "MatToContours"));
    // The export's own line comes last, so the MatToContours lines found above were logged inside
    // it.
    EXPECT_EQ(capturedLines().back().function, "QelBinImageToContourArray");
}

// Input and expected result of one painting. The expected bytes stand apart from the requested
// values because the two are converted differently: a foreground of 256 keeps its low byte 0,
// while a background of 900 saturates to 255.
struct PaintCase {
    const char* name;
    Runs runs;
    int background;
    int foreground;
    Runs painted; // where the image holds the foreground's low byte
    int paint;    // that byte
    int rest;     // the background as painted
};

TEST(ToMATTest, ClipsRunsSaturatesTheBackgroundAndPaintsTheLowByte)
{
    const int width = 12, height = 6;
    // The run from INT_MIN to INT_MAX is the hard one: its length does not fit an int, so it has
    // to be clipped before anything is computed from its ends.
    const std::vector<PaintCase> cases = {
        {"rows outside the canvas paint nothing", {{-1, 0, 5}, {height, 0, 5}}, 0, 255, {}, 255, 0},
        {"a run past both sides paints the whole row", {{2, -3, width + 5}}, 0, 255, {{2, 0, width - 1}}, 255, 0},
        {"the widest possible run costs one row", {{3, INT_MIN, INT_MAX}}, 0, 255, {{3, 0, width - 1}}, 255, 0},
        {"an inverted run paints nothing", {{1, 7, 2}}, 0, 255, {}, 255, 0},
        {"foreground 256 paints its low byte 0", {{1, 1, 4}}, 9, 256, {{1, 1, 4}}, 0, 9},
        {"background below 0 and above 255 saturates", {{0, 0, 0}}, -40, 1, {{0, 0, 0}}, 1, 0},
        {"background above 255 saturates", {{0, 0, 0}}, 900, 1, {{0, 0, 0}}, 1, 255},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat m;
        qelconvert::ToMAT(qelRuns(c.runs), width, height, c.background, c.foreground, m);
        ASSERT_EQ(m.type(), CV_8UC1);
        ASSERT_EQ(m.size(), cv::Size(width, height));
        // Built independently of ToMAT: the whole canvas gets the rest value, then the paint value
        // goes wherever the expected runs lie. An empty list leaves only the background.
        cv::Mat expected(height, width, CV_8UC1, cv::Scalar(c.rest));
        expected.setTo(c.paint, rasterOf(c.painted, width, height));
        EXPECT_EQ(differingPixels(m, expected), 0);
    }
}

TEST(ToMATTest, ReusesAMatchingBufferSoSharingImagesSeeTheNewContent)
{
    // The old value 7 matters: reading 0 at row 3, column 4 later proves that the background was
    // written over the reused buffer, not just the run.
    cv::Mat m(4, 5, CV_8UC1, cv::Scalar(7));
    cv::Mat sharing = m;
    qelconvert::ToMAT(qelRuns({{0, 0, 1}}), 5, 4, 0, 255, m);
    EXPECT_EQ(m.data, sharing.data);
    EXPECT_EQ(sharing.at<uchar>(0, 1), 255);
    EXPECT_EQ(sharing.at<uchar>(3, 4), 0);

    // One column more no longer fits the buffer. Since sharing still holds the old one, the new
    // allocation cannot land at the same address, which makes the pointer comparison reliable.
    qelconvert::ToMAT(qelRuns({{0, 0, 1}}), 6, 4, 0, 255, m);
    EXPECT_NE(m.data, sharing.data) << "another size gets its own buffer";
}

TEST_F(FrameTest, ImageToMatrixSharesTheImagePixels)
{
    QelImage image = imageOf(cv::Mat(3, 4, CV_8UC1, cv::Scalar(5)));
    QelMatrix matrix;
    ASSERT_EQ(QelImageToMatrix(image, &matrix), 0);
    // Written through the matrix and read through the image, so the check fails if the pixels were
    // copied.
    matrix.m_pMat->at<uchar>(1, 2) = 77;
    EXPECT_EQ(image.Mat().at<uchar>(1, 2), 77);

    struct Refused {
        int type;
        long code;
    };
    for (const Refused& r : {Refused{CV_8UC3, QelDC_WrongChannels}, Refused{CV_16UC1, QelDC_WrongDepth},
                             Refused{CV_16FC1, QelDC_WrongDepth}}) {
        QelImage other = imageOf(cv::Mat(2, 2, r.type, cv::Scalar::all(1)));
        // A 1 x 1 float matrix holding 3 is the marker: a refused conversion that still assigned
        // its output would change the type or the value.
        QelMatrix untouched;
        *untouched.m_pMat = cv::Mat(1, 1, CV_32FC1, cv::Scalar(3));
        EXPECT_EQ(QelImageToMatrix(other, &untouched), r.code) << r.type;
        EXPECT_EQ(untouched.m_pMat->at<float>(0, 0), 3.0f) << "the matrix stays as it was";
    }
}

TEST_F(FrameTest, MatrixToImageConvertsToEightBitsInAnOwnBuffer)
{
    QelMatrix real;
    *real.m_pMat = (cv::Mat_<float>(1, 3) << -5.0f, 300.7f, 12.5f);
    QelImage image;
    ASSERT_EQ(QelMatrixToImage(&image, real), 0);
    EXPECT_EQ(image.Mat().type(), CV_8UC1);
    EXPECT_EQ(image.Mat().at<uchar>(0, 0), 0);
    EXPECT_EQ(image.Mat().at<uchar>(0, 1), 255);
    EXPECT_EQ(image.Mat().at<uchar>(0, 2), 12) << "halves to even";

    // Only the depth is converted; the three channels stay. 1000 saturates to 255, while 20 and 3
    // pass unchanged. The image still holds the 1 x 3 result from before, so its buffer has to be
    // replaced as well.
    QelMatrix wide;
    *wide.m_pMat = cv::Mat(2, 2, CV_16UC3, cv::Scalar(1000, 20, 3));
    ASSERT_EQ(QelMatrixToImage(&image, wide), 0);
    EXPECT_EQ(image.Mat().type(), CV_8UC3);
    EXPECT_EQ(image.Mat().at<cv::Vec3b>(1, 1), cv::Vec3b(255, 20, 3));

    // Already 8 bits, so no value needs converting and a plain cv::Mat assignment would look
    // right. It would share the buffer, though, which the pointer check rules out.
    QelMatrix bytes;
    *bytes.m_pMat = cv::Mat(2, 2, CV_8UC1, cv::Scalar(9));
    ASSERT_EQ(QelMatrixToImage(&image, bytes), 0);
    EXPECT_NE(image.Mat().data, bytes.m_pMat->data) << "never shares the matrix's buffer";
    EXPECT_EQ(image.Mat().at<uchar>(1, 1), 9);

    QelMatrix noRows;
    *noRows.m_pMat = cv::Mat(0, 4, CV_8UC1);
    EXPECT_EQ(QelMatrixToImage(&image, noRows), QelDC_InvalidArgument1);
}

// Conversions keep nothing between calls: threads that work on objects of their own get what one thread gets.
TEST(ConcurrencyTest, ConversionsOnSeparateObjectsRunOnManyThreads)
{
    // The fixed seed gives the same four masks on each run, so a difference can be reproduced.
    cv::RNG rng(77);
    std::vector<cv::Mat> masks;
    for (int i = 0; i < 4; ++i)
        masks.push_back(randomMask(rng, 160, 120));
    auto work = [&](int i, Runs& runs, Runs& firstPart, size_t& outlines) {
        QelImage image = imageOf(masks[static_cast<size_t>(i)]);
        QelRegion region, first, second;
        QelContourArray contours;
        QelImage painted;
        // The output objects are reused from round to round, so a later round writes over filled
        // results instead of fresh ones.
        for (int round = 0; round < 4; ++round) {
            QelBinImageToRegion(image, &region);
            QelRegionToBinImage(&painted, region);
            QelBinImageToContourArray(painted, &contours);
            QelRegionSeparate(region, &first, &second);
        }
        runs = tuples(region);
        firstPart = tuples(first);
        outlines = static_cast<size_t>(contours.Length());
    };
    // Sized before any thread starts: each thread writes only the elements of its own index, and
    // the references handed out stay valid because the vectors do not grow again.
    std::vector<Runs> alone(4), aloneFirst(4), together(4), togetherFirst(4);
    std::vector<size_t> aloneOutlines(4), togetherOutlines(4);
    for (int i = 0; i < 4; ++i)
        work(i, alone[i], aloneFirst[i], aloneOutlines[i]);
    std::vector<std::thread> threads;
    // std::thread copies its arguments, so std::ref is needed for the results to reach these
    // vectors. The masks are shared by all threads but only read.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(work, i, std::ref(together[i]), std::ref(togetherFirst[i]), std::ref(togetherOutlines[i]));
    // Joining orders the threads' writes before the comparisons below; reading the results earlier
    // would be a data race.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(together, alone);
    EXPECT_EQ(togetherFirst, aloneFirst);
    EXPECT_EQ(togetherOutlines, aloneOutlines);
}

} // namespace
