// Overlay paths: the single-kind Add operations, list editing, and deep copies.
#include "qeldata/QelData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Collects the kinds in path order. The index operator of a const path returns a copy, so nothing
// in the path can change here.
std::vector<int> kinds(const QelOverlayPath& path)
{
    std::vector<int> out;
    for (int i = 0; i < path.Length(); ++i)
        out.push_back(path[i].OverlayType());
    return out;
}

QelOverlay circleOf(double radius)
{
    QelOverlay o;
    o.GenCircle(QelPoint(1, 1), radius);
    return o;
}

// Returns -1 when the overlay is not a circle, because the reader then leaves the radius alone.
// The null centre is allowed and simply not written.
double radiusAt(const QelOverlayPath& path, int i)
{
    double r = -1;
    path[i].GetCircle(nullptr, &r);
    return r;
}

TEST(OverlayPathTest, AddAlwaysAppendsOneOverlay)
{
    QelOverlayPath path;
    QelPoint c(1, 1), a(0, 0), b(10, 10);
    // Radius 0 is not a valid circle, yet the path still grows by one. Callers can thus count on
    // one new index per call, but have to check the kind of what was added.
    path.AddCircle(c, 0);
    ASSERT_EQ(path.Length(), 1);
    EXPECT_EQ(path[0].OverlayType(), QelOverlay_Empty) << "a refused shape is added empty";
    path.AddRect1(a, b);
    long r, g, bl, w;
    path[1].GetPen(&r, &g, &bl, &w);
    EXPECT_EQ((std::vector<long>{r, g, bl, w}), (std::vector<long>{0, 0, 255, 1}));
    EXPECT_FALSE(path[1].m_pOverlay->isRedrawPen());

    QelOverlay green = circleOf(2);
    green.SetPen(0, 255, 0, 2);
    // AddOverlay takes over the pen of the given overlay together with its redraw flag. The shape
    // calls such as AddRect1 start from the default pen with the flag off.
    path.AddOverlay(green);
    path[2].GetPen(&r, &g, &bl, &w);
    EXPECT_EQ(g, 255);
    EXPECT_TRUE(path[2].m_pOverlay->isRedrawPen());

    QelPointArray pts;
    for (QelPoint p : {QelPoint(0, 0), QelPoint(1, 0), QelPoint(1, 1)})
        pts.Append(p);
    QelFont font;
    QelImage image;
    QelRegion region;
    path.AddPoint(a);
    path.AddArrowLine(a, b);
    path.AddLine(a, b);
    path.AddRakeRect1(a, b, 1, 3);
    path.AddEllipse(c, 1, 2, 0);
    path.AddPolygon(pts);
    path.AddRect2(c, 1, 2, 0);
    path.AddRakeRect2(c, 1, 2, 0, 1, 3);
    path.AddTorus(c, 1, 2, 0, 90);
    path.AddSpokeTorus(c, 1, 2, 0, 90, 4, 3);
    path.AddArc(c, 1, 0, 90);
    path.AddIrregular(pts);
    path.AddText(a, "t", font);
    path.AddText(a, L"t", font);
    path.AddImage(a, image);
    path.AddRegion(region);
    // The first three entries are the refused circle (20), the rectangle (4) and the added circle
    // (6); the other sixteen follow in call order. Both text forms give 16, and an empty image or
    // region is still stored under its own kind.
    EXPECT_EQ(kinds(path), (std::vector<int>{20, 4, 6, 1, 2, 3, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 16, 18, 19}));

    IQelOverlayPath impl; // only the implementation adds polylines
    impl.AddPolyLine(pts);
    EXPECT_EQ(impl[0].OverlayType(), QelOverlay_PolyLine);
}

