/*
 * Runs a chain of three threads that turns camera packets into finished range and intensity
 * images. The grab thread fills a bounded packet queue, the assembly thread feeds those packets to
 * the batch assembler, and the build thread makes images from each assembled profile for
 * TakeResult to collect. The queue drops its oldest packets when full, while profile and result
 * each have a single slot in which a newer entry replaces one not yet taken. Each hand-over has
 * its own mutex and condition, and all waits also watch m_stop. Start must come before results can
 * arrive, and Stop ends and joins the threads in chain order.
 */
#include "BatchPipeline.h"

#include "HandleBinding.h"

#include <QelCamDefines.h>

namespace qelsdk {

namespace {

constexpr int32_t kWaitTimeout = -11;
constexpr int32_t kIncompleteFrame = -23;

size_t PacketBytes(const lp3d::Packet& packet)
{
    return packet.header.size() + packet.data.size();
}

} // namespace

// Destroying a std::thread that is still joinable terminates the process, so the threads are
// joined before the members go.
BatchPipeline::~BatchPipeline()
{
    Stop();
}

// Takes effect at the next Push; packets already queued stay until then. At least one frame is
// allowed.
void PacketQueue::SetLimit(size_t bytes, size_t frames)
{
    m_limitBytes = bytes;
    m_limitFrames = std::max<size_t>(frames, 1);
}

// Makes room by dropping from the front, then appends; returns whether anything was dropped. A
// packet larger than the byte limit is still accepted, because the loop ends once the queue is
// empty. The caller holds the mutex that guards the queue.
bool PacketQueue::Push(lp3d::Packet packet)
{
    const size_t size = PacketBytes(packet);
    bool dropped = false;
    bool droppedBatchEnd = false;
    while (!m_packets.empty() && (m_bytes + size > m_limitBytes || m_packets.size() >= m_limitFrames)) {
        const lp3d::Packet& oldest = m_packets.front();
        // Whether the batch state after the drop starts a new batch: the last dropped frame ended one.
        if (oldest.status == lp3d::kDroppedFrames)
            droppedBatchEnd = oldest.droppedBatchEnd;
        else if (oldest.status == 0 && oldest.header.size() >= lp3d::kHeaderSize)
            droppedBatchEnd = lp3d::ReadHeader(oldest.header.data()).last;
        // An earlier marker can be dropped too, but it stands for frames already counted. Its
        // batch-end flag was picked up above and lasts unless a later dropped frame replaces it.
        if (oldest.status != lp3d::kDroppedFrames)
            ++m_dropped;
        m_bytes -= PacketBytes(oldest);
        m_packets.pop_front();
        dropped = true;
    }
    // One marker takes the place of the whole gap, so the assembler learns of the loss before the
    // next surviving packet. It comes on top of the frame limit: with a limit of 3 and A, B, C
    // queued, pushing D leaves marker, B, C, D. Pushing E then drops the marker and B and leaves
    // marker, C, D, E, with two frames counted.
    if (dropped) {
        lp3d::Packet marker;
        marker.status = lp3d::kDroppedFrames;
        marker.droppedBatchEnd = droppedBatchEnd;
        m_packets.push_front(std::move(marker));
    }
    m_bytes += size;
    m_packets.push_back(std::move(packet));
    return dropped;
}

// Swapping hands over the whole backlog in constant time, so the grab thread is barely held up.
// The drop count is kept.
std::deque<lp3d::Packet> PacketQueue::TakeAll()
{
    std::deque<lp3d::Packet> all;
    all.swap(m_packets);
    m_bytes = 0;
    return all;
}

void PacketQueue::Clear()
{
    m_packets.clear();
    m_bytes = 0;
}

void BatchPipeline::SetQueueLimit(size_t bytes, size_t frames)
{
    std::lock_guard<std::mutex> lock(m_packetMutex);
    m_packets.SetLimit(bytes, frames);
}

uint64_t BatchPipeline::DroppedFrames()
{
    std::lock_guard<std::mutex> lock(m_packetMutex);
    return m_packets.Dropped();
}

// Settings, source and assembler are replaced only after the old threads have been joined, and
// before new ones exist, because the loops read them without a lock.
void BatchPipeline::Start(const Settings& settings, PacketSource source)
{
    Stop();
    m_settings = settings;
    m_source = std::move(source);
    m_assembler = std::make_unique<lp3d::BatchAssembler>(settings.geometry, settings.accuracy);
    // RaiseStop left this set; the loops would end at once if it were cleared after they start.
    m_stop = false;
    m_grabThread = std::thread(&BatchPipeline::GrabLoop, this);
    m_assembleThread = std::thread(&BatchPipeline::AssembleLoop, this);
    m_buildThread = std::thread(&BatchPipeline::BuildLoop, this);
}

void BatchPipeline::RaiseStop()
{
    m_stop = true;
    WakeAll();
}

void BatchPipeline::WakeAll()
{
    // Each wait tests the flag under its own mutex: the notification goes under it too, so none is missed.
    for (auto [mutex, cond] : {std::pair{&m_packetMutex, &m_packetCond}, std::pair{&m_profileMutex, &m_profileCond},
                               std::pair{&m_resultMutex, &m_resultCond}, std::pair{&m_pauseMutex, &m_pauseCond}}) {
        std::lock_guard<std::mutex> lock(*mutex);
        cond->notify_all();
    }
}

// Must not run on one of the three threads, since a thread can't join itself. A source call in
// progress is waited for, not interrupted. The slots and the queue are emptied after the joins,
// when no loop can refill them.
void BatchPipeline::Stop()
{
    RaiseStop();
    for (std::thread* t : {&m_grabThread, &m_assembleThread, &m_buildThread}) {
        if (t->joinable())
            t->join();
        WakeAll(); // the next thread may wait for what the one just ended would have sent
    }
    {
        std::lock_guard<std::mutex> lock(m_packetMutex);
        m_packets.Clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_profileMutex);
        m_profile.reset();
    }
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_result.reset();
    }
    m_assembler.reset();
    m_source = nullptr;
}

