/*
 * Turns a model parameter object into a flat byte record and back. One member list, visitKind,
 * drives two visitors: Writer, which only counts when it has no buffer and copies when it has one,
 * and Reader, which consumes bytes against a remaining length. measureModel has to succeed first,
 * writeModel then fills a buffer of at least the measured size, and readModel rebuilds the object.
 * A record is a 32-bit kind followed by that kind's members, with a 32-bit count ahead of each
 * vector. Failures collect in a flag inside the visitor, which measureModel and readModel turn
 * into false.
 */
#include "internal/ModelCodec.h"

#include <opencv2/core.hpp>

#include <cstring>
#include <limits>
#include <type_traits>

// Numbers are copied with memcpy and no byte swapping, so a big-endian host would write and expect
// a different record.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the record is written as the host's memory image");

namespace qeldata {

namespace {

// Columns, rows, type, channels and step precede the pixels, 5 * 4 = 20 bytes.
constexpr uint64_t kMatrixHeader = 20;
constexpr uint64_t kMaxCount = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// Element codecs: byte size of one element and its field-by-field image.
template <class T> struct Element {
    static_assert(std::is_arithmetic<T>::value, "arithmetic element");
    static constexpr size_t size = sizeof(T);
    static void put(unsigned char* out, const T& v) { std::memcpy(out, &v, sizeof(T)); }
    static void get(const unsigned char* in, T& v) { std::memcpy(&v, in, sizeof(T)); }
};

// Copies x and y separately rather than the whole structure, so padding stays out of the record.
// QelPoint takes 2 * 8 = 16 bytes, cv::Point with ints takes 8.
template <class P, class F> struct PairElement {
    static constexpr size_t size = 2 * sizeof(F);
    static void put(unsigned char* out, const P& v)
    {
        std::memcpy(out, &v.x, sizeof(F));
        std::memcpy(out + sizeof(F), &v.y, sizeof(F));
    }
    static void get(const unsigned char* in, P& v)
    {
        std::memcpy(&v.x, in, sizeof(F));
        std::memcpy(&v.y, in + sizeof(F), sizeof(F));
    }
};

template <> struct Element<cv::Point> : PairElement<cv::Point, int> {
};
template <> struct Element<cv::Point2f> : PairElement<cv::Point2f, float> {
};
template <> struct Element<QelPoint> : PairElement<QelPoint, double> {
};

// A matrix as it is written: two-dimensional and continuous (a copy when it is not).
cv::Mat writable(const cv::Mat& m)
{
    // A continuous input shares its pixels with the result, so the result must not be written to.
    cv::Mat flat = m.isContinuous() ? m : m.clone();
    // Folds the dimensions after the first into the columns: 2 x 3 x 4 becomes 2 rows of 12. The
    // zero keeps the channel count, and the reshape relies on the continuity established above.
    if (flat.dims > 2)
        flat = flat.reshape(0, flat.size[0]);
    return flat;
}

// Visitor that totals bytes and matrices, and copies only when m_out is set. It does not know the
// buffer's capacity, and matrix extents are checked only while measuring, so a write relies on an
// earlier measurement of the same unchanged object.
class Writer {
public:
    explicit Writer(unsigned char* out) : m_out(out) {}

    bool ok() const { return m_ok; }
    const ModelSize& size() const { return m_size; }

    void bytes(const void* data, uint64_t n)
    {
        if (m_out && n != 0) {
            std::memcpy(m_out, data, n);
            m_out += n;
        }
        m_size.bytes += n;
    }
    void count(size_t n)
    {
        // The flag does not stop the traversal; measureModel looks at it at the end and refuses
        // the model.
        if (n > kMaxCount)
            m_ok = false;
        scalar(static_cast<int32_t>(n));
    }
    template <class T> void scalar(const T& v) { bytes(&v, sizeof(T)); }

    // A fixed array gets no count, because N is part of the type for writing and reading alike.
    template <class T, size_t N> void operator()(const T (&values)[N])
    {
        for (const T& v : values)
            scalar(v);
    }
    void operator()(int32_t v) { scalar(v); }
    void operator()(float v) { scalar(v); }
    void operator()(double v) { scalar(v); }

