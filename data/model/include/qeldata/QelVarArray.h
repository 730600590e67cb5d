#pragma once

#include "qeldata/QelFamilyArray.h"
#include "qeldata/QelVar.h"

extern template class QelFamilyArray<QelVar>;

// An ordered list of tagged values: the parameter list of regions of interest and overlays.
class QEL_EXPORT QelVarArray : public QelFamilyArray<QelVar> {
public:
    QelVarArray() = default;
    // Arrays of one element, made as the QelVar constructor of the argument makes it.
    QelVarArray(const QelVar& value);
    QelVarArray(int value);
    QelVarArray(long value);
    QelVarArray(float value);
    QelVarArray(double value);
    QelVarArray(const char* text);
    QelVarArray(const wchar_t* text);

    // Equal when both have the same length and no pair at the same position is unequal by
    // QelVar::operator!= (so an array of empty values equals any array of its length); != is the negation.
    bool operator==(const QelVarArray& other) const;
    bool operator!=(const QelVarArray& other) const;
    // Copies of this array's elements followed by copies of the other's.
    QelVarArray operator+(const QelVarArray& other) const;

    // First index at or after start whose element equals value (QelVar::operator==), else -1.
    // A negative start searches from 0.
    int IndexOf(const QelVar& value, int start) const;
    void Invert();
    // n elements: surplus ones removed from the end, empty values added; a negative n throws length_error.
    void SetSize(int n);
};
