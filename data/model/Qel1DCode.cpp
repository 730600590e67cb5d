/*
 * Defines construction, copying and array support for Qel1DCode, whose member offsets are fixed at
 * build time.
 */
#include "qeldata/Qel1DCode.h"

#include "internal/FamilyArrayImpl.h"

#include <cstddef>
#include <cstring>

// Moving, resizing or inserting a member ahead of these breaks the build rather than silently
// shifting the layout.
static_assert(offsetof(Qel1DCode, var0) == 8 && offsetof(Qel1DCode, i1) == 24 && offsetof(Qel1DCode, i2) == 28 &&
                  offsetof(Qel1DCode, points0) == 32 && offsetof(Qel1DCode, block0) == 40,
              "Qel1DCode layout is binding");

template class QelFamilyArray<Qel1DCode>;

Qel1DCode::Qel1DCode() : i0(0), i1(0), i2(0)
{
    // The initialiser list leaves block0 out, so its bytes are cleared here.
    std::memset(block0, 0, sizeof(block0));
}

Qel1DCode::Qel1DCode(const Qel1DCode& other) = default;
Qel1DCode::~Qel1DCode() = default;
Qel1DCode& Qel1DCode::operator=(const Qel1DCode& other) = default;

void Qel1DCodeArray::Append(Qel1DCodeArray& other)
{
    AppendAll(other);
}
