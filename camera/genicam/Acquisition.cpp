/*
 * Holds the memory one acquisition lends to a producer: a single aligned block cut into equal
 * strides, each announced and queued as one buffer. Allocate must succeed before AnnounceAll,
 * which relies on the block and stride it sets. Requeue hands buffers back until Deactivate, both
 * under the same mutex.
 */
#include "internal/Acquisition.h"

#include "internal/Cti.h"

#include <vector>

namespace VYKGENICAM {

namespace {

constexpr uint64_t kBufferAlignment = 64;

// Blocks a producer may still write into: kept (and reachable) for the rest of the process.
void keepForGood(void* block)
{
    static std::mutex mutex;
    // Never deleted, so the list is still intact while static objects are destroyed at exit.
    static auto* kept = new std::vector<void*>;
    std::lock_guard<std::mutex> lock(mutex);
    kept->push_back(block);
}

} // namespace

Acquisition::~Acquisition()
{
    if (keepBlock)
        keepForGood(block);
    else
        std::free(block);
}

bool Acquisition::Allocate(uint64_t count, uint64_t size)
{
    // Rounds up to a multiple of 64, so 100 becomes 128. A size near the 64-bit limit wraps to a
    // small value, which the rounded < size test rejects.
    const uint64_t rounded = (size + kBufferAlignment - 1) / kBufferAlignment * kBufferAlignment;
    uint64_t total = 0;
    if (count == 0 || size == 0 || rounded < size || __builtin_mul_overflow(rounded, count, &total))
        return false;
    block = static_cast<uint8_t*>(std::aligned_alloc(kBufferAlignment, total));
    if (!block)
        return false;
    bufferSize = size;
    stride = rounded;
    return true;
}

uint64_t Acquisition::AnnounceAll(uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i) {
        void* buffer = nullptr;
        // The buffer's index travels as its user pointer.
        if (producer->DSAnnounceBuffer(stream, block + i * stride, bufferSize, reinterpret_cast<void*>(i), &buffer) !=
            GenTL::GC_ERR_SUCCESS)
            return i;
        producer->DSQueueBuffer(stream, buffer);
        buffers.insert(buffer);
    }
    return count;
}

void Acquisition::Requeue(void* buffer)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (active && buffers.count(buffer))
        producer->DSQueueBuffer(stream, buffer);
}

void Acquisition::Deactivate()
{
    std::lock_guard<std::mutex> lock(mutex);
    active = false;
}

} // namespace VYKGENICAM
