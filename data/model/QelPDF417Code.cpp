/*
 * Defines the construction and copying of a PDF417 result record and instantiates the array that
 * holds such records.
 */
#include "qeldata/QelPDF417Code.h"

#include "internal/FamilyArrayImpl.h"

#include <cstddef>
#include <cstring>

// The offsets are fixed, so a change that shifts one of the checked members stops the build.
static_assert(offsetof(QelPDF417Code, polarity) == 24 && offsetof(QelPDF417Code, var2) == 40 &&
                  offsetof(QelPDF417Code, i1) == 56 && offsetof(QelPDF417Code, i3) == 64 &&
                  offsetof(QelPDF417Code, l0) == 72 && offsetof(QelPDF417Code, l2) == 88 &&
                  offsetof(QelPDF417Code, points0) == 96 && offsetof(QelPDF417Code, block0) == 104,
              "QelPDF417Code layout is binding");

template class QelFamilyArray<QelPDF417Code>;

QelPDF417Code::QelPDF417Code() : i0(0), i1(0), i2(0), i3(0), l0(0), l1(0), l2(0)
{
    // The constructor's initialiser list does not cover block0, so it is zeroed here.
    std::memset(block0, 0, sizeof(block0));
    polarity = QelVar(L"BlackOnWhite");
}

QelPDF417Code::QelPDF417Code(const QelPDF417Code& other) = default;
QelPDF417Code::~QelPDF417Code() = default;
QelPDF417Code& QelPDF417Code::operator=(const QelPDF417Code& other) = default;

void QelPDF417CodeArray::Append(QelPDF417CodeArray& other)
{
    AppendAll(other);
}