TEST(OverlayPathTest, EditingByIndex)
{
    QelOverlayPath path;
    QelOverlay a = circleOf(1), b = circleOf(2), c = circleOf(3), d = circleOf(4);
    path.AddOverlay(a);
    path.AddOverlay(b);
    path.AddOverlay(c);
    // The radii go from 1, 2, 3 to 2, 3 after the removal, then 2, 4, 3 and 2, 4, 3, 1 after the
    // two inserts, and finally 3, 4, 3, 1 after Replace.
    path.Remove(0);
    EXPECT_EQ(radiusAt(path, 0), 2);
    EXPECT_EQ(path.Length(), 2);
    path.Insert(1, d);
    EXPECT_EQ(radiusAt(path, 1), 4);
    path.Insert(path.Length(), a);
    EXPECT_EQ(radiusAt(path, 3), 1) << "Insert at Length appends";
    path.Replace(0, c);
    EXPECT_EQ(radiusAt(path, 0), 3);

    // Out of range: nothing changes, and no access reaches outside the path.
    path.Insert(9, a);
    path.Insert(-1, a);
    // The path holds four overlays. Index 4 is valid for Insert, where it means append, but it is
    // already out of range for Replace and Remove.
    path.Replace(4, a);
    path.Remove(4);
    path.Remove(-1);
    EXPECT_EQ(path.Length(), 4);
    // The writable index operator still has to return a reference for a bad index. The circle
    // generated there must not end up in the path.
    path[7].GenCircle(QelPoint(0, 0), 9);
    EXPECT_EQ(path.Length(), 4);
    const QelOverlayPath& constPath = path;
    EXPECT_EQ(constPath[7].OverlayType(), QelOverlay_Empty);
    QelOverlayPath empty;
    empty.Remove(0);

    // The reference form edits the path; the copy form does not.
    path[0].GenCircle(QelPoint(0, 0), 8);
    EXPECT_EQ(radiusAt(path, 0), 8);
    QelOverlay copy = constPath[0];
    copy.GenCircle(QelPoint(0, 0), 5);
    EXPECT_EQ(radiusAt(path, 0), 8);

    // The caller's overlay and the stored one are independent.
    a.GenCircle(QelPoint(0, 0), 6);
    EXPECT_EQ(radiusAt(path, 3), 1);
}

TEST(OverlayPathTest, PathsCopyAndDouble)
{
    QelOverlayPath path;
    for (double r : {1.0, 2.0, 3.0}) {
        QelOverlay o = circleOf(r);
        path.AddOverlay(o);
    }
    // The path is both source and target. The loop must stop at the original three overlays, since
    // a length read again on each pass would keep growing; the result is 1, 2, 3, 1, 2, 3.
    path.AddPath(path);
    ASSERT_EQ(path.Length(), 6);
    EXPECT_EQ(radiusAt(path, 5), 3);

    const QelOverlayPath& self = path;
    path = self;
    EXPECT_EQ(path.Length(), 6);

    QelOverlayPath copy(path);
    copy[0].GenCircle(QelPoint(0, 0), 9);
    EXPECT_EQ(radiusAt(path, 0), 1);
    QelOverlayPath assigned;
    assigned = path;
    EXPECT_EQ(assigned.Length(), 6);

    path.Reserve(100);
    EXPECT_EQ(path.Length(), 6);
    // A negative count turns into a huge unsigned size, which std::vector answers with
    // length_error. It is not quietly ignored like a bad index.
    EXPECT_THROW(path.Reserve(-1), std::length_error);
    path.Clear();
    EXPECT_EQ(path.Length(), 0);
    QelPoint p(1, 1);
    path.AddPoint(p);
    EXPECT_EQ(path.Length(), 1);
}

// The implementation class is stricter than QelOverlayPath: its const index operator throws for an
// index past the end, where the public class returns an empty overlay.
TEST(OverlayPathTest, ImplementationCopyFormChecksTheIndex)
{
    IQelOverlayPath impl;
    QelOverlay o = circleOf(1);
    impl.AddOverlay(o);
    const IQelOverlayPath& constImpl = impl;
    EXPECT_EQ(constImpl[0].OverlayType(), QelOverlay_Circle);
    EXPECT_THROW(constImpl[1], std::out_of_range);
    IQelOverlayPath copy(impl);
    EXPECT_EQ(copy.Length(), 1);
}

} // namespace
