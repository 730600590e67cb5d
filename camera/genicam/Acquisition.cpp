#include "internal/Acquisition.h"

#include "internal/Cti.h"

#include <vector>

namespace VYKGENICAM {

namespace {

// Blocks a producer may still write into: kept (and reachable) for the rest of the process.
void keepForGood(void* block)
{
    static std::mutex mutex;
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
