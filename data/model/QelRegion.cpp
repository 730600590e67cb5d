/*
 * Holds a region as a size plus a list of runs, each a row with a first and a last column, and
 * keeps lists of such regions. QelRegion owns one IQelRegionPara on the heap, and QelRegionArray
 * owns a vector of them by value. Regions are copied in and out of the array, so an element and
 * the caller's object don't affect each other. Runs arrive either as a QelRunArray or as three
 * parallel QelVarArray columns, which go through sameLength before runsFrom turns them into runs.
 */
#include "qeldata/QelRegion.h"

#include "internal/ArrayRules.h"

#include <algorithm>
#include <cstddef>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Stops the build when a field is moved, added in between or resized. The numbers follow from two
// 4-byte ints and vectors of 24 bytes: 8 + 24 = 32 for hierarchy, 32 + 24 = 56 for contours.
static_assert(offsetof(IQelRegionPara, width) == 0 && offsetof(IQelRegionPara, height) == 4 &&
                  offsetof(IQelRegionPara, runs) == 8 && offsetof(IQelRegionPara, hierarchy) == 32 &&
                  offsetof(IQelRegionPara, contours) == 56,
              "IQelRegionPara layout is shared with the conversion library");
#pragma GCC diagnostic pop

namespace {

bool sameLength(const QelVarArray& a, const QelVarArray& b, const QelVarArray& c)
{
    return a.Length() == b.Length() && b.Length() == c.Length();
}

// Indexes all three columns by the length of rows, so callers must check sameLength first. Rows
// {0, 1}, firsts {2, 2} and lasts {5, 6} become the runs (0, 2, 5) and (1, 2, 6). Each element is
// read with I(), which cuts a double such as 4.7 down to 4.
std::vector<QelRun> runsFrom(const QelVarArray& rows, const QelVarArray& firsts, const QelVarArray& lasts)
{
    std::vector<QelRun> runs;
    runs.reserve(rows.Items().size());
    for (size_t i = 0; i < rows.Items().size(); ++i)
        runs.emplace_back(rows.Items()[i].I(), firsts.Items()[i].I(), lasts.Items()[i].I());
    return runs;
}

} // namespace

IQelRegionPara::IQelRegionPara() : width(0), height(0)
{
}

IQelRegionPara::IQelRegionPara(int w, int h, std::vector<QelRun>& r) : width(w), height(h), runs(r)
{
}

IQelRegionPara::IQelRegionPara(const IQelRegionPara& other) = default;
IQelRegionPara::~IQelRegionPara() = default;

IQelRegionPara& IQelRegionPara::operator=(IQelRegionPara&& other)
{
    // Without this test a self-move would clear the region's own vectors below.
    if (this != &other) {
        width = other.width;
        height = other.height;
        runs = std::move(other.runs);
        hierarchy = std::move(other.hierarchy);
        contours = std::move(other.contours);
        // A moved-from vector is valid but its content is unspecified, so clearing makes other
        // reliably empty. Its width and height stay as they were.
        other.runs.clear();
        other.hierarchy.clear();
        other.contours.clear();
    }
    return *this;
}

IQelRegionPara& IQelRegionPara::operator=(const IQelRegionPara& other) = default;

QelRegion::QelRegion() : m_pPara(new IQelRegionPara())
{
}

QelRegion::QelRegion(const QelRegion& other) : m_pPara(new IQelRegionPara(*other.m_pPara))
{
}

// Takes the size and runs as given, without the checks made by the constructor that reads three
// columns.
QelRegion::QelRegion(int width, int height, QelRunArray& runs) : m_pPara(new IQelRegionPara())
{
    m_pPara->width = width;
    m_pPara->height = height;
    m_pPara->runs = runs.Items();
}

QelRegion::QelRegion(int width, int height, QelVarArray& rows, QelVarArray& firstColumns, QelVarArray& lastColumns)
    : m_pPara(new IQelRegionPara())
{
    // A refused input leaves the region as the default payload: size 0 x 0 and no runs.
    if (!sameLength(rows, firstColumns, lastColumns) || width <= 0 || height <= 0)
        return;
    m_pPara->width = width;
    m_pPara->height = height;
    m_pPara->runs = runsFrom(rows, firstColumns, lastColumns);
}

// Derives the size from the runs: height becomes the largest row and width the largest last
// column, both starting from 0. Runs (0, 2, 5) and (3, 1, 7) give height 3 and width 7. Empty or
// unequal columns leave a default region.
QelRegion::QelRegion(QelVarArray& rows, QelVarArray& firstColumns, QelVarArray& lastColumns)
    : m_pPara(new IQelRegionPara())
{
    if (!sameLength(rows, firstColumns, lastColumns) || rows.Length() == 0)
        return;
    m_pPara->runs = runsFrom(rows, firstColumns, lastColumns);
    int width = 0;
    int height = 0;
    for (const QelRun& run : m_pPara->runs) {
        height = std::max(height, run[0]);
        width = std::max(width, run[2]);
    }
    m_pPara->width = width;
    m_pPara->height = height;
}

QelRegion::~QelRegion()
{
    delete m_pPara;
}

// Moves the content and not the pointer, so each object still owns its own payload and other can
// be used and destroyed normally. Self-assignment is handled by the payload's operator.
QelRegion& QelRegion::operator=(QelRegion&& other)
{
    *m_pPara = std::move(*other.m_pPara);
    return *this;
}

QelRegion& QelRegion::operator=(const QelRegion& other)
{
    *m_pPara = *other.m_pPara;
    return *this;
}