    template <class T> void operator()(const std::vector<T>& v)
    {
        count(v.size());
        // Elements have a constant size, so measuring multiplies instead of visiting them: 3
        // QelPoint items add 3 * 16 = 48 bytes to the 4 of the count.
        if (!m_out) {
            m_size.bytes += static_cast<uint64_t>(v.size()) * Element<T>::size;
            return;
        }
        for (const T& item : v) {
            // Elements bypass bytes(), so the pointer moves here and the total is added once after
            // the loop.
            Element<T>::put(m_out, item);
            m_out += Element<T>::size;
        }
        m_size.bytes += static_cast<uint64_t>(v.size()) * Element<T>::size;
    }
    template <class T> void operator()(const std::vector<std::vector<T>>& v)
    {
        count(v.size());
        for (const auto& inner : v)
            (*this)(inner);
    }
    void operator()(const std::vector<cv::Mat>& v)
    {
        count(v.size());
        for (const cv::Mat& m : v)
            (*this)(m);
    }
    void operator()(const QelContourArray& contours)
    {
        count(contours.Items().size());
        for (const QelContour& c : contours.Items()) {
            count(c.Points().size());
            for (const cv::Point2d& p : c.Points()) {
                scalar(p.x);
                scalar(p.y);
            }
        }
    }
    void operator()(const cv::Mat& m)
    {
        ++m_size.matrices;
        const int flags = m.flags;
        // The low three bits hold the depth and the next nine the channel count minus one: type 16
        // gives depth 0 and 1 + (16 >> 3) = 3 channels.
        const int32_t type = flags & 0xFFF;
        const int32_t channels = 1 + ((flags >> 3) & 0x1FF);
        if (!m_out) {
            // Measuring: the size of the continuous two-dimensional image without copying pixels.
            const uint64_t data = m.empty() ? 0 : static_cast<uint64_t>(m.total()) * m.elemSize();
            // Beyond two dimensions the first extent serves as the row count, matching writable().
            // data / rows is then the row length in bytes, which has to fit the 32-bit step field.
            const uint64_t rows = m.dims > 2 ? static_cast<uint64_t>(m.size[0]) : static_cast<uint64_t>(m.rows);
            if (rows > kMaxCount || (rows != 0 && data / rows > kMaxCount))
                m_ok = false;
            // Must equal what the writing branch emits: 480 rows of 640 one-byte pixels give 20 +
            // 307200 bytes.
            m_size.bytes += kMatrixHeader + data;
            return;
        }
        if (m.empty()) {
            // No pixels: the header as it stands, so that size and type survive the round trip.
            scalar(static_cast<int32_t>(m.dims <= 2 ? m.cols : 0));
            scalar(static_cast<int32_t>(m.dims <= 2 ? m.rows : 0));
            scalar(type);
            scalar(channels);
            scalar(static_cast<int32_t>(0));
            return;
        }
        const cv::Mat flat = writable(m);
        // The row length of the continuous image: a one-row view of a larger matrix is continuous but keeps
        // its parent's step, which would read past its own pixels.
        const int32_t step = static_cast<int32_t>(flat.cols * flat.elemSize());
        scalar(static_cast<int32_t>(flat.cols));
        scalar(static_cast<int32_t>(flat.rows));
        scalar(type);
        scalar(channels);
        scalar(step);
        bytes(flat.data, static_cast<uint64_t>(flat.rows) * static_cast<uint64_t>(step));
    }

private:
    unsigned char* m_out;
    ModelSize m_size;
    bool m_ok = true;
};

// Visitor that consumes the record front to back. The first failure clears m_ok for good and later
// calls then read nothing, which lets visitKind run through its members without checking after
// each one.
class Reader {
public:
    Reader(const unsigned char* data, uint64_t length) : m_in(data), m_left(length) {}

    bool ok() const { return m_ok; }

