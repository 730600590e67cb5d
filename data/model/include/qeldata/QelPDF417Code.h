#pragma once

#include "qeldata/QelFamilyArray.h"
#include "qeldata/QelPointArray.h"
#include "qeldata/QelVar.h"

#include <cstdint>

// Result record of a PDF417 code. The 152-byte layout is shared with other libraries that copy the record
// inline; the plain fields carry no meaning in this library and start at zero.
class QEL_EXPORT QelPDF417Code {
public:
    // polarity "BlackOnWhite" (wide string).
    QelPDF417Code();
    QelPDF417Code(const QelPDF417Code& other);
    ~QelPDF417Code();
    QelPDF417Code& operator=(const QelPDF417Code& other);

    int32_t i0;
    QelVar var0;
    QelVar polarity;
    QelVar var2;
    int32_t i1;
    int32_t i2;
    int32_t i3;
    int64_t l0;
    int64_t l1;
    int64_t l2;
    QelPointArray points0;
    uint8_t block0[48];
};

static_assert(sizeof(QelPDF417Code) == 152, "QelPDF417Code layout is binding");

extern template class QelFamilyArray<QelPDF417Code>;

class QEL_EXPORT QelPDF417CodeArray : public QelFamilyArray<QelPDF417Code> {
public:
    using QelFamilyArray<QelPDF417Code>::Append;
    void Append(QelPDF417CodeArray& other);
};
