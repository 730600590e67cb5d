/*
 * Adds value-level operations to a QelFamilyArray of QelVar: construction from a single value,
 * comparison, joining, searching and reversing. Elements are handled through QelVar's own
 * operators, so its rules on types carry over.
 */
#include "qeldata/QelVarArray.h"

#include "internal/FamilyArrayImpl.h"

#include <algorithm>

// Generates the template's members for QelVar in this translation unit.
template class QelFamilyArray<QelVar>;

QelVarArray::QelVarArray(const QelVar& value)
{
    Append(value);
}

QelVarArray::QelVarArray(int value)
{
    Append(QelVar(value));
}

QelVarArray::QelVarArray(long value)
{
    Append(QelVar(value));
}

QelVarArray::QelVarArray(float value)
{
    Append(QelVar(value));
}

QelVarArray::QelVarArray(double value)
{
    Append(QelVar(value));
}

QelVarArray::QelVarArray(const char* text)
{
    Append(QelVar(text));
}

QelVarArray::QelVarArray(const wchar_t* text)
{
    Append(QelVar(text));
}

bool QelVarArray::operator==(const QelVarArray& other) const
{
    const auto& a = Items();
    const auto& b = other.Items();
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

bool QelVarArray::operator!=(const QelVarArray& other) const
{
    return !(*this == other);
}

// Works on a copy, so neither operand changes; the elements of other follow those of this array.
QelVarArray QelVarArray::operator+(const QelVarArray& other) const
{
    QelVarArray joined(*this);
    joined.AppendAll(other);
    return joined;
}

// Returns the first match at or after start, or -1. A negative start counts as 0, and one past the
// end finds nothing. Searching for 3.0 finds an int 3, but an empty value is never found.
int QelVarArray::IndexOf(const QelVar& value, int start) const
{
    const auto& items = Items();
    for (size_t i = static_cast<size_t>(std::max(start, 0)); i < items.size(); ++i) {
        if (items[i] == value)
            return static_cast<int>(i);
    }
    return -1;
}

void QelVarArray::Invert()
{
    std::reverse(Items().begin(), Items().end());
}

void QelVarArray::SetSize(int n)
{
    Resize(n);
}