    bool take(void* out, uint64_t n)
    {
        if (!m_ok || n > m_left) {
            m_ok = false;
            return false;
        }
        if (n != 0)
            std::memcpy(out, m_in, n);
        m_in += n;
        m_left -= n;
        return true;
    }
    bool skip(uint64_t n)
    {
        if (!m_ok || n > m_left) {
            m_ok = false;
            return false;
        }
        m_in += n;
        m_left -= n;
        return true;
    }
    // An element count whose elements of at least minBytes each fit the bytes that remain.
    bool count(int32_t& n, uint64_t minBytes)
    {
        if (!take(&n, sizeof(n)))
            return false;
        // n is below 2^31 and minBytes is small, so the product cannot overflow 64 bits. The test
        // comes before callers allocate: a count of 1000 matrices is refused unless 20000 bytes
        // remain.
        if (n < 0 || static_cast<uint64_t>(n) * minBytes > m_left) {
            m_ok = false;
            return false;
        }
        return true;
    }
    template <class T> void scalar(T& v) { take(&v, sizeof(T)); }

    template <class T, size_t N> void operator()(T (&values)[N])
    {
        for (T& v : values)
            scalar(v);
    }
    void operator()(int32_t& v) { scalar(v); }
    void operator()(float& v) { scalar(v); }
    void operator()(double& v) { scalar(v); }

    template <class T> void operator()(std::vector<T>& v)
    {
        int32_t n = 0;
        if (!count(n, Element<T>::size))
            return;
        // count() has proved that n whole elements remain, so the loop reads without checking each
        // one.
        v.resize(static_cast<size_t>(n));
        for (T& item : v) {
            Element<T>::get(m_in, item);
            m_in += Element<T>::size;
        }
        m_left -= static_cast<uint64_t>(n) * Element<T>::size;
    }
    template <class T> void operator()(std::vector<std::vector<T>>& v)
    {
        int32_t n = 0;
        // Even an empty inner vector occupies the four bytes of its own count.
        if (!count(n, sizeof(int32_t)))
            return;
        v.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n && m_ok; ++i) {
            v.emplace_back();
            (*this)(v.back());
        }
    }
    void operator()(std::vector<cv::Mat>& v)
    {
        int32_t n = 0;
        if (!count(n, kMatrixHeader))
            return;
        v.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n && m_ok; ++i) {
            cv::Mat m;
            (*this)(m);
            if (m_ok)
                v.push_back(m);
        }
    }
    void operator()(QelContourArray& contours)
    {
        int32_t n = 0;
        if (!count(n, sizeof(int32_t)))
            return;
        for (int32_t i = 0; i < n && m_ok; ++i) {
            int32_t points = 0;
            // A point is two doubles, 16 bytes. Contours appended before a failure stay in the
            // array, but readModel then discards the whole object.
            if (!count(points, 16))
                return;
            QelContour contour;
            contour.Points().resize(static_cast<size_t>(points));
            for (cv::Point2d& p : contour.Points()) {
                scalar(p.x);
                scalar(p.y);
            }
            contours.Append(contour);
        }
    }
    void operator()(cv::Mat& m)
    {
        int32_t header[5];
        if (!take(header, sizeof(header)))
            return;
        const int32_t cols = header[0], rows = header[1], type = header[2], channels = header[3], step = header[4];
        // Only the depth is taken from type; the channel count comes from its own field.
        const int depth = type & 7;
        if (cols < 0 || rows < 0 || step < 0 || channels < 1 || channels > CV_CN_MAX) {
            m_ok = false;
            return;
        }
        const uint64_t dataBytes = static_cast<uint64_t>(rows) * static_cast<uint64_t>(step);
        if (dataBytes > m_left) {
            m_ok = false;
            return;
        }
        const int cvType = CV_MAKETYPE(depth, channels);
        const uint64_t rowBytes = static_cast<uint64_t>(cols) * CV_ELEM_SIZE(cvType);
        // An empty matrix keeps its extents and type. A record may still declare row bytes, for
        // instance 2 rows, 0 columns and step 8, and those 16 bytes are skipped so that the next
        // member starts in the right place.
        if (rows == 0 || cols == 0) {
            m = cv::Mat(rows, cols, cvType);
            skip(dataBytes);
            return;
        }
        // Rows are copied one by one and never beyond the row of the new matrix, whatever the step says.
        if (static_cast<uint64_t>(step) < rowBytes) {
            m_ok = false;
            return;
        }
        // rowBytes does not exceed step here, so the pixels allocated are bounded by the bytes the
        // record really has left.
        m.create(rows, cols, cvType);
        for (int32_t r = 0; r < rows; ++r) {
            std::memcpy(m.ptr(r), m_in, rowBytes);
            // Advancing by step drops row padding: 3 columns of 3 one-byte channels with step 12
            // copy 9 bytes and pass over 3.
            m_in += step;
            m_left -= static_cast<uint64_t>(step);
        }
    }

private:
    const unsigned char* m_in;
    uint64_t m_left;
    bool m_ok = true;
};

