/*
 * Stores the geometry of one region of interest as a type plus a flat number list, or as pixel
 * runs for a mask, and draws contours and runs into 8-bit images. The generators for geometric
 * shapes reset the type before validating, so bad input leaves nothing readable, and the getters
 * check type and length before they index. Coordinates go in y before x, arcs excepted.
 * IQelOverlay::FromROI copies the list unchanged, so both classes depend on this layout. The image
 * and point conversions work on their arguments alone and do not touch the stored shape.
 */
#include "qeldata/IQelROIPara.h"

#include "internal/PolygonClip.h"
#include "internal/Rounding.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <climits>
#include <cmath>

namespace {

// Both arguments must yield the same T, so GetMask casts its size members to int. A null out is
// skipped.
template <class T> void put(T* out, const T& value)
{
    if (out)
        *out = value;
}

} // namespace

IQelROIPara::IQelROIPara() : m_type(QelROI_Empty), m_maskWidth(0), m_maskHeight(0)
{
}

IQelROIPara::IQelROIPara(const IQelROIPara& other) = default;
IQelROIPara::~IQelROIPara() = default;

// Members are copied by hand here while the copy constructor is defaulted, so a new member must be
// added to this list to survive assignment.
IQelROIPara& IQelROIPara::operator=(const IQelROIPara& other)
{
    if (this != &other) {
        m_params = other.m_params;
        m_type = other.m_type;
        m_maskWidth = other.m_maskWidth;
        m_maskHeight = other.m_maskHeight;
        m_runs = other.m_runs;
    }
    return *this;
}

// With clearMask false, as the point-array generators call it, the old runs and mask size stay.
// GetMask refuses them because the type has changed, but Runs and MaskWidth still return them.
void IQelROIPara::Begin(bool clearMask)
{
    m_type = QelROI_Empty;
    m_params.Clear();
    if (clearMask) {
        m_runs.Clear();
        m_maskWidth = 0;
        m_maskHeight = 0;
    }
}

// Only appends, so it relies on Begin having emptied the list.
void IQelROIPara::Finish(QelROIType type, std::initializer_list<double> values)
{
    m_type = type;
    for (double v : values)
        m_params.Append(QelVar(v));
}

// Protects At, which indexes without a check. Fixed shapes pass the number of values they read;
// point lists pass 1 and count their points afterwards.
bool IQelROIPara::Readable(QelROIType type, int count) const
{
    // A list shorter than the kind needs is never produced here; refuse it rather than read past its end.
    return m_type == type && m_params.Length() >= count && m_params.Length() > 0;
}

double IQelROIPara::At(int index) const
{
    return m_params.Items()[static_cast<size_t>(index)].D();
}

// p1 is the corner with the smaller x and y. Corners (2,3) and (8,9) are stored as 3, 2, 9, 8,
// while equal or reversed ones leave the ROI empty.
void IQelROIPara::GenRect1(const QelPoint& p1, const QelPoint& p2)
{
    Begin(true);
    if (p2.x > p1.x && p2.y > p1.y)
        Finish(QelROI_Rect1, {p1.y, p1.x, p2.y, p2.x});
}

void IQelROIPara::GenCircle(const QelPoint& centre, double radius)
{
    Begin(true);
    if (radius > 0)
        Finish(QelROI_Circle, {centre.y, centre.x, radius});
}

// Wider than the overlay's rule: radii 0 and 20 or 20 and 20 are both accepted here.
void IQelROIPara::GenTorus(const QelPoint& centre, double innerRadius, double outerRadius, double startAngle,
                           double sweep)
{
    Begin(true);
    if (innerRadius >= 0 && outerRadius > 0 && innerRadius <= outerRadius && sweep >= 0)
        Finish(QelROI_Torus, {centre.y, centre.x, innerRadius, outerRadius, startAngle, sweep});
}

void IQelROIPara::GenPolygon(const QelPointArray& points)
{
    Begin(false);
    if (points.Length() < 3)
        return;
    m_type = QelROI_Polygon;
    for (const QelPoint& p : points.Items()) {
        m_params.Append(QelVar(p.y));
        m_params.Append(QelVar(p.x));
    }
}

// The y list is the first argument. Lists of unequal length or with fewer than three entries are
// refused whole, not paired up as far as they go.
void IQelROIPara::GenPolygon(const QelVarArray& ys, const QelVarArray& xs)
{
    Begin(true);
    if (xs.Length() < 3 || ys.Length() != xs.Length())
        return;
    m_type = QelROI_Polygon;
    for (size_t i = 0; i < xs.Items().size(); ++i) {
        m_params.Append(QelVar(ys.Items()[i].D()));
        m_params.Append(QelVar(xs.Items()[i].D()));
    }
}

