// Run-length regions: construction from value arrays, reading runs back, and Union.
#include "qeldata/QelData.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Builds run-length regions from three parallel value arrays (rows, first columns, last columns)
// and checks the stored runs, the size and the readers. Small helpers turn int lists into value
// arrays and stored runs into tuples, so the expectations can be written as literals. Bad input is
// treated in two ways: a constructor given arrays of unequal length yields an empty region, while
// a setter leaves the existing region as it was. The union test shows that runs accumulate in the
// output across calls.
QelVarArray values(std::initializer_list<int> list)
{
    QelVarArray a;
    for (int v : list)
        a.Append(QelVar(v));
    return a;
}

using RunList = std::vector<std::tuple<int, int, int>>;

// Tuples make whole lists comparable with ==, so the order of the runs is checked as well as their
// values.
RunList runsOf(const QelRegion& region)
{
    RunList out;
    for (const QelRun& r : region.m_pPara->runs)
        out.emplace_back(r[0], r[1], r[2]);
    return out;
}

TEST(RegionTest, RunValues)
{
    QelRun run(3, 7, 7);
    EXPECT_EQ(run[0], 3);
    EXPECT_EQ(run[1], 7);
    EXPECT_EQ(run[2], 7);
    run[1] = 5;
    EXPECT_EQ(run[1], 5);
    run[3] = 99; // no such value: a scratch slot
    EXPECT_EQ(run[2], 7);
    const QelRun constRun = run;
    // Reading outside 0..2 on a const run gives 0, so the caller gets no error for a bad index.
    EXPECT_EQ(constRun[-1], 0);
    EXPECT_EQ(QelRun()[0], 0);

    QelRunArray runs;
    runs.SetSize(2);
    EXPECT_EQ(runs[1][2], 0);
    // Negative sizes are reported by an exception, unlike bad run indexes.
    EXPECT_THROW(runs.SetSize(-1), std::length_error);
}

struct ValueCase {
    const char* name;
    // Selects the constructor; when false, width and height are ignored.
    bool withSize;
    int width, height;
    std::initializer_list<int> rows, firsts, lasts;
    RunList runs;
    int expectWidth, expectHeight;
};