// The members of the current kind in record order, for writing, measuring and reading alike.
template <class Visitor, class Para> bool visitKind(Visitor& v, Para& p)
{
    // The order of these calls is the record format. The comma operator evaluates left to right,
    // so inserting, removing or moving a member changes how existing records are read.
    switch (p.kind) {
    case 1: {
        auto& k = p.k1;
        v(k.A), v(k.B), v(k.C), v(k.D), v(k.E), v(k.F), v(k.G), v(k.H);
        return true;
    }
    case 2: {
        auto& k = p.k2;
        v(k.A), v(k.B), v(k.C), v(k.D), v(k.E), v(k.F), v(k.G), v(k.H);
        v(k.I0), v(k.I1), v(k.I2), v(k.I3), v(k.I4), v(k.I5), v(k.I6), v(k.I7), v(k.I8), v(k.I9);
        return true;
    }
    case 3: {
        auto& k = p.k3;
        v(k.A), v(k.B), v(k.C), v(k.D), v(k.E), v(k.F), v(k.G), v(k.H), v(k.I);
        return true;
    }
    case 4: {
        auto& k = p.k4;
        v(k.A), v(k.B), v(k.C), v(k.D), v(k.E), v(k.F), v(k.G), v(k.H), v(k.I), v(k.J);
        return true;
    }
    case 5: {
        auto& k = p.k5;
        v(k.A), v(k.B), v(k.C), v(k.D), v(k.E), v(k.F);
        return true;
    }
    case 6: {
        auto& k = p.k6;
        v(k.A), v(k.B), v(k.C), v(k.D), v(k.E), v(k.F), v(k.G), v(k.H), v(k.I), v(k.J), v(k.K), v(k.L), v(k.M);
        return true;
    }
    case 7: {
        auto& k = p.k7;
        v(k.A), v(k.B), v(k.C), v(k.D);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// Dry run without a buffer. size is assigned only on success, so a refused model leaves the
// caller's value alone.
bool measureModel(const IQelModelPara& para, ModelSize& size)
{
    Writer writer(nullptr);
    writer(para.kind);
    if (!visitKind(writer, para) || !writer.ok())
        return false;
    size = writer.size();
    return true;
}

// out must have room for the bytes measureModel reported for this object. Nothing is reported back
// from here, so a model refused there must not be passed.
void writeModel(const IQelModelPara& para, unsigned char* out)
{
    Writer writer(out);
    writer(para.kind);
    visitKind(writer, para);
}

// Returns false for null data, a short or malformed record, or a kind outside 1 to 7. Members are
// parsed into a local object, so out is untouched on failure. Bytes after the last member are not
// looked at.
bool readModel(const unsigned char* data, uint64_t length, IQelModelPara& out)
{
    if (!data)
        return false;
    Reader reader(data, length);
    int32_t kind = 0;
    reader(kind);
    if (!reader.ok() || kind < 1 || kind > 7)
        return false;
    IQelModelPara parsed;
    parsed.kind = kind;
    visitKind(reader, parsed);
    if (!reader.ok())
        return false;
    out = std::move(parsed);
    return true;
}

} // namespace qeldata