// Replaces runs and size in an existing region. Columns of unequal length leave it unchanged,
// while width and height are stored without a range check.
void QelRegion::CreateRegion(int width, int height, QelVarArray& rows, QelVarArray& firstColumns,
                             QelVarArray& lastColumns)
{
    // Arrays shorter than the rows would be read past their end.
    if (!sameLength(rows, firstColumns, lastColumns))
        return;
    m_pPara->runs = runsFrom(rows, firstColumns, lastColumns);
    m_pPara->width = width;
    m_pPara->height = height;
}

void QelRegion::SetRuns(QelRunArray& runs)
{
    m_pPara->runs = runs.Items();
}

// Only the runs change; the stored size isn't recomputed from them. Unequal columns are ignored
// without a report.
void QelRegion::SetRuns(QelVarArray& rows, QelVarArray& firstColumns, QelVarArray& lastColumns)
{
    if (sameLength(rows, firstColumns, lastColumns))
        m_pPara->runs = runsFrom(rows, firstColumns, lastColumns);
}

void QelRegion::GetRegionRuns(QelRunArray* runs) const
{
    if (runs)
        runs->Items() = m_pPara->runs;
}

// Splits the runs back into three columns. The order in outputs must match the index order of
// QelRun: 0 is the row, 1 the first column, 2 the last. A caller may pass null for a column it
// doesn't need, and with no runs each given array is sized to 0.
void QelRegion::GetRegionRuns(QelVarArray* rows, QelVarArray* firstColumns, QelVarArray* lastColumns) const
{
    const auto& runs = m_pPara->runs;
    const int n = static_cast<int>(runs.size());
    QelVarArray* outputs[3] = {rows, firstColumns, lastColumns};
    for (int part = 0; part < 3; ++part) {
        if (!outputs[part])
            continue;
        outputs[part]->SetSize(n);
        for (int i = 0; i < n; ++i)
            outputs[part]->Items()[static_cast<size_t>(i)] = QelVar(runs[static_cast<size_t>(i)][part]);
    }
}

int QelRegion::Width() const
{
    return m_pPara->width;
}

int QelRegion::Height() const
{
    return m_pPara->height;
}

void QelRegion::SetWidth(int width)
{
    m_pPara->width = width;
}

void QelRegion::SetHeight(int height)
{
    m_pPara->height = height;
}

QelRegionArray::QelRegionArray() : m_regions(new std::vector<IQelRegionPara>())
{
}

QelRegionArray::QelRegionArray(const QelRegionArray& other)
    : m_regions(new std::vector<IQelRegionPara>(*other.m_regions))
{
}

QelRegionArray::~QelRegionArray()
{
    delete m_regions;
}

QelRegionArray& QelRegionArray::operator=(QelRegionArray&& other)
{
    if (this != &other) {
        std::vector<IQelRegionPara> taken;
        taken.swap(*other.m_regions);
        m_regions->swap(taken);
    }
    return *this;
}

QelRegionArray& QelRegionArray::operator=(const QelRegionArray& other)
{
    if (this != &other)
        *m_regions = *other.m_regions;
    return *this;
}

// Gives a copy of the element, or a default region when the index is rejected.
QelRegion QelRegionArray::operator[](int index) const
{
    QelRegion region;
    if (qeldata::validIndex(*m_regions, index))
        *region.m_pPara = (*m_regions)[static_cast<size_t>(index)];
    return region;
}

void QelRegionArray::Append(QelRegionArray& other)
{
    qeldata::appendAllFrom(*m_regions, *other.m_regions, [](const IQelRegionPara& r) { return r; });
}

void QelRegionArray::Append(QelRegion& region)
{
    m_regions->push_back(*region.m_pPara);
}

void QelRegionArray::Clear()
{
    qeldata::releaseAll(*m_regions);
}

void QelRegionArray::Insert(int index, QelRegion& region)
{
    qeldata::insertAt(*m_regions, index, *region.m_pPara);
}

int QelRegionArray::Length() const
{
    return static_cast<int>(m_regions->size());
}

void QelRegionArray::Remove(int index)
{
    qeldata::removeAt(*m_regions, index);
}

void QelRegionArray::Replace(int index, QelRegion& region)
{
    if (qeldata::validIndex(*m_regions, index))
        (*m_regions)[static_cast<size_t>(index)] = *region.m_pPara;
}

void QelRegionArray::Select(int index, QelRegion* out) const
{
    if (out && qeldata::validIndex(*m_regions, index))
        *out->m_pPara = (*m_regions)[static_cast<size_t>(index)];
}

void QelRegionArray::Swap(int first, int second)
{
    qeldata::swapAt(*m_regions, first, second);
}

// Adds the elements to what out already holds, so pass a fresh region to get the array's content
// alone. The size grows to the largest width and height met, each taken separately: 10 x 40 and 30
// x 20 give 30 x 40. Runs are appended in array order, without sorting or merging overlaps.
void QelRegionArray::Union(QelRegion* out) const
{
    if (!out)
        return;
    IQelRegionPara& target = *out->m_pPara;
    for (const IQelRegionPara& element : *m_regions) {
        target.height = std::max(target.height, element.height);
        target.width = std::max(target.width, element.width);
        target.runs.insert(target.runs.end(), element.runs.begin(), element.runs.end());
        // Contours and hierarchy are parallel lists, so an element is taken over only when both
        // have the same length; its runs and size count either way.
        if (!element.contours.empty() && element.contours.size() == element.hierarchy.size()) {
            // The old count is where the new entries start: with 2 contours present and 3
            // arriving, base is 2, both lists grow to 5 and slots 2 to 4 are filled.
            const size_t base = target.contours.size();
            target.contours.resize(base + element.contours.size());
            target.hierarchy.resize(base + element.contours.size());
            std::copy(element.contours.begin(), element.contours.end(), target.contours.begin() + base);
            std::copy(element.hierarchy.begin(), element.hierarchy.end(), target.hierarchy.begin() + base);
        }
    }
}
