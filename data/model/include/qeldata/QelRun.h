#pragma once

#include "qeldata/QelFamilyArray.h"

#include <cstdint>

// One horizontal run of a region: row, first column and last column (inclusive). Nothing orders or checks
// the values; consumers clip them to their canvas.
class QEL_EXPORT QelRun {
public:
    QelRun(); // all three values 0
    QelRun(int row, int firstColumn, int lastColumn);

    // Value i: 0 row, 1 first column, 2 last column. Any other index yields a scratch value that belongs to
    // no run (reset on every such access), and 0 from the const form.
    int& operator[](int index);
    int operator[](int index) const;

private:
    int32_t m_values[3];
};

static_assert(sizeof(QelRun) == 12, "QelRun is three 32-bit values");

extern template class QelFamilyArray<QelRun>;

// A list of runs in insertion order.
class QEL_EXPORT QelRunArray : public QelFamilyArray<QelRun> {
public:
    using QelFamilyArray<QelRun>::Append;
    void Append(QelRunArray& other);
    // n runs; added runs are (0, 0, 0). A negative n throws std::length_error.
    void SetSize(int n);
};
