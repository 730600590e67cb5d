#pragma once

// The three worker threads of a line-profile camera's batch grab: the grab thread copies each frame out of the
// producer's buffer and queues it; the assemble thread places the frames' blocks into the batch; the build thread
// turns each finished batch into a range image and an intensity image. The profile and result mailboxes keep only
// the newest entry, so a slow reader of batches gets the latest one. The frame queue is bounded: when it is full
// its oldest frames are dropped and their batch fails with "Insufficient buffer for capture".

#include "Lp3dFrames.h"

#include <QelSDK.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qelsdk {

// The frames between the grab thread and the assemble thread. Bounded by the bytes of the copied frames and by
// their number: a frame that does not fit drops the oldest ones, which one stand-in packet (status
// lp3d::kDroppedFrames) replaces at the front, so that their batch fails instead of going out incomplete.
class PacketQueue {
public:
    void SetLimit(size_t bytes, size_t frames);
    // True when older frames had to be dropped.
    bool Push(lp3d::Packet packet);
    std::deque<lp3d::Packet> TakeAll();
    bool Empty() const { return m_packets.empty(); }
    void Clear();
    uint64_t Dropped() const { return m_dropped; }

private:
    std::deque<lp3d::Packet> m_packets;
    size_t m_bytes = 0;
    size_t m_limitBytes = size_t{256} << 20;
    size_t m_limitFrames = 4096;
    uint64_t m_dropped = 0;
};

class BatchPipeline {
public:
    struct Settings {
        lp3d::Geometry geometry;
        int32_t accuracy = lp3d::kAccuracy32;
        double scaler = 0.001;
        float zDown = 0.0f;
        float zUp = 0.0f;
        float xPitch = 0.0f;
    };
    // One frame from the camera, or the status of a failed wait.
    using PacketSource = std::function<lp3d::Packet()>;

    BatchPipeline() = default;
    ~BatchPipeline();
    BatchPipeline(const BatchPipeline&) = delete;
    BatchPipeline& operator=(const BatchPipeline&) = delete;

    // The frame queue's bounds (bytes of copied frames, frames); frames beyond them drop the oldest.
    void SetQueueLimit(size_t bytes, size_t frames);
    // Stops workers of an earlier grab, then runs the three threads on new accumulation buffers.
    void Start(const Settings& settings, PacketSource source);
    // The stop flag alone, set before the camera's acquisition stops so that no new wait begins.
    void RaiseStop();
    // Sets the stop flag, joins the workers and empties the queues.
    void Stop();
    bool Running() const { return m_grabThread.joinable(); }
    bool Stopping() const { return m_stop.load(); }
    bool OnWorkerThread() const;

    // The newest finished batch: its status, with the outputs sharing its images when it is 0. Waits up to the
    // timeout; nothing by then, or a stop, gives 100100024.
    int32_t TakeResult(std::chrono::milliseconds timeout, QELSDK::QelRangeImage& range, QELSDK::QelImage& intensity);

    // The frames dropped from the full queue so far.
    uint64_t DroppedFrames();

private:
    struct Result {
        QELSDK::QelRangeImage range;
        QELSDK::QelImage intensity;
        int32_t status = 0;
    };

    void GrabLoop();
    void AssembleLoop();
    void BuildLoop();
    void PostProfile(lp3d::Profile profile);
    void PostResult(Result result);
    void Pause();
    void WakeAll();

    Settings m_settings;
    PacketSource m_source;
    std::unique_ptr<lp3d::BatchAssembler> m_assembler;
    std::atomic<bool> m_stop{false};

    std::thread m_grabThread;
    std::thread m_assembleThread;
    std::thread m_buildThread;

    std::mutex m_packetMutex;
    std::condition_variable m_packetCond;
    PacketQueue m_packets;

    std::mutex m_profileMutex;
    std::condition_variable m_profileCond;
    std::optional<lp3d::Profile> m_profile;

    std::mutex m_resultMutex;
    std::condition_variable m_resultCond;
    std::optional<Result> m_result;

    std::mutex m_pauseMutex;
    std::condition_variable m_pauseCond;
};

} // namespace qelsdk
