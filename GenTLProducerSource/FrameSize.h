#pragma once

// The number of bytes a frame of the engine fills, from its frame information: the size a consumer reads as
// BUFFER_INFO_SIZE_FILLED and the size against which the stream finds a frame that did not fit its buffer.

#include "gev/gev_records.h"

#include <cstdint>
#include <optional>

namespace GenTL {

// The frame's data as the camera sends it: an image with its line and end padding (packed formats to the last
// whole byte), the whole chunk payload (image, chunks and their trailers) of a chunk frame, the data size of a raw
// or compressed block. Empty when the information does not tell it (an unknown pixel size, a chunk frame without
// its length, GenDC and multi-part blocks).
std::optional<uint64_t> FrameDataSize(const image_info& info);

} // namespace GenTL
