/*
 * Fixes the memory layout and default values of QelVCode and builds its array on QelFamilyArray.
 */
#include "qeldata/QelVCode.h"

#include "internal/FamilyArrayImpl.h"

#include <cstddef>

// Six 4-byte ints end at 24; from there each QelVar takes 16 bytes, so var3 starts at 24 + 3 * 16
// = 72 and points0 at 88.
static_assert(offsetof(QelVCode, i5) == 20 && offsetof(QelVCode, var0) == 24 && offsetof(QelVCode, var3) == 72 &&
                  offsetof(QelVCode, points0) == 88,
              "QelVCode layout is binding");

template class QelFamilyArray<QelVCode>;

QelVCode::QelVCode() : i0(0), i1(0), i2(0), i3(0), i4(0), i5(0)
{
}

QelVCode::QelVCode(const QelVCode& other) = default;
QelVCode::~QelVCode() = default;
QelVCode& QelVCode::operator=(const QelVCode& other) = default;

void QelVCodeArray::Append(QelVCodeArray& other)
{
    AppendAll(other);
}
