/*
 * Defines default values and copying for the QR code result record, and instantiates the array
 * that stores such records.
 */
#include "qeldata/QelQRCode.h"

#include "internal/FamilyArrayImpl.h"

#include <cstddef>
#include <cstring>

// These offsets are a fixed contract: block0 at 160 and block1 at 216, for instance, leave block0
// at most 56 bytes.
static_assert(offsetof(QelQRCode, variant) == 24 && offsetof(QelQRCode, polarity) == 40 &&
                  offsetof(QelQRCode, i1) == 88 && offsetof(QelQRCode, i4) == 100 && offsetof(QelQRCode, l0) == 104 &&
                  offsetof(QelQRCode, points0) == 120 && offsetof(QelQRCode, points4) == 152 &&
                  offsetof(QelQRCode, block0) == 160 && offsetof(QelQRCode, block1) == 216 &&
                  offsetof(QelQRCode, i5) == 272,
              "QelQRCode layout is binding");

template class QelFamilyArray<QelQRCode>;

QelQRCode::QelQRCode() : i0(0), i1(0), i2(0), i3(0), i4(0), l0(0), l1(0), i5(0)
{
    // Both blocks are absent from the initialiser list, so they are cleared here.
    std::memset(block0, 0, sizeof(block0));
    std::memset(block1, 0, sizeof(block1));
    variant = QelVar(L"QR Mode 2");
    polarity = QelVar(L"BlackOnWhite");
}

QelQRCode::QelQRCode(const QelQRCode& other) = default;
QelQRCode::~QelQRCode() = default;
QelQRCode& QelQRCode::operator=(const QelQRCode& other) = default;

void QelQRCodeArray::Append(QelQRCodeArray& other)
{
    AppendAll(other);
}