void IQelROIPara::GenIrregular(const QelPointArray& points)
{
    Begin(false);
    if (points.Length() < 3)
        return;
    m_type = QelROI_Irregular;
    for (const QelPoint& p : points.Items()) {
        m_params.Append(QelVar(p.y));
        m_params.Append(QelVar(p.x));
    }
}

void IQelROIPara::GenRect2(const QelPoint& centre, double width, double height, double angle)
{
    Begin(true);
    if (width > 0 && height > 0)
        Finish(QelROI_Rect2, {centre.y, centre.x, width, height, angle});
}

void IQelROIPara::GenLine(const QelPoint& p1, const QelPoint& p2)
{
    Begin(true);
    if (p1.x != p2.x || p1.y != p2.y)
        Finish(QelROI_Line, {p1.y, p1.x, p2.y, p2.x});
}

void IQelROIPara::GenEllipse(const QelPoint& centre, double semiAxis1, double semiAxis2, double angle)
{
    Begin(true);
    if (semiAxis1 > 0 && semiAxis2 > 0)
        Finish(QelROI_Ellipse, {centre.y, centre.x, semiAxis1, semiAxis2, angle});
}

// The centre is written x first, unlike the other shapes here, and GetArc reads it back in that
// order.
void IQelROIPara::GenArc(const QelPoint& centre, double radius, double startAngle, double sweep)
{
    Begin(true);
    if (radius > 0 && sweep >= 0)
        Finish(QelROI_Arc, {centre.x, centre.y, radius, startAngle, sweep});
}

void IQelROIPara::GenPoint(const QelPoint& p)
{
    Begin(true);
    Finish(QelROI_Point, {p.y, p.x});
}

// Does not go through Begin, so m_params keeps the numbers of an earlier shape. No getter reads
// them while the type is mask, though Params still returns them.
void IQelROIPara::GenMask(const QelRunArray& runs, int width, int height)
{
    m_type = QelROI_Mask;
    m_runs = runs;
    m_maskWidth = width;
    m_maskHeight = height;
}

// False means either a wrong type, with nothing written, or a degenerate stored shape, with the
// outputs already filled. The getters for the other sized shapes follow the same pattern.
bool IQelROIPara::GetRect1(QelPoint* p1, QelPoint* p2) const
{
    if (!Readable(QelROI_Rect1, 4))
        return false;
    const QelPoint a(At(1), At(0));
    const QelPoint b(At(3), At(2));
    put(p1, a);
    put(p2, b);
    return a.x < b.x && a.y < b.y;
}

bool IQelROIPara::GetCircle(QelPoint* centre, double* radius) const
{
    if (!Readable(QelROI_Circle, 3))
        return false;
    put(centre, QelPoint(At(1), At(0)));
    put(radius, At(2));
    return At(2) > 0;
}

bool IQelROIPara::GetTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle,
                           double* sweep) const
{
    if (!Readable(QelROI_Torus, 6))
        return false;
    put(centre, QelPoint(At(1), At(0)));
    put(innerRadius, At(2));
    put(outerRadius, At(3));
    put(startAngle, At(4));
    put(sweep, At(5));
    return 0 <= At(2) && At(2) <= At(3) && At(5) > 0;
}

// A null points counts as failure here, unlike in the overlay's method of the same name. One or
// two points are still handed over, with a false result.
bool IQelROIPara::ReadPoints(QelPointArray* points) const
{
    if (!points)
        return false;
    std::vector<QelPoint> read;
    for (int i = 0; i + 1 < m_params.Length(); i += 2)
        read.emplace_back(At(i + 1), At(i));
    points->Items().swap(read);
    return points->Length() > 2;
}

bool IQelROIPara::GetPolygon(QelPointArray* points) const
{
    if (!Readable(QelROI_Polygon, 1))
        return false;
    return ReadPoints(points);
}

// Both arrays are required, and they are cleared only after the type is confirmed, so a refusal
// leaves the caller's contents alone.
bool IQelROIPara::GetPolygon(QelVarArray* ys, QelVarArray* xs) const
{
    if (!Readable(QelROI_Polygon, 1) || !ys || !xs)
        return false;
    ys->Clear();
    xs->Clear();
    for (int i = 0; i + 1 < m_params.Length(); i += 2) {
        ys->Append(QelVar(At(i)));
        xs->Append(QelVar(At(i + 1)));
    }
    return xs->Length() > 2 && ys->Length() == xs->Length();
}

