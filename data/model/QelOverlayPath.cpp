/*
 * Keeps an ordered list of overlays. IQelOverlayPath does the work on the vector m_overlays, and
 * QelOverlayPath owns one and forwards to it. Each shape-adding method builds its shape in the
 * member m_work and then calls AppendWork, which pushes a copy onto the list. Because m_work is
 * shared by these calls, two of them must not run at once on the same path. Out-of-range indexes
 * are handled per method: some ignore the call, others throw or return a substitute.
 */
#include "qeldata/QelOverlayPath.h"

#include "internal/ArrayRules.h"

#include <stdexcept>

IQelOverlayPath::IQelOverlayPath() = default;

// Copies the list only; m_work starts out default-constructed, because it matters just while a
// shape is being added.
IQelOverlayPath::IQelOverlayPath(const IQelOverlayPath& other) : m_overlays(other.m_overlays)
{
}

IQelOverlayPath::~IQelOverlayPath() = default;

IQelOverlayPath& IQelOverlayPath::operator=(const IQelOverlayPath& other)
{
    if (this != &other)
        m_overlays = other.m_overlays;
    return *this;
}

QelOverlay& IQelOverlayPath::operator[](int index)
{
    // An index that fails the check gets the overlay from scratchSlot rather than an element, so a
    // write through the result does not change the list.
    if (!qeldata::validIndex(m_overlays, index))
        return qeldata::scratchSlot<QelOverlay>();
    // The reference points into the vector, so adding, inserting, removing or clearing can leave
    // it dangling.
    return m_overlays[static_cast<size_t>(index)];
}

QelOverlay IQelOverlayPath::operator[](int index) const
{
    // The const overload throws on a bad index, where the non-const one returns a scratch overlay.
    if (!qeldata::validIndex(m_overlays, index))
        throw std::out_of_range("invalid vector<T> subscript");
    return m_overlays[static_cast<size_t>(index)];
}

int IQelOverlayPath::Length() const
{
    return static_cast<int>(m_overlays.size());
}

void IQelOverlayPath::AddOverlay(QelOverlay& overlay)
{
    m_overlays.push_back(overlay);
}

void IQelOverlayPath::AddPath(IQelOverlayPath& other)
{
    qeldata::appendAllFrom(m_overlays, other.m_overlays, [](const QelOverlay& o) { return o; });
}

// overlay comes in by value, so passing an element of this same path is fine even when the vector
// moves its storage.
void IQelOverlayPath::Insert(int index, QelOverlay overlay)
{
    // An index equal to the size is accepted and appends: with 3 overlays, 0 to 3 are valid and 4
    // is ignored.
    if (index >= 0 && static_cast<size_t>(index) <= m_overlays.size())
        m_overlays.insert(m_overlays.begin() + index, overlay);
}

void IQelOverlayPath::Replace(int index, QelOverlay overlay)
{
    if (qeldata::validIndex(m_overlays, index))
        m_overlays[static_cast<size_t>(index)] = overlay;
}

void IQelOverlayPath::Remove(int index)
{
    qeldata::removeAt(m_overlays, index);
}

void IQelOverlayPath::Clear()
{
    qeldata::releaseAll(m_overlays);
}

void IQelOverlayPath::Reserve(int count)
{
    // Without this test the cast would turn -1 into the largest size_t value.
    if (count < 0)
        throw std::length_error("vector<T> too long");
    // Only capacity can grow; Length() stays the same, so indexes beyond it remain invalid.
    m_overlays.reserve(static_cast<size_t>(count));
}

void IQelOverlayPath::AppendWork()
{
    // push_back copies m_work, and the copy gets its own IQelOverlay, so m_work can be reused for
    // the next shape.
    m_overlays.push_back(m_work);
}

void IQelOverlayPath::AddPoint(QelPoint& p)
{
    // The shape has to be generated before AppendWork runs; in reverse order the previous contents
    // of m_work would be stored.
    m_work.GenPoint(p);
    AppendWork();
}

void IQelOverlayPath::AddArrowLine(QelPoint& p1, QelPoint& p2)
{
    m_work.GenArrowLine(p1, p2);
    AppendWork();
}

