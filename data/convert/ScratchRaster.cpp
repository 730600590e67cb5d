#include "internal/ScratchRaster.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace qelconvert {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Below this size the C library keeps freed buffers for the next request (its largest mmap threshold), so an
// ordinary allocation is already cheap on the next call; above it every buffer is fresh memory.
constexpr size_t kFreshAbove = size_t(32) << 20;

} // namespace

ScratchRaster::ScratchRaster(int rows, int cols, int type)
{
    if (rows <= 0 || cols <= 0)
        return;
    const size_t bytes = static_cast<size_t>(rows) * static_cast<size_t>(cols) * CV_ELEM_SIZE(type);
    if (bytes <= kFreshAbove) {
        m_mat.create(rows, cols, type);
        return;
    }
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    m_buffer = std::aligned_alloc(kHugePage, rounded);
    if (!m_buffer)
        throw std::bad_alloc();
    // Only advice: without huge pages the buffer works the same, a little slower.
    ::madvise(m_buffer, rounded, MADV_HUGEPAGE);
    m_mat = cv::Mat(rows, cols, type, m_buffer);
}

ScratchRaster::~ScratchRaster()
{
    m_mat.release();
    std::free(m_buffer);
}

} // namespace qelconvert
