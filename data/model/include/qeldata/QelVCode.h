#pragma once

#include "qeldata/QelFamilyArray.h"
#include "qeldata/QelPointArray.h"
#include "qeldata/QelVar.h"

#include <cstdint>

// Result record of a V code. The 96-byte layout is shared with other libraries that copy the record
// inline; the plain fields carry no meaning in this library and start at zero.
class QEL_EXPORT QelVCode {
public:
    QelVCode();
    QelVCode(const QelVCode& other);
    ~QelVCode();
    QelVCode& operator=(const QelVCode& other);

    int32_t i0;
    int32_t i1;
    int32_t i2;
    int32_t i3;
    int32_t i4;
    int32_t i5;
    QelVar var0;
    QelVar var1;
    QelVar var2;
    QelVar var3;
    QelPointArray points0;
};

static_assert(sizeof(QelVCode) == 96, "QelVCode layout is binding");

extern template class QelFamilyArray<QelVCode>;

class QEL_EXPORT QelVCodeArray : public QelFamilyArray<QelVCode> {
public:
    using QelFamilyArray<QelVCode>::Append;
    void Append(QelVCodeArray& other);
};
