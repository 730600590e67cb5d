#pragma once

#include "qeldata/QelFamilyArray.h"
#include "qeldata/QelPointArray.h"
#include "qeldata/QelVar.h"

#include <cstdint>

// Result record of a QR code. The 280-byte layout is shared with other libraries that copy the record
// inline; the plain fields carry no meaning in this library and start at zero.
class QEL_EXPORT QelQRCode {
public:
    // variant "QR Mode 2", polarity "BlackOnWhite" (wide strings).
    QelQRCode();
    QelQRCode(const QelQRCode& other);
    ~QelQRCode();
    QelQRCode& operator=(const QelQRCode& other);

    int32_t i0;
    QelVar var0;
    QelVar variant;
    QelVar polarity;
    QelVar var3;
    QelVar var4;
    int32_t i1;
    int32_t i2;
    int32_t i3;
    int32_t i4;
    int64_t l0;
    int64_t l1;
    QelPointArray points0;
    QelPointArray points1;
    QelPointArray points2;
    QelPointArray points3;
    QelPointArray points4;
    uint8_t block0[56];
    uint8_t block1[56];
    int32_t i5;
};

static_assert(sizeof(QelQRCode) == 280, "QelQRCode layout is binding");

extern template class QelFamilyArray<QelQRCode>;

class QEL_EXPORT QelQRCodeArray : public QelFamilyArray<QelQRCode> {
public:
    using QelFamilyArray<QelQRCode>::Append;
    void Append(QelQRCodeArray& other);
};