void IQelOverlayPath::AddLine(QelPoint& p1, QelPoint& p2)
{
    m_work.GenLine(p1, p2);
    AppendWork();
}

void IQelOverlayPath::AddRect1(QelPoint& p1, QelPoint& p2)
{
    m_work.GenRect1(p1, p2);
    AppendWork();
}

void IQelOverlayPath::AddRakeRect1(QelPoint& p1, QelPoint& p2, int code, int count)
{
    // The rake variant goes through GenRakeRect1, so the stored overlay is read with GetRakeRect1
    // to get code and count.
    m_work.GenRakeRect1(p1, p2, code, count);
    AppendWork();
}

void IQelOverlayPath::AddCircle(QelPoint& centre, double radius)
{
    m_work.GenCircle(centre, radius);
    AppendWork();
}

void IQelOverlayPath::AddEllipse(QelPoint& centre, double semiAxis1, double semiAxis2, double angle)
{
    m_work.GenEllipse(centre, semiAxis1, semiAxis2, angle);
    AppendWork();
}

void IQelOverlayPath::AddPolygon(const QelPointArray& points)
{
    m_work.GenPolygon(points);
    AppendWork();
}

void IQelOverlayPath::AddPolyLine(const QelPointArray& points)
{
    m_work.GenPolyLine(points);
    AppendWork();
}

void IQelOverlayPath::AddRect2(QelPoint& centre, double width, double height, double angle)
{
    m_work.GenRect2(centre, width, height, angle);
    AppendWork();
}

void IQelOverlayPath::AddRakeRect2(QelPoint& centre, double width, double height, double angle, int code, int count)
{
    m_work.GenRakeRect2(centre, width, height, angle, code, count);
    AppendWork();
}

void IQelOverlayPath::AddTorus(QelPoint& centre, double innerRadius, double outerRadius, double startAngle,
                               double sweep)
{
    m_work.GenTorus(centre, innerRadius, outerRadius, startAngle, sweep);
    AppendWork();
}

void IQelOverlayPath::AddSpokeTorus(QelPoint& centre, double innerRadius, double outerRadius, double startAngle,
                                    double sweep, int code, int count)
{
    m_work.GenSpokeTorus(centre, innerRadius, outerRadius, startAngle, sweep, code, count);
    AppendWork();
}

void IQelOverlayPath::AddArc(QelPoint& centre, double radius, double startAngle, double sweep)
{
    m_work.GenArc(centre, radius, startAngle, sweep);
    AppendWork();
}

void IQelOverlayPath::AddIrregular(const QelPointArray& points)
{
    m_work.GenIrregular(points);
    AppendWork();
}

void IQelOverlayPath::AddText(QelPoint& p, const char* text, QelFont& font)
{
    m_work.GenText(p, text, font);
    AppendWork();
}

void IQelOverlayPath::AddText(QelPoint& p, const wchar_t* text, QelFont& font)
{
    m_work.GenText(p, text, font);
    AppendWork();
}

void IQelOverlayPath::AddImage(QelPoint& p, QelImage& image)
{
    m_work.GenImage(p, image);
    AppendWork();
}

void IQelOverlayPath::AddRegion(QelRegion& region)
{
    m_work.GenRegion(region);
    AppendWork();
}

QelOverlayPath::QelOverlayPath() : m_pPath(new IQelOverlayPath())
{
}

// Clones the inner path through its copy constructor, so the two objects hold separate lists and
// each deletes its own.
QelOverlayPath::QelOverlayPath(const QelOverlayPath& other) : m_pPath(new IQelOverlayPath(*other.m_pPath))
{
}

QelOverlayPath::~QelOverlayPath()
{
    delete m_pPath;
    m_pPath = nullptr;
}

// Assigns into the existing inner path; m_pPath itself stays, and self-assignment is caught by
// IQelOverlayPath's own check.
QelOverlayPath& QelOverlayPath::operator=(const QelOverlayPath& other)
{
    *m_pPath = *other.m_pPath;
    return *this;
}

QelOverlay& QelOverlayPath::operator[](int index)
{
    return (*m_pPath)[index];
}

