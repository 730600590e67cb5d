// Set operations on ROIs and regions, equality and separation, against OpenCV's raster operations.
#include "ConvertTestSupport.h"

#include "internal/QelROIDataConvert.h"

#include <algorithm>
#include <climits>
#include <random>

using namespace convtest;
using namespace QELMV;

namespace {

// The log captured by the base matters here: the tests use the last line to tell a full
// combination from an early return.
class SetOperationsTest : public LogCapture {};

// What a Mask ROI holds. The -1 defaults can't be mistaken for a real result, since 0 x 0 is a
// valid expected size below.
struct MaskContent {
    Runs runs;
    int width = -1;
    int height = -1;
};

// Several operations succeed with an empty Mask, so the content has to be readable without runs
// too.
MaskContent contentOf(const QelROI& roi)
{
    // Read directly: the getter refuses a Mask without runs.
    MaskContent c;
    // EXPECT is used because ASSERT needs a function returning void. A wrong type is therefore
    // reported, but the reading below still goes on.
    EXPECT_EQ(roi.ROIType(), QelROI_Mask);
    c.width = roi.m_pPara->MaskWidth();
    c.height = roi.m_pPara->MaskHeight();
    c.runs = tuples(roi.m_pPara->Runs().Items());
    return c;
}

QelROI circleAt(double x, double y, double r)
{
    QelROI roi;
    QelPoint c(x, y);
    roi.GenCircle(c, r);
    return roi;
}

QelROI pointROI()
{
    QelROI roi;
    QelPoint p(1, 1);
    roi.GenPoint(p);
    return roi;
}

// Puts the image in the top left corner of a larger black one, so that images of different sizes
// can be combined by OpenCV, which needs equal sizes. The new size must be at least that of m, or
// the rectangle falls outside and OpenCV throws.
cv::Mat padded(const cv::Mat& m, int width, int height)
{
    cv::Mat out = cv::Mat::zeros(height, width, CV_8UC1);
    m.copyTo(out(cv::Rect(0, 0, m.cols, m.rows)));
    return out;
}

// Gets the runs of an ROI from the converter directly, so the expected values don't come from the
// set operation being tested.
Runs runsOfROI(QelROI roi)
{
    std::vector<QelRun> runs;
    int w = 0, h = 0;
    QelROIDataConvert().ROItoRun(roi, &runs, &w, &h, nullptr);
    return tuples(runs);
}

// The two masks are given different sizes on purpose, so the rules for the result's size are
// tested along with its runs.
TEST_F(SetOperationsTest, TwoMaskOperationsEqualOpenCVsBitwiseOperations)
{
    cv::RNG rng(31);
    for (int i = 0; i < 60; ++i) {
        const int wa = rng.uniform(1, 70), ha = rng.uniform(1, 70), wb = rng.uniform(1, 70), hb = rng.uniform(1, 70);
        const cv::Mat ma = randomMask(rng, wa, ha), mb = randomMask(rng, wb, hb);
        const Runs ra = referenceRuns(ma), rb = referenceRuns(mb);
        // Masks without runs follow rules of their own, covered by the shortcut cases further
        // down.
        if (ra.empty() || rb.empty())
            continue;
        QelROI a = maskOf(ra, wa, ha), b = maskOf(rb, wb, hb);
        // Add and Xor take the larger width and the larger height, And and Sub keep those of a.
        // With a 10 x 50 and b 30 x 20, Add gives 30 x 50 and And gives 10 x 50.
        const int w = std::max(wa, wb), h = std::max(ha, hb);
        const cv::Mat pa = padded(ma, w, h), pb = padded(mb, w, h);

        struct Op {
            const char* name;
            long (*call)(QelROI&, QelROI&, QelROI*);
            cv::Mat expected;
            int width, height;
        };
        // For And and Sub the padded b is cut to the size of a. The padding comes first because b
        // may be smaller than a, and whatever lies beyond b has to count as unpainted.
        const Op ops[] = {{"add", &QelROIAdd, pa | pb, w, h},
                          {"and", &QelROIAnd, ma & pb(cv::Rect(0, 0, wa, ha)), wa, ha},
                          {"sub", &QelROISub, ma & ~pb(cv::Rect(0, 0, wa, ha)), wa, ha},
                          {"xor", &QelROIXor, pa ^ pb, w, h}};
        for (const Op& op : ops) {
            SCOPED_TRACE(op.name);
            QelROI out;
            ASSERT_EQ(op.call(a, b, &out), 0);
            const MaskContent c = contentOf(out);
            EXPECT_EQ(c.width, op.width);
            EXPECT_EQ(c.height, op.height);
            EXPECT_EQ(c.runs, referenceRuns(op.expected));
            // The logged function name is built from the short one. Both "add" and "and" begin
            // with a, so the second letter decides between them.
            EXPECT_TRUE(logged("end", std::string("QelROI") + (op.name[0] == 'a' && op.name[1] == 'd' ? "Add"
                                                               : op.name[0] == 'a'                    ? "And"
                                                               : op.name[0] == 's'                    ? "Sub"
                                                                                                      : "Xor")));
        }

        // The complement is taken within a's own mask, so no pixels beyond its size are added.
        QelROI complement;
        ASSERT_EQ(QelROINot(a, &complement), 0);
        const MaskContent c = contentOf(complement);
        EXPECT_EQ(c.width, wa);
        EXPECT_EQ(c.runs, referenceRuns(~ma));
    }
}

// Each ROI is painted alone, the images are joined by OpenCV, and the result is compared with the
// union the library makes of the whole array.
TEST_F(SetOperationsTest, ROIArrayUnionEqualsTheUnionOfTheirImages)
{
    cv::RNG rng(41);
    for (int i = 0; i < 30; ++i) {
        QelROIArray rois;
        std::vector<cv::Mat> images;
        const int n = rng.uniform(1, 6);
        int w = 0, h = 0;
        for (int k = 0; k < n; ++k) {
            // The kinds take turns: circle, rectangle, random mask. The second corner of a
            // rectangle starts at 61 and the first ends at 59, so it is never inverted, though it
            // may begin left of or above the image.
            QelROI roi = k % 3 == 0   ? circleAt(rng.uniform(0, 80), rng.uniform(0, 80), rng.uniform(1, 30))
                         : k % 3 == 1 ? rect1(rng.uniform(-10, 60), rng.uniform(-10, 60), rng.uniform(61, 120),
                                              rng.uniform(61, 90))
                                      : maskOf(referenceRuns(randomMask(rng, 50, 40)), 50, 40);
            QelImage image;
            // An ROI that can't be painted is left out of both the array and the expected images,
            // which keeps the two in step.
            if (QelROIToBinImage(&image, roi) != 0)
                continue;
            rois.Append(roi);
            images.push_back(image.Mat());
            // The union is as large as the widest and the tallest image, which may come from
            // different ROIs.
            w = std::max(w, image.Width());
            h = std::max(h, image.Height());
            // An empty ROI follows each real one, so the union has to pass over empty entries in
            // the middle and at the end of the array.
            QelROI empty;
            rois.Append(empty);
        }
        if (images.empty())
            continue;
        cv::Mat expected = cv::Mat::zeros(h, w, CV_8UC1);
        for (const cv::Mat& m : images)
            expected |= padded(m, w, h);
        QelROI out;
        ASSERT_EQ(QelROIAdd(rois, &out), 0);
        const MaskContent c = contentOf(out);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        EXPECT_EQ(c.runs, referenceRuns(expected));
        // The array overload logs under a name of its own, so its end line can't be confused with
        // that of the two-ROI overload.
        EXPECT_TRUE(logged("end", "QelROIAdd数组"));
    }
}

TEST_F(SetOperationsTest, ROIArrayUnionOfWhatGivesNoRuns)
{
    QelROI empty, noSweep, outside;
    QelPoint c(10, 10), a(-9, 3), b(-2, 30);
    noSweep.GenTorus(c, 2, 5, 0, 0); // kept by the data model, found invalid by its getter
    // The line runs from x = -9 to x = -2, so it lies entirely left of the image and covers no
    // pixel.
    outside.GenLine(a, b);
    struct Case {
        const char* name;
        std::vector<QelROI> rois;
        long code;
    };
    // The codes tell four states apart: no entries, only empty entries, an entry that fails to
    // convert, and entries that convert but give no runs. In the third case the failure wins over
    // the line, which has no runs either.
    const std::vector<Case> cases = {
        {"empty array", {}, QelDC_ROIArrayEmpty},
        {"only empty ROIs", {empty, empty}, QelDC_InvalidArgument1},
        {"a conversion failed", {empty, noSweep, outside}, QelDC_NoROIConverted},
        {"no ROI covers a pixel", {outside, empty, pointROI()}, QelDC_NoRunsToCombine},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QelROIArray array;
        for (QelROI roi : k.rois)
            array.Append(roi);
        // The circle marks the output: a result would be a Mask, so a type that is still Circle
        // shows that nothing was written.
        QelROI untouched = circleAt(5, 5, 2);
        EXPECT_EQ(QelROIAdd(array, &untouched), k.code);
        EXPECT_EQ(untouched.ROIType(), QelROI_Circle);
    }
}

// One call and its expected outcome. The runs, the size and endLine count only when the code is 0;
// otherwise the output must stay as it was.
struct RoiShortcut {
    const char* name;
    std::function<long(QelROI*)> call;
    long code;
    Runs runs; // of the Mask result when the code is 0
    int width, height;
    // Whether the last log line is "end". The shortcuts that hand back one input or an empty Mask
    // return before writing it.
    bool endLine;
};

// Covers inputs that are empty, are Points or have no runs, where an operation answers by a
// special rule or refuses.
TEST_F(SetOperationsTest, TwoROIShortcutsAndChecks)
{
    QelROI none, point = pointROI(), circle = circleAt(6, 6, 3), box = rect1(2, 3, 6, 5);
    QelROI hollow = maskOf({}, 8, 8), tucked = maskOf({{9, 0, 3}}, 5, 5); // a run below the mask: none kept
    QelROI outside;
    QelPoint left(-9, 3), lower(-2, 30);
    outside.GenLine(left, lower);
    // The circle reaches column and row 6 + 3 = 9, hence the 10 x 10 in the cases. The box ends at
    // (6, 5) and has the size 6 x 5, without one added.
    const Runs circleRuns = runsOfROI(circle), boxRuns = runsOfROI(box);
    // An empty ROI acts as the empty set in Add, And, Xor and Sub, but Not refuses it. A Mask
    // without runs is treated differently: Sub accepts it as b and refuses it as a. And and Xor
    // refuse a Point, while Add takes it and finds no runs in it.
    const std::vector<RoiShortcut> cases = {
        {"add: a empty gives b", [&](QelROI* o) { return QelROIAdd(none, circle, o); }, 0, circleRuns, 10, 10, false},
        {"add: b empty gives a", [&](QelROI* o) { return QelROIAdd(box, none, o); }, 0, boxRuns, 6, 5, false},
        {"add: no Point test", [&](QelROI* o) { return QelROIAdd(point, box, o); }, 0, boxRuns, 6, 5, true},
        {"add: neither has runs",
         [&](QelROI* o) { return QelROIAdd(hollow, tucked, o); },
         QelDC_NoRunsToCombine,
         {},
         0,
         0,
         false},
        {"and: b a Point",
         [&](QelROI* o) { return QelROIAnd(circle, point, o); },
         QelDC_InvalidArgument2,
         {},
         0,
         0,
         false},
        {"and: a empty", [&](QelROI* o) { return QelROIAnd(none, circle, o); }, 0, {}, 0, 0, false},
        {"and: b empty gives b's size", [&](QelROI* o) { return QelROIAnd(circle, none, o); }, 0, {}, 0, 0, false},
        {"xor: a a Point",
         [&](QelROI* o) { return QelROIXor(point, circle, o); },
         QelDC_InvalidArgument1,
         {},
         0,
         0,
         false},
        {"xor: a empty gives b", [&](QelROI* o) { return QelROIXor(none, box, o); }, 0, boxRuns, 6, 5, false},
        {"sub: b empty gives a", [&](QelROI* o) { return QelROISub(box, none, o); }, 0, boxRuns, 6, 5, false},
        {"sub: a empty gives its own", [&](QelROI* o) { return QelROISub(none, box, o); }, 0, {}, 0, 0, false},
        {"sub: b empty, a without runs",
         [&](QelROI* o) { return QelROISub(hollow, none, o); },
         QelDC_NoRunsToCombine,
         {},
         0,
         0,
         false},
        {"sub: a without runs",
         [&](QelROI* o) { return QelROISub(tucked, box, o); },
         QelDC_NoRunsToCombine,
         {},
         0,
         0,
         false},
        {"sub: b without runs gives a", [&](QelROI* o) { return QelROISub(box, hollow, o); }, 0, boxRuns, 6, 5, false},
        {"not: empty", [&](QelROI* o) { return QelROINot(none, o); }, QelDC_InvalidArgument1, {}, 0, 0, false},
        {"not: Mask without runs",
         [&](QelROI* o) { return QelROINot(hollow, o); },
         QelDC_MaskWithoutRuns,
         {},
         0,
         0,
         false},
        {"not: Mask whose runs lie outside it",
         [&](QelROI* o) { return QelROINot(tucked, o); },
         QelDC_MaskWithoutRuns,
         {},
         0,
         0,
         false},
        {"not: no runs", [&](QelROI* o) { return QelROINot(outside, o); }, QelDC_NoRunsToCombine, {}, 0, 0, false},
    };
    for (const RoiShortcut& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the last line read below was written by this call and not
        // by an earlier one.
        capturedLines().clear();
        QelROI out = circleAt(1, 1, 1);
        EXPECT_EQ(c.call(&out), c.code);
        if (c.code != 0) {
            EXPECT_EQ(out.ROIType(), QelROI_Circle) << "untouched";
            continue;
        }
        const MaskContent m = contentOf(out);
        EXPECT_EQ(m.runs, c.runs);
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
        // Compares in both directions: a shortcut that writes the end line fails just like a full
        // combination that doesn't.
        EXPECT_EQ(capturedLines().back().message == "end", c.endLine);
    }
}

struct RegionCase {
    const char* name;
    bool a, b;
    // The trailing underscores are needed because "and" and "xor" are operator words in C++ and
    // can't be used as names.
    long add, sub, and_, xor_;
    // Which input the output copies (for a 0 result): 'a', 'b', 'e' empty, '-' untouched.
    char addOut, subOut, andOut, xorOut;
};

// A region counts as absent when its width is 0 or less, even if it still holds runs. Those runs
// must not get into the result.
TEST_F(SetOperationsTest, RegionOperationsWhenAnInputIsAbsent)
{
    // With both absent the four report the same code but treat the output differently: Add and Xor
    // empty it, Sub and And leave it alone.
    const std::vector<RegionCase> cases = {
        {"only a", true, false, 0, 0, 0, 0, 'a', 'a', 'e', 'a'},
        {"only b", false, true, 0, 0, 0, 0, 'b', 'e', 'e', 'b'},
        {"neither", false, false, QelDC_InvalidArgument1, QelDC_InvalidArgument1, QelDC_InvalidArgument1,
         QelDC_InvalidArgument1, 'e', '-', '-', 'e'},
    };
    using Op = long (*)(QelRegion&, QelRegion&, QelRegion*);
    for (const RegionCase& c : cases) {
        // The absent variants keep a positive height and their runs, so the width alone makes them
        // absent; b uses -1 to cover negative widths as well as 0.
        QelRegion a = c.a ? region(8, 4, {{1, 1, 3}}) : region(0, 4, {{1, 1, 3}});
        QelRegion b = c.b ? region(6, 9, {{2, 2, 2}}) : region(-1, 9, {{2, 2, 2}});
        const std::pair<Op, std::pair<long, char>> ops[] = {{&QelRegionAdd, {c.add, c.addOut}},
                                                            {&QelRegionSub, {c.sub, c.subOut}},
                                                            {&QelRegionAnd, {c.and_, c.andOut}},
                                                            {&QelRegionXor, {c.xor_, c.xorOut}}};
        int index = 0;
        for (const auto& [op, expected] : ops) {
            SCOPED_TRACE(testing::Message() << c.name << " op " << index++);
            capturedLines().clear();
            // The unusual size and run let an untouched output be told from an emptied one and
            // from a copy of a or b.
            QelRegion out = region(99, 99, {{5, 5, 5}});
            EXPECT_EQ(op(a, b, &out), expected.first);
            // Some branches give a temporary, so the whole expression gives one too. Binding it to
            // a const reference keeps it alive until the end of the loop body.
            const QelRegion& want = expected.second == 'a'   ? a
                                    : expected.second == 'b' ? b
                                    : expected.second == 'e' ? QelRegion()
                                                             : region(99, 99, {{5, 5, 5}});
            EXPECT_EQ(out.Width(), want.Width());
            EXPECT_EQ(out.Height(), want.Height());
            EXPECT_EQ(tuples(out), tuples(want));
            EXPECT_EQ(capturedLines().back().message, "start") << "only both-present cases write the end line";
        }
    }
}

TEST_F(SetOperationsTest, RegionOperationsEqualOpenCVsBitwiseOperations)
{
    cv::RNG rng(51);
    std::mt19937 shuffler(51);
    for (int i = 0; i < 60; ++i) {
        // The height starts at 2 because b gets h - 1 below, and a height of 0 would make it
        // absent.
        const int w = rng.uniform(2, 70), h = rng.uniform(2, 70);
        const cv::Mat ma = randomMask(rng, w, h), mb = randomMask(rng, w, h);
        Runs ra = referenceRuns(ma), rb = referenceRuns(mb);
        // Runs in any order, overlapping and inverted ones included.
        std::shuffle(ra.begin(), ra.end(), shuffler);
        // Adds a duplicate and an inverted run, neither of which may change the result. The check
        // is needed because front() must not be called on an empty vector.
        if (!rb.empty()) {
            rb.push_back(rb.front());
            rb.emplace_back(0, 5, 2);
        }
        // The stated size of b doesn't match its runs: they may reach row h - 1, which is below
        // its height. The expected images use all of mb, so runs must not be clipped to the
        // region's size.
        QelRegion a = region(w, h, ra), b = region(w + 3, h - 1, rb);
        struct Op {
            long (*call)(QelRegion&, QelRegion&, QelRegion*);
            cv::Mat expected;
            int width, height;
        };
        // Add, Sub and Xor take the larger width and height, while And comes out at w x h. Sub
        // thus differs from its ROI counterpart, which keeps the size of a.
        const Op ops[] = {{&QelRegionAdd, ma | mb, w + 3, h},
                          {&QelRegionAnd, ma & mb, w, h},
                          {&QelRegionSub, ma & ~mb, w + 3, h},
                          {&QelRegionXor, ma ^ mb, w + 3, h}};
        for (const Op& op : ops) {
            QelRegion out;
            ASSERT_EQ(op.call(a, b, &out), 0);
            EXPECT_EQ(tuples(out), referenceRuns(op.expected)) << "sorted and merged";
            EXPECT_EQ(out.Width(), op.width);
            EXPECT_EQ(out.Height(), op.height);
        }
        QelRegion complement;
        ASSERT_EQ(QelRegionNot(a, &complement), 0);
        EXPECT_EQ(tuples(complement), referenceRuns(~ma));

        QelRegionArray array;
        array.Append(a);
        // Width 0 makes this region absent for the two-region operations, but the array union
        // still uses its run and its height of 200.
        QelRegion gone = region(0, 200, {{h + 5, 0, 3}});
        array.Append(gone);
        array.Append(b);
        QelRegion united;
        ASSERT_EQ(QelRegionArrayAdd(array, &united), 0);
        cv::Mat expected = ma | mb;
        Runs want = referenceRuns(expected);
        // Row h + 5 lies below all painted rows, so appending it at the end keeps the expected
        // runs sorted.
        want.emplace_back(h + 5, 0, 3);
        EXPECT_EQ(tuples(united), want) << "absent regions give their runs too";
        EXPECT_EQ(united.Height(), 200);
        EXPECT_EQ(united.Width(), w + 3);
    }
}

// Calls the run operations directly with columns at both ends of the int range, where a careless
// plus or minus one would overflow.
TEST_F(SetOperationsTest, RunSetOperationsKeepExtremeColumnsExact)
{
    QelROIDataConvert converter;
    std::vector<QelRun> out;
    const std::vector<QelRun> wide = qelRuns({{0, INT_MIN, INT_MAX}}), middle = qelRuns({{0, -5, 5}});
    // Cutting -5 to 5 out of the full row leaves a left part that ends at -5 - 1 = -6 and a right
    // part that begins at 5 + 1 = 6.
    converter.RunSub(wide, middle, &out);
    EXPECT_EQ(tuples(out), (Runs{{0, INT_MIN, -6}, {0, 6, INT_MAX}}));
    // The middle lies wholly inside the wide run, so Xor must give the same two parts, here with
    // the operands the other way round.
    converter.RunXor(middle, wide, &out);
    EXPECT_EQ(tuples(out), (Runs{{0, INT_MIN, -6}, {0, 6, INT_MAX}}));
    // The two runs touch without overlapping and must be merged into one. Finding that by last + 1
    // in an int would overflow for the run ending at INT_MAX.
    converter.RunOr(qelRuns({{0, INT_MAX, INT_MAX}}), qelRuns({{0, INT_MIN, INT_MAX - 1}}), &out);
    EXPECT_EQ(tuples(out), (Runs{{0, INT_MIN, INT_MAX}}));
}

// Equality looks at the runs and not at the size, as long as both regions are present.
TEST_F(SetOperationsTest, RegionEquality)
{
    struct Case {
        const char* name;
        QelRegion a, b;
        long code;
        bool equal;
    };
    // If just one region is absent the answer is a plain false with code 0. The two cases with an
    // error code expect true only because that is the value set before the call.
    const std::vector<Case> cases = {
        {"same runs, other widths", region(5, 5, {{1, 1, 2}}), region(50, 3, {{1, 1, 2}}), 0, true},
        {"same columns, other rows", region(5, 5, {{1, 1, 2}}), region(5, 5, {{2, 1, 2}}), 0, false},
        {"other counts", region(5, 5, {{1, 1, 2}}), region(5, 5, {{1, 1, 2}, {3, 0, 0}}), 0, false},
        {"one without runs", region(5, 5, {{1, 1, 2}}), region(5, 5, {}), QelDC_CompareWithoutRuns, true},
        {"a absent", region(0, 5, {{1, 1, 2}}), region(5, 5, {{1, 1, 2}}), 0, false},
        {"both absent", region(0, 5, {{1, 1, 2}}), region(0, 5, {{1, 1, 2}}), QelDC_InvalidArgument1, true},
        {"b absent", region(5, 5, {{1, 1, 2}}), region(-3, 5, {{1, 1, 2}}), 0, false},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true, so a false must have been written by the call, and an error that leaves
        // the flag alone can be seen.
        bool equal = true;
        EXPECT_EQ(QelRegionEqual(c.a, c.b, &equal), c.code);
        EXPECT_EQ(equal, c.equal);
    }
}

TEST_F(SetOperationsTest, SeparationKeepsTheFirstTwoComponentsOfOpenCVsLabelling)
{
    cv::RNG rng(61);
    for (int i = 0; i < 40; ++i) {
        const int w = rng.uniform(1, 90), h = rng.uniform(1, 90);
        const cv::Mat m = randomMask(rng, w, h);
        if (cv::countNonZero(m) == 0)
            continue;
        cv::Mat labels, stats, centroids;
        // Connectivity 8 joins pixels that touch only at a corner. The count includes the
        // background as label 0, so a count of 2 means a single blob.
        const int count = cv::connectedComponentsWithStats(m, labels, stats, centroids, 8, CV_32S);
        QelRegion r = region(w, h, referenceRuns(m)), first, second;
        ASSERT_EQ(QelRegionSeparate(r, &first, &second), 0);
        // Comparing with a label number gives a mask of that blob alone. The order of the parts
        // therefore has to match OpenCV's numbering.
        EXPECT_EQ(tuples(first), referenceRuns(labels == 1));
        EXPECT_EQ(tuples(second), referenceRuns(labels == 2));
        EXPECT_EQ(first.Width(), w);
        EXPECT_EQ(second.Height(), h);
        if (count == 2) {
            EXPECT_TRUE(tuples(second).empty()) << "one blob: the second part has no runs";
        }
    }

    // Columns 3 to 5 separate the two runs in row 1, so there are three blobs. Only the first two
    // are returned; the one in row 3 appears in neither part.
    QelRegion three = region(20, 5, {{1, 1, 2}, {1, 6, 7}, {3, 12, 14}}), first, second;
    ASSERT_EQ(QelRegionSeparate(three, &first, &second), 0);
    EXPECT_EQ(tuples(first), (Runs{{1, 1, 2}}));
    EXPECT_EQ(tuples(second), (Runs{{1, 6, 7}}));

    // A region with a size but no runs is not an error. Both parts come back empty, and the
    // earlier 3 x 3 content of the first is replaced.
    QelRegion unpainted = region(20, 5, {});
    first = region(3, 3, {{0, 0, 0}});
    ASSERT_EQ(QelRegionSeparate(unpainted, &first, &second), 0);
    EXPECT_EQ(first.Width(), 0);
    EXPECT_TRUE(tuples(first).empty());
    EXPECT_TRUE(tuples(second).empty());

    // The limit is held against the full 100 x 100 area, 10000 pixels, and not against the six
    // pixels that the run covers.
    qelconvert::setMemoryLimitForTesting(1000);
    QelRegion big = region(100, 100, {{0, 0, 5}});
    EXPECT_EQ(QelRegionSeparate(big, &first, &second), QelDC_MatrixFailed);
}

} // namespace