bool IQelROIPara::GetIrregular(QelPointArray* points) const
{
    if (!Readable(QelROI_Irregular, 1))
        return false;
    return ReadPoints(points);
}

bool IQelROIPara::GetRect2(QelPoint* centre, double* width, double* height, double* angle) const
{
    if (!Readable(QelROI_Rect2, 5))
        return false;
    put(centre, QelPoint(At(1), At(0)));
    put(width, At(2));
    put(height, At(3));
    put(angle, At(4));
    return At(2) > 0 && At(3) > 0;
}

bool IQelROIPara::GetLine(QelPoint* p1, QelPoint* p2) const
{
    if (!Readable(QelROI_Line, 4))
        return false;
    const QelPoint a(At(1), At(0));
    const QelPoint b(At(3), At(2));
    put(p1, a);
    put(p2, b);
    return a.x != b.x || a.y != b.y;
}

bool IQelROIPara::GetEllipse(QelPoint* centre, double* semiAxis1, double* semiAxis2, double* angle) const
{
    if (!Readable(QelROI_Ellipse, 5))
        return false;
    put(centre, QelPoint(At(1), At(0)));
    put(semiAxis1, At(2));
    put(semiAxis2, At(3));
    put(angle, At(4));
    return At(2) > 0 && At(3) > 0;
}

bool IQelROIPara::GetArc(QelPoint* centre, double* radius, double* startAngle, double* sweep) const
{
    if (!Readable(QelROI_Arc, 5))
        return false;
    put(centre, QelPoint(At(0), At(1)));
    put(radius, At(2));
    put(startAngle, At(3));
    put(sweep, At(4));
    return At(2) > 0 && At(4) > 0;
}

bool IQelROIPara::GetPoint(QelPoint* p) const
{
    if (!Readable(QelROI_Point, 2))
        return false;
    put(p, QelPoint(At(1), At(0)));
    return true;
}

// A mask without runs gives false, although IsMask still returns true for it.
bool IQelROIPara::GetMask(QelRunArray* runs, int* width, int* height) const
{
    if (m_type != QelROI_Mask || m_runs.Length() == 0)
        return false;
    if (runs)
        *runs = m_runs;
    put(width, static_cast<int>(m_maskWidth));
    put(height, static_cast<int>(m_maskHeight));
    return true;
}

bool IQelROIPara::IsMask() const
{
    return m_type == QelROI_Mask;
}

bool IQelROIPara::IsRect1() const
{
    return m_type == QelROI_Rect1;
}

QelROIType IQelROIPara::ROIType() const
{
    return m_type;
}

void IQelROIPara::Reset()
{
    m_type = QelROI_Empty;
    m_params.Clear();
    m_runs.Clear();
}

namespace {

// Reuses out's buffer when size and type already match, so another cv::Mat sharing that buffer
// sees the drawing too. A zero width or height yields an empty matrix; a negative one is refused
// with out untouched.
bool blankCanvas(int width, int height, cv::Mat& out)
{
    if (width < 0 || height < 0)
        return false;
    if (out.type() != CV_8UC1 || out.rows != height || out.cols != width || out.dims > 2)
        out.create(height, width, CV_8UC1);
    out.setTo(0);
    return true;
}

} // namespace

// Contours are clipped while still in floating point and rounded to pixels only afterwards. The
// clipping works on local copies, so the caller's contours do not change.
bool IQelROIPara::ToMAT(QelContourArray& contours, int width, int height, cv::Mat& out)
{
    if (!blankCanvas(width, height, out))
        return false;
    if (out.empty())
        return true;
    std::vector<std::vector<cv::Point2d>> points;
    points.reserve(contours.Items().size());
    for (const QelContour& c : contours.Items()) {
        std::vector<cv::Point2d> contour = c.Points();
        qeldata::clipFarContour(contour, width, height);
        // OpenCV refuses an empty contour; it covers no pixel anyway.
        if (!contour.empty())
            points.push_back(std::move(contour));
    }
    std::vector<std::vector<cv::Point>> rounded;
    VectorD2I(std::move(points), rounded);
    // Index -1 takes all contours and thickness -1 fills them. No hierarchy is passed, so the
    // INT_MAX level limit restricts nothing.
    cv::drawContours(out, rounded, -1, cv::Scalar(255), -1, cv::LINE_8, cv::noArray(), INT_MAX, cv::Point());
    return true;
}

