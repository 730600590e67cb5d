// Every export of the conversion library with structured inputs: ROIs of all twelve kinds, regions with
// negative, inverted and huge runs, contours, mixed value arrays and images of every depth and channel count.
// Region set operations are cross-checked against OpenCV's bitwise operations on painted canvases.
#include "FuzzInput.h"

#include "internal/ConvertFrame.h"
#include "internal/MemoryBound.h"
#include "internal/QelFastLoggerPrivate.h"

#include <cstdlib>

using namespace QELMV;
using convfuzz::Input;

namespace {

// An empty sink for the logger, installed before the first input, so that whatever the library
// logs through it goes nowhere.
void quietLine(const char*, const char*, const char*, int)
{
}

// Large enough for every path, small enough that a fuzz run never nears its own memory limit.
const bool g_setUp = [] {
    // The lambda runs while g_setUp is initialised, before the first input arrives, so both
    // settings hold for the whole process. The limit passed here is 48 * 1048576 = 50331648.
    qelconvert::setMemoryLimitForTesting(48u << 20);
    setFastLoggerSinkForTesting(&quietLine);
    return true;
}();

// Side of the square canvas on which regions are compared. Pixels outside 0 to 47 do not show on
// it, so runs with huge coordinates take part in the comparison with their visible part alone.
constexpr int kCanvas = 48;

// Draws the region's runs as 255 on 0. With just these two values the bitwise operators act as set
// operations: ~ swaps 0 and 255, which is what the subtraction check relies on.
cv::Mat painted(const QelRegion& region)
{
    cv::Mat m;
    qelconvert::ToMAT(region.m_pPara->runs, kCanvas, kCanvas, 0, 255, m);
    return m;
}

// Runs by row, then first column, merged where they touch, none inverted.
bool isNormal(const std::vector<QelRun>& runs)
{
    // An inverted run fails at once, wherever it stands. The neighbour test starts at the second
    // run, so a single upright run is normal.
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i][1] > runs[i][2])
            return false;
        // Touching counts as unmerged: {3,0,4} before {3,5,9} fails because 4 + 1 >= 5, while
        // {3,6,9} passes. The 64-bit sum keeps a last column of INT_MAX from overflowing when 1 is
        // added.
        if (i > 0 && (runs[i - 1][0] > runs[i][0] ||
                      (runs[i - 1][0] == runs[i][0] && int64_t(runs[i - 1][2]) + 1 >= runs[i][1])))
            return false;
    }
    // An empty list also ends here and counts as normal.
    return true;
}

// Runs one set operation and compares its painted result with the same operation done by OpenCV on
// the painted operands. The operands are painted before the call, so the expected picture does not
// depend on what the call does to them.
void checkRegionOperation(int op, QelRegion& a, QelRegion& b)
{
    QelRegion out;
    long result = 0;
    cv::Mat expected;
    const cv::Mat pa = painted(a), pb = painted(b);
    switch (op) {
    case 0:
        result = QelRegionAdd(a, b, &out);
        expected = pa | pb;
        break;
    case 1:
        result = QelRegionAnd(a, b, &out);
        expected = pa & pb;
        break;
    case 2:
        result = QelRegionSub(a, b, &out);
        expected = pa & ~pb;
        break;
    default:
        result = QelRegionXor(a, b, &out);
        expected = pa ^ pb;
        break;
    }
    // The comparison covers successful calls on operands of positive width; other combinations
    // have been exercised by now, but their output is not judged.
    if (result != 0 || a.Width() <= 0 || b.Width() <= 0)
        return;
    // Both the form and the content must hold: the runs have to be normal, and the pixels must
    // match. Painting alone would not notice overlapping or unsorted runs.
    if (!isNormal(out.m_pPara->runs) || cv::countNonZero(painted(out) != expected) != 0)
        std::abort();
}

