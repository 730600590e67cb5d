#pragma once

#include "ImgTool.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace VYKGENICAM {

class CCti;

// The buffers of one running acquisition: one block of memory cut into the announced buffers, shared by the
// camera and every image handed out from it, so that an image stays readable after the acquisition has
// stopped. A buffer goes back to the stream on an image's release only while the acquisition is active.
struct Acquisition {
    Acquisition(CCti* producer, void* stream) : producer(producer), stream(stream) {}
    ~Acquisition();
    Acquisition(const Acquisition&) = delete;
    Acquisition& operator=(const Acquisition&) = delete;

    // One block for count buffers of bufferSize bytes, each starting on a cache line of its own; false when the
    // sizes overflow or the memory cannot be had.
    bool Allocate(uint64_t count, uint64_t bufferSize);
    // Announces (user pointer = index) and queues the buffers in order, stopping at the first the producer
    // refuses; the number it took.
    uint64_t AnnounceAll(uint64_t count);
    // Queues the buffer again when the acquisition is active and announced it.
    void Requeue(void* buffer);
    // No buffer is queued again after this; waits for a queueing in progress.
    void Deactivate();

    CCti* const producer;
    void* const stream;
    void* newBufferEvent = nullptr;
    uint8_t* block = nullptr; // malloc'd; freed with the last holder unless a revoke failed
    uint64_t bufferSize = 0;
    uint64_t stride = 0;
    std::unordered_set<void*> buffers; // announced buffer handles
    // A buffer the producer did not give back stays its memory for good: the block is then never freed.
    bool keepBlock = false;

    std::mutex mutex;
    bool active = false;
};

// The display converter of a camera, shared with its images (conversions of one camera run one at a time).
struct DisplayConverter {
    std::mutex mutex;
    CImgTool tool{0};
};

} // namespace VYKGENICAM