QelOverlay QelOverlayPath::operator[](int index) const
{
    // Tests the range first and returns a default-constructed overlay, so the inner const
    // operator's out_of_range is not reached from here.
    if (index < 0 || index >= m_pPath->Length())
        return QelOverlay();
    // m_pPath points to a non-const object even in a const method, so the cast is needed to pick
    // the const overload, which returns a copy.
    return static_cast<const IQelOverlayPath&>(*m_pPath)[index];
}

int QelOverlayPath::Length() const
{
    return m_pPath->Length();
}

void QelOverlayPath::AddOverlay(QelOverlay& overlay)
{
    m_pPath->AddOverlay(overlay);
}

void QelOverlayPath::AddPath(QelOverlayPath& other)
{
    m_pPath->AddPath(*other.m_pPath);
}

void QelOverlayPath::Insert(int index, const QelOverlay& overlay)
{
    // The inner method takes its overlay by value, so the copy is made at this call, before the
    // vector is touched.
    m_pPath->Insert(index, overlay);
}

void QelOverlayPath::Replace(int index, const QelOverlay& overlay)
{
    m_pPath->Replace(index, overlay);
}

void QelOverlayPath::Remove(int index)
{
    m_pPath->Remove(index);
}

void QelOverlayPath::Clear()
{
    m_pPath->Clear();
}

void QelOverlayPath::Reserve(int count)
{
    // A negative count reaches the inner check and throws std::length_error to the caller.
    m_pPath->Reserve(count);
}

void QelOverlayPath::AddPoint(QelPoint& p)
{
    m_pPath->AddPoint(p);
}

void QelOverlayPath::AddArrowLine(QelPoint& p1, QelPoint& p2)
{
    m_pPath->AddArrowLine(p1, p2);
}

void QelOverlayPath::AddLine(QelPoint& p1, QelPoint& p2)
{
    m_pPath->AddLine(p1, p2);
}

void QelOverlayPath::AddRect1(QelPoint& p1, QelPoint& p2)
{
    m_pPath->AddRect1(p1, p2);
}

void QelOverlayPath::AddRakeRect1(QelPoint& p1, QelPoint& p2, int code, int count)
{
    m_pPath->AddRakeRect1(p1, p2, code, count);
}

void QelOverlayPath::AddCircle(QelPoint& centre, double radius)
{
    m_pPath->AddCircle(centre, radius);
}

void QelOverlayPath::AddEllipse(QelPoint& centre, double semiAxis1, double semiAxis2, double angle)
{
    m_pPath->AddEllipse(centre, semiAxis1, semiAxis2, angle);
}

void QelOverlayPath::AddPolygon(const QelPointArray& points)
{
    m_pPath->AddPolygon(points);
}

void QelOverlayPath::AddRect2(QelPoint& centre, double width, double height, double angle)
{
    m_pPath->AddRect2(centre, width, height, angle);
}

void QelOverlayPath::AddRakeRect2(QelPoint& centre, double width, double height, double angle, int code, int count)
{
    m_pPath->AddRakeRect2(centre, width, height, angle, code, count);
}

void QelOverlayPath::AddTorus(QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep)
{
    m_pPath->AddTorus(centre, innerRadius, outerRadius, startAngle, sweep);
}

void QelOverlayPath::AddSpokeTorus(QelPoint& centre, double innerRadius, double outerRadius, double startAngle,
                                   double sweep, int code, int count)
{
    m_pPath->AddSpokeTorus(centre, innerRadius, outerRadius, startAngle, sweep, code, count);
}

void QelOverlayPath::AddArc(QelPoint& centre, double radius, double startAngle, double sweep)
{
    m_pPath->AddArc(centre, radius, startAngle, sweep);
}

void QelOverlayPath::AddIrregular(const QelPointArray& points)
{
    m_pPath->AddIrregular(points);
}

void QelOverlayPath::AddText(QelPoint& p, const char* text, QelFont& font)
{
    m_pPath->AddText(p, text, font);
}

void QelOverlayPath::AddText(QelPoint& p, const wchar_t* text, QelFont& font)
{
    m_pPath->AddText(p, text, font);
}

void QelOverlayPath::AddImage(QelPoint& p, QelImage& image)
{
    m_pPath->AddImage(p, image);
}

void QelOverlayPath::AddRegion(QelRegion& region)
{
    m_pPath->AddRegion(region);
}
