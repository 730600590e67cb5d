/*
 * Stores a rows-by-cols structuring element with its anchor, its type and, for QelMorph_Custom
 * alone, a private copy of the cell values. CreateElement checks and fills it, QueryInfo reads it
 * back, and both return a long code with 0 for success.
 */
#include "qeldata/QelMorphStructure.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr long kInvalidArgument = 11401001;
constexpr long kAnchorRowOutside = 11401002;
constexpr long kAnchorColumnOutside = 11401003;

size_t countOf(int rows, int cols)
{
    // Widening each factor first keeps the product out of int arithmetic, where 70000 by 70000
    // would overflow.
    return static_cast<size_t>(rows) * static_cast<size_t>(cols);
}

} // namespace

QelMorphStructure::QelMorphStructure()
    : m_cols(0), m_rows(0), m_anchorColumn(0), m_anchorRow(0), m_type(QelMorph_Default)
{
}

QelMorphStructure::QelMorphStructure(const QelMorphStructure& other) : QelMorphStructure()
{
    *this = other;
}

QelMorphStructure::~QelMorphStructure() = default;

QelMorphStructure& QelMorphStructure::operator=(const QelMorphStructure& other)
{
    if (this == &other)
        return *this;
    // The copy is built before a member changes, so a failed allocation leaves this object as it
    // was.
    std::unique_ptr<int[]> values;
    if (other.m_type == QelMorph_Custom && other.m_values) {
        const size_t n = countOf(other.m_rows, other.m_cols);
        values.reset(new int[n]);
        std::copy(other.m_values.get(), other.m_values.get() + n, values.get());
    }
    m_cols = other.m_cols;
    m_rows = other.m_rows;
    m_anchorColumn = other.m_anchorColumn;
    m_anchorRow = other.m_anchorRow;
    m_type = other.m_type;
    m_values = std::move(values);
    return *this;
}

long QelMorphStructure::CreateElement(int rows, int cols, int anchorColumn, int anchorRow, QelMorphStructureType type,
                                      int* values)
{
    if (rows <= 0 || cols <= 0 || anchorColumn < -1 || anchorRow < -1 || type < 0)
        return kInvalidArgument;
    // Both anchors may be -1 and must lie below their dimension: with 3 rows, anchorRow 2 passes
    // and 3 returns 11401002.
    if (anchorRow >= rows)
        return kAnchorRowOutside;
    if (anchorColumn >= cols)
        return kAnchorColumnOutside;
    m_rows = rows;
    m_cols = cols;
    m_anchorColumn = anchorColumn;
    m_anchorRow = anchorRow;
    m_type = type;
    m_values.reset();
    if (type != QelMorph_Custom)
        return 0;
    if (!values)
        return kInvalidArgument;
    const size_t n = countOf(rows, cols);
    m_values.reset(new int[n]);
    std::copy(values, values + n, m_values.get());
    return 0;
}

long QelMorphStructure::QueryInfo(int* rows, int* cols, int* anchorColumn, int* anchorRow, QelMorphStructureType* type,
                                  int** values)
{
    if (rows)
        *rows = m_rows;
    if (cols)
        *cols = m_cols;
    if (anchorColumn)
        *anchorColumn = m_anchorColumn;
    if (anchorRow)
        *anchorRow = m_anchorRow;
    if (type)
        *type = m_type;
    // The caller gets the internal pointer, null for non-custom types, and must not free it; the
    // next CreateElement or assignment can invalidate it.
    if (values)
        *values = m_values.get();
    return 0;
}
