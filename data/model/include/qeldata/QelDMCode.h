#pragma once

#include "qeldata/QelFamilyArray.h"
#include "qeldata/QelPointArray.h"
#include "qeldata/QelVar.h"

#include <cstdint>

// Result record of a Data Matrix code. The 280-byte layout is shared with other libraries that copy the
// record inline; the plain fields carry no meaning in this library and start at zero.
class QEL_EXPORT QelDMCode {
public:
    // variant "ECC-200 ", polarity "BlackOnWhite" (wide strings).
    QelDMCode();
    QelDMCode(const QelDMCode& other);
    ~QelDMCode();
    QelDMCode& operator=(const QelDMCode& other);

    int32_t i0;
    QelVar var0;
    QelVar variant;
    QelVar polarity;
    QelVar var3;
    QelVar var4;
    int32_t i1;
    int32_t i2;
    int32_t i3;
    int64_t l0;
    int64_t l1;
    QelPointArray points0;
    QelPointArray points1;
    QelPointArray points2;
    QelPointArray points3;
    QelPointArray points4;
    uint8_t block0[96];
    int32_t i4;
    int32_t block1[4];
    int32_t i5;
};

static_assert(sizeof(QelDMCode) == 280, "QelDMCode layout is binding");

extern template class QelFamilyArray<QelDMCode>;

class QEL_EXPORT QelDMCodeArray : public QelFamilyArray<QelDMCode> {
public:
    using QelFamilyArray<QelDMCode>::Append;
    void Append(QelDMCodeArray& other);
};
