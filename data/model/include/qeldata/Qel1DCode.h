#pragma once

#include "qeldata/QelFamilyArray.h"
#include "qeldata/QelPointArray.h"
#include "qeldata/QelVar.h"

#include <cstdint>

// Result record of a 1D bar code. The 104-byte layout is shared with other libraries that copy the record
// inline; the plain fields carry no meaning in this library and start at zero.
class QEL_EXPORT Qel1DCode {
public:
    Qel1DCode();
    Qel1DCode(const Qel1DCode& other);
    ~Qel1DCode();
    Qel1DCode& operator=(const Qel1DCode& other);

    int32_t i0;
    QelVar var0;
    int32_t i1;
    int32_t i2;
    QelPointArray points0;
    uint8_t block0[64];
};

static_assert(sizeof(Qel1DCode) == 104, "Qel1DCode layout is binding");

extern template class QelFamilyArray<Qel1DCode>;

class QEL_EXPORT Qel1DCodeArray : public QelFamilyArray<Qel1DCode> {
public:
    using QelFamilyArray<Qel1DCode>::Append;
    void Append(Qel1DCodeArray& other);
};