bool BatchPipeline::OnWorkerThread() const
{
    const std::thread::id self = std::this_thread::get_id();
    return self == m_grabThread.get_id() || self == m_assembleThread.get_id() || self == m_buildThread.get_id();
}

// Waits on the condition instead of sleeping, so that a stop cuts the 10 ms short.
void BatchPipeline::Pause()
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    m_pauseCond.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stop.load(); });
}

void BatchPipeline::GrabLoop()
{
    while (!m_stop) {
        // Called without a lock held, so a slow camera blocks neither the assembly thread nor
        // SetQueueLimit.
        lp3d::Packet packet = m_source();
        const int32_t status = packet.status;
        {
            std::lock_guard<std::mutex> lock(m_packetMutex);
            m_packets.Push(std::move(packet));
            m_packetCond.notify_all();
        }
        // A camera that stopped delivering answers at once: the loop must not spin on it.
        if (status != 0 && status != kWaitTimeout && status != kIncompleteFrame)
            Pause();
    }
}

void BatchPipeline::PostProfile(lp3d::Profile profile)
{
    std::lock_guard<std::mutex> lock(m_profileMutex);
    m_profile = std::move(profile);
    m_profileCond.notify_all();
}

void BatchPipeline::PostResult(Result result)
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_result = std::move(result);
    m_resultCond.notify_all();
}

void BatchPipeline::AssembleLoop()
{
    for (;;) {
        std::deque<lp3d::Packet> packets;
        {
            std::unique_lock<std::mutex> lock(m_packetMutex);
            m_packetCond.wait(lock, [this] { return !m_packets.Empty() || m_stop.load(); });
            packets = m_packets.TakeAll();
        }
        // Feeding happens outside the lock, so the grab thread can keep queueing meanwhile.
        // Packets already taken are all fed even if a stop arrives; the flag is tested after them.
        for (const lp3d::Packet& packet : packets) {
            lp3d::Profile profile;
            // A wait time-out is not posted: the mailbox keeps only its newest entry, so a quiet camera's
            // time-out would take the place of a finished batch the builder has not taken yet, and the builder
            // drops time-outs anyway.
            if (m_assembler->Feed(packet, profile) && profile.status != kWaitTimeout)
                PostProfile(std::move(profile));
        }
        if (m_stop)
            break;
    }
}

void BatchPipeline::BuildLoop()
{
    const lp3d::Geometry& g = m_settings.geometry;
    const bool wide = m_settings.accuracy == lp3d::kAccuracy32;
    // The 16-bit scale has steps 32 times as coarse and an offset 32 times as small, so offset
    // times resolution is 1048576 / scaler in both modes.
    const double resolutionZ = (wide ? 1.0 : 32.0) / m_settings.scaler;
    const double offsetZ = wide ? 1048576.0 : 32768.0;
    for (;;) {
        lp3d::Profile profile;
        {
            std::unique_lock<std::mutex> lock(m_profileMutex);
            m_profileCond.wait(lock, [this] { return m_profile.has_value() || m_stop.load(); });
            // A stop wins over a profile still waiting in the slot, which Stop then discards.
            if (m_stop)
                break;
            profile = std::move(*m_profile);
            m_profile.reset();
        }
        Result result;
        result.status = profile.status;
        if (profile.depth && profile.intensity && profile.status == 0) {
            const int32_t accuracy = m_settings.accuracy;
            if (accuracy == lp3d::kAccuracy32 || accuracy == lp3d::kAccuracy16) {
                result.range.SetSize(g.points, g.lines, accuracy);
                result.range.SetInfo(resolutionZ, offsetZ, m_settings.xPitch, 0.0, 0.02, 0.0);
            }
            if (result.range.SetValue(profile.depth.get(), accuracy, m_settings.zDown, m_settings.zUp, 0, g.lines - 1))
                result.intensity.CreateImage(profile.intensity.get(), g.points, g.lines, g.points, 1,
                                             QELSDK::QelImageType_UChar);
            PostResult(std::move(result));
        } else if (profile.status != kWaitTimeout) {
            // A missing batch shows as a time-out at the caller's own time limit, not as the camera's.
            PostResult(std::move(result));
        }
    }
}

// Takes the result out of its slot, so each one is delivered once. A result already waiting is
// still returned after a stop was raised; with an empty slot, a stop ends the wait early and gives
// the same time-out code as the deadline. The two images are written only when the status is 0.
int32_t BatchPipeline::TakeResult(std::chrono::milliseconds timeout, QELSDK::QelRangeImage& range,
                                  QELSDK::QelImage& intensity)
{
    std::unique_lock<std::mutex> lock(m_resultMutex);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!m_resultCond.wait_until(lock, deadline, [this] { return m_result.has_value() || m_stop.load(); }) || !m_result)
        return QelCam_ErrGrabTimeout;
    Result result = std::move(*m_result);
    m_result.reset();
    // The images are assigned after unlocking, so the build thread can post the next result
    // meanwhile.
    lock.unlock();
    if (result.status == 0) {
        range = result.range;
        intensity = result.intensity;
    }
    return result.status;
}

} // namespace qelsdk
