/*
 * Stores a run as three ints, row, first column and last column, reachable by index, and builds
 * the run array on QelFamilyArray.
 */
#include "qeldata/QelRun.h"

#include "internal/FamilyArrayImpl.h"

template class QelFamilyArray<QelRun>;

QelRun::QelRun() : m_values{0, 0, 0}
{
}

QelRun::QelRun(int row, int firstColumn, int lastColumn) : m_values{row, firstColumn, lastColumn}
{
}

int& QelRun::operator[](int index)
{
    if (index < 0 || index > 2) {
        // Absorbs writes through a bad index; it is zeroed on each such call, so earlier writes
        // don't show, and each thread has its own.
        static thread_local int scratch;
        scratch = 0;
        return scratch;
    }
    return m_values[index];
}

int QelRun::operator[](int index) const
{
    return index >= 0 && index <= 2 ? m_values[index] : 0;
}

void QelRunArray::Append(QelRunArray& other)
{
    AppendAll(other);
}

void QelRunArray::SetSize(int n)
{
    Resize(n);
}
