// Structured values for the conversion fuzz targets: every number either small and meaningful or one of the
// extremes that outside input can hold (NaN, infinities, values far beyond the int range, the int limits).
#pragma once

#include <qeldataconvert/QelDataConvert.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace convfuzz {

// A cursor over the fuzzer's bytes that the generators below share by reference. It does not own
// the bytes, so the buffer must outlive it, and the order of reads decides what each byte means.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Past the end it yields 0 and the position stays put, so a generator can always finish. On
    // exhausted input small() gives its lower bound, while coordinate() and real() both give -40.
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }

    // Uses one byte, so a range wider than 256 values is not fully reached, and hi must not be
    // below lo. For example, small(-2, 30) has 33 values: byte 40 gives 40 % 33 = 7, hence 5.
    int small(int lo, int hi) // in [lo, hi]
    {
        return lo + static_cast<int>(byte() % static_cast<unsigned>(hi - lo + 1));
    }

    int coordinate()
    {
        // The values next to the int limits are here because adding or subtracting 1 in the code
        // under test then lands on the limit or passes it.
        static const int extremes[] = {INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1, -1, 0, 1 << 30, -(1 << 30), 65536};
        const uint8_t b = byte();
        // Bytes 0 to 231 become -40 to 191, so most coordinates lie near or on a small picture,
        // with some negative ones. The other 24 values cycle through the nine extremes: 232 % 9 =
        // 7 gives -(1 << 30).
        if (b < 232)
            return static_cast<int>(b) - 40;
        return extremes[b % (sizeof extremes / sizeof extremes[0])];
    }

    double real()
    {
        // Besides values no int can hold, the table has the int limits themselves, which still
        // convert exactly.
        static const double extremes[] = {std::numeric_limits<double>::quiet_NaN(),
                                          INFINITY,
                                          -INFINITY,
                                          1e300,
                                          -1e300,
                                          3e9,
                                          -3e9,
                                          2147483647.0,
                                          -2147483648.0,
                                          1e7,
                                          0.5,
                                          -0.5,
                                          1e-300,
                                          std::numeric_limits<double>::denorm_min()};
        const uint8_t b = byte();
        // Two bytes make a value from -40 to just under 160 in steps of 1/256: 50 followed by 128
        // gives 10.5.
        if (b < 200)
            return static_cast<double>(static_cast<int>(b) - 40) + byte() / 256.0;
        // Bytes 200 to 239 pick from the 14 extremes, for instance 200 % 14 = 4, which is -1e300.
        if (b < 240)
            return extremes[b % (sizeof extremes / sizeof extremes[0])];
        // The last 16 byte values take the next eight bytes as the bit pattern of a double, so any
        // double can appear. Copying with memcpy avoids reading the bytes through a pointer of
        // another type.
        double raw = 0;
        uint8_t bytes[sizeof raw];
        for (uint8_t& x : bytes)
            x = byte();
        std::memcpy(&raw, bytes, sizeof raw);
        return raw;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Makes up to most runs, in no order and possibly overlapping, so callers see lists that are not
// normalised.
inline QelRunArray runs(Input& in, int most)
{
    QelRunArray out;
    const int n = in.small(0, most);
    for (int i = 0; i < n; ++i) {
        const int row = in.coordinate();
        const int first = in.coordinate();
        // The last column usually lies from 2 before to 30 after the first, so first = 10 with -2
        // gives 8, an inverted run. The sum is 64-bit and clamped because first may already be
        // INT_MAX.
        const int64_t near = std::clamp<int64_t>(int64_t(first) + in.small(-2, 30), INT_MIN, INT_MAX);
        // The remaining 56 byte values take an unrelated column, which gives huge or strongly
        // inverted runs.
        out.Append(QelRun(row, first, in.byte() < 200 ? static_cast<int>(near) : in.coordinate()));
    }
    return out;
}

// An ROI of any of the twelve kinds, with whatever values the data model keeps.
inline QelROI roi(Input& in)
{
    // The point c is read for every kind, even those that ignore it. A kind without a case of its
    // own leaves r as constructed.
    QelROI r;
    QelPoint c(in.real(), in.real());
    switch (in.small(0, 11)) {
    case QelROI_Rect1: {
        QelPoint b(in.real(), in.real());
        r.GenRect1(c, b);
        break;
    }
    case QelROI_Circle:
        r.GenCircle(c, in.real());
        break;
    case QelROI_Torus: {
        // Reading these into locals fixes which byte goes to which value, since C++ leaves the
        // evaluation order of call arguments open.
        const double inner = in.real(), outer = in.real(), start = in.real();
        r.GenTorus(c, inner, outer, start, in.real());
        break;
    }
    // Both labels share one body, and a later byte, not the label, picks the generator. The point
    // count starts at 0, so empty and one-point outlines occur.
    case QelROI_Polygon:
    case QelROI_Irregular: {
        QelPointArray points;
        const int n = in.small(0, 9);
        for (int i = 0; i < n; ++i)
            points.Append(QelPoint(in.real(), in.real()));
        if (in.byte() & 1)
            r.GenPolygon(points);
        else
            r.GenIrregular(points);
        break;
    }
    case QelROI_Rect2: {
        const double l1 = in.real(), l2 = in.real();
        r.GenRect2(c, l1, l2, in.real());
        break;
    }
    case QelROI_Line: {
        QelPoint b(in.real(), in.real());
        r.GenLine(c, b);
        break;
    }
    case QelROI_Ellipse: {
        const double a = in.real(), b = in.real();
        r.GenEllipse(c, a, b, in.real());
        break;
    }
    case QelROI_Arc: {
        const double radius = in.real(), start = in.real();
        r.GenArc(c, radius, start, in.real());
        break;
    }
    case QelROI_Point:
        r.GenPoint(c);
        break;
    case QelROI_Mask: {
        QelRunArray list = runs(in, 8);
        // Width and height are drawn independently of the runs, so runs may lie outside the stated
        // size, and the size may be negative.
        const int width = in.coordinate();
        r.GenMask(list, width, in.coordinate());
        break;
    }
    default:
        break;
    }
    return r;
}

// As with the mask ROI, the size has no relation to the runs, so a region can claim less room than
// its runs need.
inline QelRegion region(Input& in)
{
    QelRunArray list = runs(in, 12);
    const int width = in.coordinate();
    return QelRegion(width, in.coordinate(), list);
}

// Writes straight into the point list, so NaN and infinite coordinates are stored as they come.
inline QelContour contour(Input& in)
{
    QelContour c;
    const int n = in.small(0, 9);
    for (int i = 0; i < n; ++i)
        c.Points().emplace_back(in.real(), in.real());
    return c;
}

// One array can mix integers, reals, narrow and wide text and default values. One text holds a
// digit and the other a letter, so number conversion meets both cases.
inline QelVarArray values(Input& in)
{
    QelVarArray out;
    const int n = in.small(0, 8);
    for (int i = 0; i < n; ++i) {
        switch (in.small(0, 4)) {
        case 0:
            out.Append(QelVar(in.coordinate()));
            break;
        case 1:
            out.Append(QelVar(in.real()));
            break;
        case 2:
            out.Append(QelVar("7"));
            break;
        case 3:
            out.Append(QelVar(L"w"));
            break;
        default:
            out.Append(QelVar());
            break;
        }
    }
    return out;
}

// Makes images of up to 40 by 40 pixels. Zero rows or columns are allowed, and three of the nine
// table entries are CV_8UC1, which weights the choice towards single-channel bytes.
inline QelImage image(Input& in)
{
    static const int types[] = {CV_8UC1, CV_8UC1, CV_8UC1, CV_8UC2, CV_8UC3, CV_8UC4, CV_16UC1, CV_32FC1, CV_16FC1};
    const int rows = in.small(0, 40), cols = in.small(0, 40);
    const int type = types[in.small(0, sizeof types / sizeof types[0] - 1)];
    QelImage out;
    out.Mat() = cv::Mat::zeros(rows, cols, type);
    cv::Mat& m = out.Mat();
    // The matrix was just allocated in one block, so it can be addressed as a flat array of this
    // many bytes.
    const size_t bytes = m.total() * m.elemSize();
    // Sparse foreground: a byte says how many pixels to set, each at a position the next bytes give.
    const int marks = in.small(0, 255);
    // The test for bytes > 0 keeps an empty image away from the remainder by zero below.
    for (int i = 0; i < marks && bytes > 0; ++i) {
        // Two bytes reach every position, since the largest image has 40 * 40 * 4 = 6400 bytes.
        const size_t at = (static_cast<size_t>(in.byte()) << 8 | in.byte()) % bytes;
        // The length counts bytes, not pixels, so a mark can cover part of a pixel or run on into
        // the next row. In a CV_32FC1 image four bytes of 0xFF read as NaN.
        const uint8_t run = in.small(1, 16);
        for (uint8_t k = 0; k < run && at + k < bytes; ++k)
            m.data[at + k] = 0xFF;
    }
    return out;
}

} // namespace convfuzz