// Builds every argument before the switch, whether the chosen export uses it or not. The first
// byte selects the export and the rest keep their meaning, so changing that byte passes the same
// values to another export.
void run(Input& in)
{
    const int op = in.small(0, 38);
    QelImage img = convfuzz::image(in), outImage;
    QelROI r1 = convfuzz::roi(in), r2 = convfuzz::roi(in), outROI;
    QelRegion g1 = convfuzz::region(in), g2 = convfuzz::region(in), outRegion, outRegion2;
    QelContour c1 = convfuzz::contour(in), outContour;
    QelContourArray contours, outContours;
    const int contourCount = in.small(0, 3);
    for (int i = 0; i < contourCount; ++i)
        contours.Append(convfuzz::contour(in));
    QelVarArray v1 = convfuzz::values(in), v2 = convfuzz::values(in), outValues1, outValues2;
    QelPointArray points, outPoints;
    // The points are those of c1, so the contour exports and the point array exports work on the
    // same coordinates.
    for (const cv::Point2d& p : c1.Points())
        points.Append(QelPoint(p.x, p.y));
    // The matrix takes the image's own pixels and type, which gives case 1 the same spread of
    // depths and channel counts as the image exports.
    QelMatrix matrix;
    *matrix.m_pMat = img.Mat();
    const int n1 = in.coordinate(), n2 = in.coordinate(), n3 = in.coordinate(), n4 = in.coordinate();
    bool equal = false;

    switch (op) {
    case 0:
        QelImageToMatrix(img, &matrix);
        break;
    case 1:
        QelMatrixToImage(&outImage, matrix);
        break;
    case 2:
        QelROIToBinImage(&outImage, r1);
        break;
    case 3:
        QelROIToRegion(r1, &outRegion);
        break;
    case 4:
        QelROIToContourArray(r1, &outContours);
        break;
    case 5:
        QelBinImageToROI(img, &outROI);
        break;
    case 6:
        QelBinImageToRegion(img, &outRegion);
        break;
    case 7:
        QelImageToRegion(img, &outRegion);
        break;
    case 8:
        QelRegionToBinImage(&outImage, g1);
        break;
    case 9:
        QelRegionToImage(&outImage, g1, n1, n2, n3, n4);
        break;
    case 10:
        QelRegionToPointArray(g1, &outPoints);
        break;
    case 11:
        QelRegionToVarArray(g1, &outValues1, &outValues2);
        break;
    case 12:
        QelVarArrayToRegion(v1, v2, &outRegion);
        break;
    case 13:
        QelPointArrayToRegion(points, &outRegion);
        break;
    case 14:
        QelRegionToROI(g1, &outROI);
        break;
    case 15:
        QelRegionToContourArray(g1, &outContours);
        break;
    case 16:
        QelBinImageToContourArray(img, &outContours);
        break;
    case 17:
        QelContourArrayToBinImage(&outImage, contours, n1, n2);
        break;
    case 18:
        QelContourArrayToRegion(contours, n1, n2, &outRegion);
        break;
    case 19:
        QelContourToRegion(c1, &outRegion);
        break;
    case 20:
        QelContourToPointArray(c1, &outPoints);
        break;
    case 21:
        QelContourToVarArray(c1, &outValues1, &outValues2);
        break;
    case 22:
        QelPointArrayToContour(points, &outContour);
        break;
    case 23:
        QelVarArrayToContour(v1, v2, &outContour);
        break;
    case 24:
        QelMergContour(img, c1, in.byte() & 1, &outContours);
        break;
    case 25:
        QelROIAdd(r1, r2, &outROI);
        break;
    // The array overload receives the same two ROIs as the pairwise overload in case 25.
    case 26: {
        QelROIArray array;
        array.Append(r1);
        array.Append(r2);
        QelROIAdd(array, &outROI);
        break;
    }
    case 27:
        QelROIAnd(r1, r2, &outROI);
        break;
    case 28:
        QelROISub(r1, r2, &outROI);
        break;
    case 29:
        QelROIXor(r1, r2, &outROI);
        break;
    case 30:
        QelROINot(r1, &outROI);
        break;
    case 31:
    // Four of the 39 selector values lead here. Which operation runs is drawn from a further byte,
    // not from the label.
    case 32:
    case 33:
    case 34:
        checkRegionOperation(in.small(0, 3), g1, g2);
        break;
    case 35: {
        QelRegionArray array;
        array.Append(g1);
        array.Append(g2);
        QelRegionArrayAdd(array, &outRegion);
        break;
    }
    case 36:
        QelRegionNot(g1, &outRegion);
        break;
    case 37:
        QelRegionEqual(g1, g2, &equal);
        break;
    // Reached by selector 38 alone, since 0 to 37 all have labels above.
    default:
        QelRegionSeparate(g1, &outRegion, &outRegion2);
        break;
    }
}

} // namespace

// The reader and the arguments are made anew for each input. Most exports have no expected result
// here, so an error code from them is simply ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    run(in);
    return 0;
}
