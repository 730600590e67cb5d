#pragma once

#include "qeldata/IQelModelPara.h"

#include <cstdint>

// The flat byte record of a match model: the int32 kind, then the members of that kind in declaration
// order, little-endian and unpadded; vectors as an int32 element count and their elements, matrices as a
// 20-byte header (cols, rows, type, channels, step) and rows x step bytes.
namespace qeldata {

struct ModelSize {
    uint64_t bytes = 0;    // what writeModel writes
    uint64_t matrices = 0; // matrix records among them
};

// False when the kind is not 1..7 or a count does not fit the record's int32 fields.
bool measureModel(const IQelModelPara& para, ModelSize& size);
// Writes exactly ModelSize::bytes bytes; call only after measureModel succeeded.
void writeModel(const IQelModelPara& para, unsigned char* out);
// Parses one record from at most length bytes (trailing bytes are ignored). Every count, size and offset is
// checked against the bytes that remain; false for a kind outside 1..7 or a malformed or short record.
bool readModel(const unsigned char* data, uint64_t length, IQelModelPara& out);

} // namespace qeldata
