#include "internal/Kernels.h"

#include <cstring>

namespace qel::imgconv {
namespace portable {
namespace {
#include "internal/SampleXf.h"

// No hand-vectorised columns: the pair loop does the whole row.
template <bool GreenFirst, int XChan, int Mode, class S, class D>
static int bayerVector(const S*, const S*, const S*, D*, int, SampleXf)
{
    return 1;
}

#include "internal/PortableKernels.inl"
} // namespace
} // namespace portable

const KernelSet& portableKernels()
{
    static const KernelSet set = portable::makePortableSet("portable");
    return set;
}

} // namespace qel::imgconv
