#pragma once
// Splits the work of one large conversion into bands and runs them on a small set of worker threads, the calling
// thread included. Workers are started on first use and live until the library unloads, so a conversion pays a
// wake-up, not a thread start. Calls from several threads may overlap: each call's bands are its own job, and a
// caller always works on its own job too, so no call waits for another call's work.

#include <cstddef>
#include <cstdint>

namespace qel::imgconv {

// fn(ctx, begin, end) handles units [begin, end). Bands hold at least minUnits units; the call returns when all
// are done. Small jobs (bytes below the threshold) run on the calling thread alone.
using BandFn = void (*)(void* ctx, size_t begin, size_t end);
void runBands(size_t units, size_t bytesPerUnit, BandFn fn, void* ctx);

template <class F> void forBands(size_t units, size_t bytesPerUnit, F&& f)
{
    runBands(
        units, bytesPerUnit, [](void* ctx, size_t b, size_t e) { (*static_cast<F*>(ctx))(b, e); }, &f);
}

// 0 restores the default (the processors this process may use). Returns the bound in force.
uint32_t setMaxThreads(uint32_t threads);
uint32_t maxThreads();

} // namespace qel::imgconv
