#pragma once

#include <cstdint>

namespace qelconvert {

// Whether a result of that many bytes fits into the free physical memory. Sizes that come from outside numbers
// are checked with it before anything is allocated, so that absurd sizes get an error code instead of an
// exhausted machine.
bool fitsInFreeMemory(uint64_t bytes);
// width x height pixels, both at least 0, the pixel count within the int range (OpenCV's element count), and the
// bytes within the free memory.
bool canvasFits(int64_t width, int64_t height, uint64_t bytesPerPixel = 1);
// The free memory as this library sees it: the smaller of the machine's and the test limit.
uint64_t freeMemory();
// Caps the memory this library considers free (0: no cap). For tests and fuzz targets.
void setMemoryLimitForTesting(uint64_t bytes);

} // namespace qelconvert
