#include "internal/MemoryBound.h"

#include <qelplatform/MemoryStatus.h>

#include <algorithm>
#include <atomic>
#include <climits>

namespace qelconvert {

namespace {

std::atomic<uint64_t> g_limit{0};

} // namespace

void setMemoryLimitForTesting(uint64_t bytes)
{
    g_limit.store(bytes);
}

uint64_t freeMemory()
{
    const uint64_t available = qelplatform::availablePhysicalMemory();
    const uint64_t limit = g_limit.load(std::memory_order_relaxed);
    return limit ? std::min(available, limit) : available;
}

bool fitsInFreeMemory(uint64_t bytes)
{
    return bytes <= freeMemory();
}

bool canvasFits(int64_t width, int64_t height, uint64_t bytesPerPixel)
{
    if (width < 0 || height < 0 || width > INT_MAX || height > INT_MAX)
        return false;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // OpenCV counts the elements of a continuous matrix in an int (its fills and iterators collapse the matrix
    // into one row), so a larger canvas would overflow inside the painting, whatever memory is free.
    if (pixels > static_cast<uint64_t>(INT_MAX))
        return false;
    if (bytesPerPixel && pixels > UINT64_MAX / bytesPerPixel)
        return false;
    return fitsInFreeMemory(pixels * bytesPerPixel);
}

} // namespace qelconvert
