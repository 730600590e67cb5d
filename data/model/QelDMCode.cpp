/*
 * Defines construction, copying and array support for QelDMCode. The build checks its member
 * offsets, and a new object starts with cleared numbers and byte blocks plus two preset texts.
 */
#include "qeldata/QelDMCode.h"

#include "internal/FamilyArrayImpl.h"

#include <cstddef>
#include <cstring>

// These offsets fix the layout, so a change to a member's size or position stops the build here.
static_assert(offsetof(QelDMCode, var0) == 8 && offsetof(QelDMCode, variant) == 24 &&
                  offsetof(QelDMCode, polarity) == 40 && offsetof(QelDMCode, var3) == 56 &&
                  offsetof(QelDMCode, var4) == 72 && offsetof(QelDMCode, i1) == 88 && offsetof(QelDMCode, i3) == 96 &&
                  offsetof(QelDMCode, l0) == 104 && offsetof(QelDMCode, l1) == 112 &&
                  offsetof(QelDMCode, points0) == 120 && offsetof(QelDMCode, points4) == 152 &&
                  offsetof(QelDMCode, block0) == 160 && offsetof(QelDMCode, i4) == 256 &&
                  offsetof(QelDMCode, block1) == 260 && offsetof(QelDMCode, i5) == 276,
              "QelDMCode layout is binding");

template class QelFamilyArray<QelDMCode>;

QelDMCode::QelDMCode() : i0(0), i1(0), i2(0), i3(0), l0(0), l1(0), i4(0), i5(0)
{
    // The arrays are not in the initialiser list and would otherwise hold indeterminate bytes.
    std::memset(block0, 0, sizeof(block0));
    std::memset(block1, 0, sizeof(block1));
    // The trailing space belongs to the text passed on, so code comparing against it has to
    // include it.
    variant = QelVar(L"ECC-200 ");
    polarity = QelVar(L"BlackOnWhite");
}

QelDMCode::QelDMCode(const QelDMCode& other) = default;
QelDMCode::~QelDMCode() = default;
QelDMCode& QelDMCode::operator=(const QelDMCode& other) = default;

void QelDMCodeArray::Append(QelDMCodeArray& other)
{
    AppendAll(other);
}
