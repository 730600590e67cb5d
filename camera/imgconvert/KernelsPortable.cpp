#include "internal/Kernels.h"

#include <cstring>

namespace qel::imgconv {
namespace portable {
#include "internal/PortableKernels.inl"
} // namespace portable

const KernelSet& portableKernels()
{
    static const KernelSet set = portable::makePortableSet("portable");
    return set;
}

} // namespace qel::imgconv
