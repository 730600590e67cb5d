#pragma once

#include <opencv2/core/mat.hpp>

#include <cstddef>

namespace qelconvert {

// A raster that lives only during one conversion. A large one is put in memory the kernel may back with huge
// pages: a fresh 20 MP label image otherwise costs one page fault per 4 KiB, which doubles the time of the
// labelling that fills it.
class ScratchRaster {
public:
    // rows x cols of that type; an empty matrix for an empty size. Allocation failures throw std::bad_alloc.
    ScratchRaster(int rows, int cols, int type);
    ~ScratchRaster();
    ScratchRaster(const ScratchRaster&) = delete;
    ScratchRaster& operator=(const ScratchRaster&) = delete;

    // A header over the buffer; it must not outlive this object.
    cv::Mat& mat() { return m_mat; }

private:
    void* m_buffer = nullptr;
    cv::Mat m_mat;
};

} // namespace qelconvert