// A run is row, first column and last column, both ends included. Runs are trimmed to the canvas:
// at width 10, {2, -3, 4} fills columns 0 to 4 of row 2 and {2, 8, 20} fills columns 8 and 9.
bool IQelROIPara::ToMAT(QelRunArray& runs, int width, int height, cv::Mat& out)
{
    if (!blankCanvas(width, height, out))
        return false;
    for (const QelRun& run : runs.Items()) {
        const int row = run[0];
        if (row < 0 || row >= height)
            continue;
        const int first = std::max(run[1], 0);
        const int last = std::min(run[2], width - 1);
        // Catches runs wholly left or right of the canvas, reversed runs and a width of 0;
        // std::fill would otherwise get a reversed range.
        if (first > last)
            continue;
        uchar* line = out.ptr<uchar>(row);
        std::fill(line + first, line + last + 1, static_cast<uchar>(255));
    }
    return true;
}

// Contour and point order are kept, so out[i] corresponds to in[i]. Rounding avoids the shift
// towards zero that a plain cast to int would cause.
void IQelROIPara::VectorD2I(std::vector<std::vector<cv::Point2d>> in, std::vector<std::vector<cv::Point>>& out)
{
    out.clear();
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        out[i].reserve(in[i].size());
        for (const cv::Point2d& p : in[i])
            out[i].emplace_back(qeldata::roundHalfEven(p.x), qeldata::roundHalfEven(p.y));
    }
}

void IQelROIPara::VectorI2D(std::vector<std::vector<cv::Point>> in, std::vector<std::vector<cv::Point2d>>& out)
{
    out.clear();
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        out[i].reserve(in[i].size());
        for (const cv::Point& p : in[i])
            out[i].emplace_back(p.x, p.y);
    }
}

// Stretches the full source range onto the full target range. 8-bit output takes one channel only;
// 16-bit output takes one or three channels of unsigned 8-bit or 16-bit data. Other combinations
// return false and leave *dst alone. When the depth already matches, *dst becomes another header
// on the pixels of src, not a copy.
bool IQelROIPara::ImageDataCovert(cv::Mat& src, cv::Mat* dst, int depth)
{
    if (!dst)
        return false;
    const int channels = src.channels();
    if (depth == CV_8U) {
        if (channels != 1)
            return false;
        switch (src.depth()) {
        case CV_8U:
            *dst = src;
            return true;
        case CV_8S:
            // Adding 128 moves -128 to 0 and 127 to 255. Nothing stays negative, so the absolute
            // value taken by convertScaleAbs has no effect.
            cv::convertScaleAbs(src, *dst, 1.0, 128.0);
            return true;
        case CV_16U:
            // 65535 / 256 is about 255.996, which rounds to 256 and saturates to 255.
            cv::convertScaleAbs(src, *dst, 1.0 / 256.0, 0.0);
            return true;
        case CV_16S:
            cv::convertScaleAbs(src, *dst, 1.0 / 256.0, 128.0);
            return true;
        case CV_32S:
            // 16777216 is 2 to the power 24, so the lowest 32-bit value becomes -128 and lands on
            // 0 after the shift, while the highest saturates at 255.
            cv::convertScaleAbs(src, *dst, 1.0 / 16777216.0, 128.0);
            return true;
        default:
            return false;
        }
    }
    if (depth == CV_16U) {
        if (channels != 1 && channels != 3)
            return false;
        if (src.depth() == CV_16U) {
            *dst = src;
            return true;
        }
        if (src.depth() == CV_8U) {
            // Converting into a fresh matrix gives *dst new pixels, so other headers on its old
            // buffer are not overwritten.
            cv::Mat wide;
            // 257 maps 255 exactly to 65535, where 256 would stop at 65280.
            src.convertTo(wide, CV_16U, 257.0);
            *dst = wide;
            return true;
        }
    }
    return false;
}

// Returns a reference to the live list, so the next generator call changes what the caller sees.
const QelVarArray& IQelROIPara::Params() const
{
    return m_params;
}

int IQelROIPara::MaskWidth() const
{
    return m_maskWidth;
}

int IQelROIPara::MaskHeight() const
{
    return m_maskHeight;
}

const QelRunArray& IQelROIPara::Runs() const
{
    return m_runs;
}