TEST(RegionTest, ConstructionFromValueArrays)
{
    // A derived width is the largest last column and a derived height the largest row, with
    // nothing added: rows 0 and 5 with lasts 3 and 9 give 9 by 5. Negative maxima give 0, though
    // the runs are kept. A given height of 0 or unequal lengths discard the runs and both sizes,
    // whereas three empty arrays keep a given size of 4 by 4.
    const ValueCase cases[] = {
        {"derived size", false, 0, 0, {0, 5}, {2, 1}, {3, 9}, {{0, 2, 3}, {5, 1, 9}}, 9, 5},
        {"given size", true, 10, 6, {0, 5}, {2, 1}, {3, 9}, {{0, 2, 3}, {5, 1, 9}}, 10, 6},
        {"zero height", true, 10, 0, {0, 5}, {2, 1}, {3, 9}, {}, 0, 0},
        {"unequal lengths", true, 10, 6, {0, 5}, {2, 1}, {3, 9, 4}, {}, 0, 0},
        {"unequal lengths, derived", false, 0, 0, {0, 5}, {2, 1}, {3, 9, 4}, {}, 0, 0},
        {"empty triple with size", true, 4, 4, {}, {}, {}, {}, 4, 4},
        {"empty triple derived", false, 0, 0, {}, {}, {}, {}, 0, 0},
        {"negative values derive 0", false, 0, 0, {-3}, {-5}, {-1}, {{-3, -5, -1}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QelVarArray rows = values(c.rows), firsts = values(c.firsts), lasts = values(c.lasts);
        QelRegion region =
            c.withSize ? QelRegion(c.width, c.height, rows, firsts, lasts) : QelRegion(rows, firsts, lasts);
        EXPECT_EQ(runsOf(region), c.runs);
        EXPECT_EQ(region.Width(), c.expectWidth);
        EXPECT_EQ(region.Height(), c.expectHeight);
    }
    QelVarArray reals;
    reals.Append(QelVar(2.9));
    QelVarArray one = values({1}), two = values({2});
    // The row 2.9 becomes 2, the same truncation as reading the value as an int.
    EXPECT_EQ(runsOf(QelRegion(reals, one, two)), (RunList{{2, 1, 2}})) << "values are truncated";
}

TEST(RegionTest, SettersAndReaders)
{
    QelRegion region;
    QelVarArray rows = values({1, 2}), firsts = values({0, 3}), lasts = values({4, 5});
    region.CreateRegion(8, 9, rows, firsts, lasts);
    EXPECT_EQ(region.Width(), 8);
    EXPECT_EQ(runsOf(region), (RunList{{1, 0, 4}, {2, 3, 5}}));

    QelVarArray shortLasts = values({1});
    // Both calls pass one array that is too short; the width staying at 8 shows that the lengths
    // are checked before the size is stored.
    region.CreateRegion(1, 1, rows, firsts, shortLasts);
    region.SetRuns(rows, shortLasts, lasts);
    EXPECT_EQ(region.Width(), 8) << "unequal arrays change nothing";
    EXPECT_EQ(runsOf(region).size(), 2u);

    QelVarArray r(9), f(9), l(9);
    for (auto* a : {&r, &f, &l})
        a->SetSize(5);
    // The arrays were resized to 5 beforehand, so a length of 2 means they are replaced, not
    // filled in place.
    region.GetRegionRuns(&r, &f, &l);
    ASSERT_EQ(r.Length(), 2);
    EXPECT_EQ(l.Length(), 2);
    EXPECT_EQ(f[1].ValType(), QelVar_Int);
    EXPECT_EQ(f[1].I(), 3);

    QelRunArray out;
    out.SetSize(7);
    region.GetRegionRuns(&out);
    EXPECT_EQ(out.Length(), 2);
    region.SetWidth(20);
    region.SetHeight(21);
    EXPECT_EQ(region.Height(), 21);

    QelRegion moved;
    moved = std::move(region);
    EXPECT_EQ(moved.Width(), 20);
    // The source keeps a usable parameter object after the move, but its run list is empty.
    EXPECT_EQ(region.m_pPara->runs.size(), 0u);
}

TEST(RegionTest, UnionAppendsRunsWithoutMerging)
{
    QelRunArray a, b;
    QelRun r1(0, 0, 1), r2(0, 1, 4), r3(1, 0, 0);
    a.Append(r1);
    b.Append(r2);
    b.Append(r3);
    QelRegionArray regions;
    QelRegion first(4, 3, a), second(5, 2, b);
    // One contour with one matching hierarchy record, which is what lets the union carry it over.
    second.m_pPara->contours = {{{1, 1}, {2, 2}}};
    second.m_pPara->hierarchy = {cv::Vec4i(-1, -1, -1, -1)};
    first.m_pPara->contours = {{{0, 0}}}; // inconsistent cache (no record): not carried
    regions.Append(first);
    regions.Append(second);

    QelRegion out;
    regions.Union(&out);
    // Width and height are maximised separately: 4 by 3 and 5 by 2 give 5 by 3, a size neither
    // input has.
    EXPECT_EQ(out.Width(), 5);
    EXPECT_EQ(out.Height(), 3);
    // The first two runs meet in row 0 at column 1 and still stay two entries, in input order.
    EXPECT_EQ(runsOf(out), (RunList{{0, 0, 1}, {0, 1, 4}, {1, 0, 0}}));
    EXPECT_EQ(out.m_pPara->contours.size(), 1u);
    EXPECT_EQ(out.m_pPara->hierarchy.size(), 1u);

    regions.Union(&out);
    EXPECT_EQ(runsOf(out).size(), 6u) << "a second union appends again";
    // An empty array adds nothing and does not clear the output.
    QelRegionArray().Union(&out);
    EXPECT_EQ(runsOf(out).size(), 6u);
    // There is nothing to assert; the call just has to return without using the null output.
    regions.Union(nullptr);
}

TEST(RegionTest, ArrayCopiesCarryEverything)
{
    QelRunArray runs;
    QelRun r(1, 2, 3);
    runs.Append(r);
    QelRegion region(7, 8, runs);
    // Set directly on the parameter object, so it reaches the copy only if the array copies more
    // than runs and size.
    region.m_pPara->hierarchy = {cv::Vec4i(1, 2, 3, 4)};
    QelRegionArray array;
    array.Append(region);
    QelRegion back = array[0];
    EXPECT_EQ(back.Width(), 7);
    EXPECT_EQ(back.m_pPara->hierarchy[0][3], 4);
    QelRegion selected;
    array.Select(0, &selected);
    EXPECT_EQ(runsOf(selected), (RunList{{1, 2, 3}}));
}

} // namespace
