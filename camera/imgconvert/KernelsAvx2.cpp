// Compiled with AVX2 enabled (see CMakeLists.txt); used only when the processor reports AVX2.
#include "internal/Kernels.h"

#include <cstring>

namespace qel::imgconv {
namespace avx2 {
#include "internal/PortableKernels.inl"
} // namespace avx2

const KernelSet* avx2Kernels()
{
    static const KernelSet set = avx2::makePortableSet("avx2");
    return &set;
}

} // namespace qel::imgconv
