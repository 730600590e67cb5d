/*
 * Chooses the AVX2 or portable kernel set on first use and keeps it in an atomic pointer that
 * usePortableKernels can replace.
 */
#include "internal/Kernels.h"

#include <atomic>

namespace qel::imgconv {
namespace {

const KernelSet* bestKernels()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && avx2Kernels())
        return avx2Kernels();
    return &portableKernels();
}

std::atomic<const KernelSet*> g_active{nullptr};

} // namespace

const KernelSet& kernels()
{
    const KernelSet* k = g_active.load(std::memory_order_acquire);
    if (!k) {
        // Several first callers may get here together; bestKernels gives each the same pointer.
        k = bestKernels();
        g_active.store(k, std::memory_order_release);
    }
    return *k;
}

void usePortableKernels(bool portable)
{
    g_active.store(portable ? &portableKernels() : bestKernels(), std::memory_order_release);
}

} // namespace qel::imgconv
