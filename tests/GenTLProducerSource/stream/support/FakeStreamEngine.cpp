/*
 * Plays a camera and its stream engine in memory: control calls work on register and byte maps,
 * and stream calls move scripted frames from a queue into announced buffers or a caller's buffer.
 * One mutex guards the queue, the slot lists, the call log and the settings. Getters sleep on one
 * condition that a pushed frame, a returned slot or a stop wakes, and a second condition tells the
 * test that frames were taken. In a ring run a slot goes from the free list to handed out and back
 * once the stream queues it again.
 */
#include "FakeStreamEngine.h"

#include <algorithm>
#include <cstring>

namespace gentltest {

FakeStreamEngine::FakeStreamEngine()
{
    registers[0x0000] = 0x00020000; // GigE Vision 2.0
    registers[0x0904] = 1;          // one stream channel
    registers[0x0D04] = 1500;       // SCPS0
    registers[0x0938] = heartbeat;
    cameras = {FakeCamera{}};
    // SetUrl takes the mutex itself, as SetMemory does, so neither may be called with it held.
    SetUrl("Local:reader.zip;10000;4000");
}

// Takes no lock: callers already hold the mutex, which is not recursive, so locking here would
// deadlock.
void FakeStreamEngine::Record(const char* function, uint32_t address, uint32_t length)
{
    m_calls.push_back(EngineCall{function, address, length});
}

// Returns copies, so a test can look through them while other threads go on recording.
std::vector<EngineCall> FakeStreamEngine::Calls(const std::string& function)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<EngineCall> found;
    for (const EngineCall& call : m_calls) {
        if (call.function == function)
            found.push_back(call);
    }
    return found;
}

// Leaves the locking to Calls; holding the mutex here as well would deadlock.
size_t FakeStreamEngine::CountCalls(const std::string& function)
{
    return Calls(function).size();
}

void FakeStreamEngine::ClearCalls()
{
    std::lock_guard<std::mutex> lock(mutex);
    m_calls.clear();
}

void FakeStreamEngine::SetMemory(uint32_t address, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < bytes.size(); ++i)
        m_memory[address + static_cast<uint32_t>(i)] = bytes[i];
}

// Bytes never written read as 0. This access is the test's own, so it is neither recorded nor
// counted towards failMemoryCall.
std::vector<uint8_t> FakeStreamEngine::Memory(uint32_t address, uint32_t length)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i) {
        auto it = m_memory.find(address + i);
        bytes[i] = it == m_memory.end() ? 0 : it->second;
    }
    return bytes;
}

void FakeStreamEngine::SetUrl(const std::string& url)
{
    std::vector<uint8_t> bytes(512, 0);
    // At most 511 of the 512 bytes are copied, so the text always ends in a zero, and writing the
    // whole block wipes the tail of a longer earlier URL.
    std::memcpy(bytes.data(), url.data(), std::min<size_t>(url.size(), 511));
    SetMemory(0x200, bytes);
}

// ---- control channel -----------------------------------------------------------------------------------------------

GEV_STATUS FakeStreamEngine::ReadRegisterLocked(uint32_t address, uint32_t& value)
{
    // A scripted failure wins over a stored value, so a test can make an existing register fail
    // without removing it.
    auto failure = registerFailures.find(address);
    if (failure != registerFailures.end())
        return failure->second;
    auto it = registers.find(address);
    if (it == registers.end())
        return GEV_STATUS_INVALID_ADDRESS;
    value = it->second;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVReadRegister(uint8_t, uint32_t address, uint32_t count, uint32_t* values)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVReadRegister", address, count);
    for (uint32_t i = 0; i < count; ++i) {
        // Registers are 4 bytes apart, so a count of 3 at 0x0D00 reads 0x0D00, 0x0D04 and 0x0D08.
        // The first failure ends the call, with the values before it already filled in.
        const GEV_STATUS status = ReadRegisterLocked(address + 4 * i, values[i]);
        if (status != GEV_STATUS_SUCCESS)
            return status;
    }
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVWriteRegister(uint8_t, uint32_t address, uint32_t count, const uint32_t* values)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The log keeps the first value written, not the count, so that tests can check what was set.
    Record("GEVWriteRegister", address, count ? values[0] : 0);
    auto failure = registerFailures.find(address);
    if (failure != registerFailures.end())
        return failure->second;
    // Writing creates a register that was not there, so a later read of it succeeds.
    for (uint32_t i = 0; i < count; ++i)
        registers[address + 4 * i] = values[i];
    return GEV_STATUS_SUCCESS;
}

bool FakeStreamEngine::NextMemoryFails()
{
    // Compares the count before raising it, so failMemoryCall = 2 fails the third access. Reads
    // and writes share the count, ClearCalls does not reset it, and the default of -1 matches no
    // access. The caller holds the mutex.
    return m_memoryCalls++ == failMemoryCall;
}

GEV_STATUS FakeStreamEngine::GEVReadMemory(uint8_t, uint32_t address, uint32_t length, void* buffer)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVReadMemory", address, length);
    if (NextMemoryFails())
        return memoryFailure;
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < length; ++i) {
        auto it = m_memory.find(address + i);
        bytes[i] = it == m_memory.end() ? 0 : it->second;
    }
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVWriteMemory(uint8_t, uint32_t address, uint32_t length, const void* data)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVWriteMemory", address, length);
    if (NextMemoryFails())
        return memoryFailure;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < length; ++i)
        m_memory[address + i] = bytes[i];
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVGetChannelParameter(uint8_t, GEVChannelParameter* params)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVGetChannelParameter");
    *params = channel;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVSetChannelParameter(uint8_t, const GEVChannelParameter* params)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVSetChannelParameter");
    channel = *params;
    // Only the low byte of the retry count survives, so a module that sets 0x103 reads back 3.
    channel.RegRetryCount &= 0xFF;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVGetHeartbeatRate(uint8_t, uint32_t* timeout)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVGetHeartbeatRate");
    *timeout = heartbeat;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVSetHeartbeatRate(uint8_t, uint32_t timeout)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The log gets the timeout as requested, before the lower limit applies: a request of 100 is
    // logged as 100 but reads back as 500.
    Record("GEVSetHeartbeatRate", 0, timeout);
    heartbeat = std::max<uint32_t>(timeout, 500); // as the engine does
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVGetConnectStatus(uint8_t camera, uint8_t* status, uint8_t* streamState)
{
    std::lock_guard<std::mutex> lock(mutex);
    // This call is left out of the log, so status polling does not clutter it.
    if (!open[camera])
        return GEV_STATUS_CAMERA_NOT_INIT;
    *status = connectStatus;
    *streamState = 0;
    return GEV_STATUS_SUCCESS;
}

// The callback is not kept, so no message ever reaches the module from here; only the registration
// status can be scripted.
GEV_STATUS FakeStreamEngine::GEVSetMessageCallback(uint8_t, GEVMessageCallback)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVSetMessageCallback");
    return messageCallbackStatus;
}

// ---- stream ---------------------------------------------------------------------------------------------------------

GEV_STATUS FakeStreamEngine::GEVOpenStreamChannel(uint8_t, uint32_t hostIp, uint16_t, uint32_t)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Recorded before the scripted status is looked at, so a refused open still shows in the log
    // with its host address.
    Record("GEVOpenStreamChannel", hostIp);
    if (openStreamStatus != GEV_STATUS_SUCCESS)
        return openStreamStatus;
    streamOpen = true;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVCloseStreamChannel(uint8_t)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVCloseStreamChannel");
    streamOpen = false;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::AcquisitionStart(uint8_t, uint32_t frames, int32_t payloadSize, uint32_t, uint32_t,
                                              uint32_t)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("AcquisitionStart", frames, static_cast<uint32_t>(payloadSize));
    // Kept even when the start is then refused, so a test can see what the stream asked for.
    startedFrames = frames;
    startedPayloadSize = payloadSize;
    if (startStatus != GEV_STATUS_SUCCESS)
        return startStatus;
    acquiring = true;
    // The ring: the announced buffers, or (none announced) slots of the engine's own.
    m_ringRun = !ringAddresses.empty();
    const size_t slots = m_ringRun ? ringAddresses.size() + extraSlots : bufferCount;
    // Starting again forgets what the last run handed out, so a slot kept from that run can no
    // longer be queued.
    handedOut.assign(slots, false);
    m_freeSlots.clear();
    // Slots of no announced buffer come first, so that the first frames land in them.
    const size_t announced = m_ringRun ? ringAddresses.size() : slots;
    // With 4 announced buffers and extraSlots = 2 there are 6 slots, handed out in the order 4, 5,
    // 0, 1, 2, 3. Without announced buffers and with bufferCount 8 this loop adds nothing and the
    // order is 0 to 7.
    for (size_t i = announced; i < slots; ++i)
        m_freeSlots.push_back(static_cast<uint16_t>(i));
    for (size_t i = 0; i < announced; ++i)
        m_freeSlots.push_back(static_cast<uint16_t>(i));
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVAcquisitionStop(uint8_t)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        Record("GEVAcquisitionStop");
        acquiring = false;
    }
    // Wakes getters that are waiting for a frame, which then answer GEV_STATUS_RING_NOT_READY
    // instead of sitting out their time-out. Frames not yet taken stay queued for the next start.
    m_frameCondition.notify_all();
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVSetPacketResend(uint8_t, uint8_t enable)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVSetPacketResend", 0, enable);
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVTestFindMaxPacketSize(uint8_t, uint16_t* packetSize, uint16_t minimum, uint16_t maximum,
                                                      uint16_t increment)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Packs both limits into one value, the maximum in the high half: 1500 with an increment of 4
    // is logged as 0x05DC0004.
    Record("GEVTestFindMaxPacketSize", minimum, (uint32_t(maximum) << 16) | increment);
    heartbeatDuringSearch = heartbeat;
    *packetSize = foundPacketSize;
    // Only a search that succeeds with a size changes the packet size register; otherwise the
    // earlier value stays.
    if (searchStatus == GEV_STATUS_SUCCESS && foundPacketSize != 0)
        registers[0x0D04] = foundPacketSize;
    return searchStatus;
}

GEV_STATUS FakeStreamEngine::GEVSetBufferCount(uint8_t, uint16_t count)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVSetBufferCount", 0, count);
    bufferCount = count;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVGetBufferCount(uint8_t, uint16_t* count)
{
    std::lock_guard<std::mutex> lock(mutex);
    *count = bufferCount;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVSetRingBuffer(uint8_t, uint16_t index, uint64_t address)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVSetRingBuffer", index);
    if (setRingStatus != GEV_STATUS_SUCCESS)
        return setRingStatus;
    if (acquiring)
        ++protocolViolations;
    // A buffer's slot number is its place in the order of these calls; the index only goes into
    // the log. A call during acquisition is counted as a violation but still adds the buffer.
    ringAddresses.push_back(address);
    bufferCount = static_cast<uint16_t>(ringAddresses.size());
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVReleaseRingBuffer(uint8_t)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVReleaseRingBuffer");
    // Only a ring run holds on to the announced buffers. A run on the engine's own slots does not
    // block the release.
    if (acquiring && m_ringRun)
        return GEV_STATUS_BUSY;
    // The buffer count keeps the size of the released ring, and the next start uses it for the
    // engine's own slots unless it is set again.
    ringAddresses.clear();
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS FakeStreamEngine::GEVQueueRingBuffer(uint8_t, uint16_t slot)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        Record("GEVQueueRingBuffer", slot);
        // Tested before the slot itself, so a buffer given back after a stop is refused without
        // counting as a violation.
        if (!acquiring)
            return GEV_STATUS_RING_NOT_READY;
        // The flag is cleared below when a slot comes back, so queuing slot 3 twice fails the
        // second time and counts one violation. The range test must come first, as it guards the
        // index.
        if (slot >= handedOut.size() || !handedOut[slot]) {
            ++protocolViolations;
            return GEV_STATUS_INVALID_PARAMETER;
        }
        handedOut[slot] = false;
        // Slots go to the back and are taken from the front, so they are reused in the order they
        // were returned.
        m_freeSlots.push_back(slot);
    }
    // A getter may be waiting with a frame at hand but no free slot.
    m_frameCondition.notify_all();
    return GEV_STATUS_SUCCESS;
}

// The caller passes its lock held and gets it back held. The wait lets go of it, so pushes,
// returned slots and stops can get through meanwhile.
GEV_STATUS FakeStreamEngine::TakeFrame(std::unique_lock<std::mutex>& lock, FakeFrame& frame)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(imageTimeoutMs);
    // A ring frame needs a free slot as well as a frame.
    const auto ready = [&] { return !acquiring || (!m_frames.empty() && (!m_ringRun || !m_freeSlots.empty())); };
    if (!m_frameCondition.wait_until(lock, deadline, ready))
        return GEV_STATUS_TIMEOUT;
    // The wait also ends on a stop, and a stop wins over frames still in the queue.
    if (!acquiring)
        return GEV_STATUS_RING_NOT_READY;
    frame = std::move(m_frames.front());
    m_frames.pop_front();
    // Sent with the lock still held, so WaitFramesTaken cannot return before the getter has
    // finished its copy and released the mutex.
    m_takenCondition.notify_all();
    return frame.status;
}

GEV_STATUS FakeStreamEngine::GEVGetImageRingBuffer(uint8_t, image_info* info, uint16_t* slot)
{
    std::unique_lock<std::mutex> lock(mutex);
    FakeFrame frame;
    const GEV_STATUS status = TakeFrame(lock, frame);
    // An incomplete image is delivered like a whole one, with its status passed on. With any other
    // failure status the frame is used up, but no slot is taken and the outputs stay untouched.
    if (status != GEV_STATUS_SUCCESS && status != GEV_STATUS_IMAGE_INCOMPLETE)
        return status;
    const uint16_t free = m_freeSlots.front();
    m_freeSlots.pop_front();
    // The engine writes at most the payload size it was started with into the slot.
    const auto bytes = static_cast<uint32_t>(std::min<size_t>(frame.payload.size(), startedPayloadSize));
    maxBytesWritten = std::max(maxBytesWritten, bytes);
    // Slots past the announced buffers have no address to write to; the caller still gets their
    // number and the frame information. With a start size of 64, a 100-byte frame writes 64 bytes.
    if (m_ringRun && free < ringAddresses.size() && bytes != 0)
        std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(ringAddresses[free])), frame.payload.data(), bytes);
    handedOut[free] = true;
    *info = frame.info;
    *slot = free;
    Record("GEVGetImageRingBuffer", free);
    return status;
}

GEV_STATUS FakeStreamEngine::GEVGetImageBuffer(uint8_t, image_info* info, void* buffer)
{
    std::unique_lock<std::mutex> lock(mutex);
    FakeFrame frame;
    const GEV_STATUS status = TakeFrame(lock, frame);
    if (status != GEV_STATUS_SUCCESS && status != GEV_STATUS_IMAGE_INCOMPLETE)
        return status;
    // The copy fills exactly the payload size: the frame's bytes, then zeros.
    std::vector<uint8_t> copy(static_cast<size_t>(std::max(startedPayloadSize, 0)), 0);
    // With a payload size of 8, a 5-byte frame is followed by 3 zeros and a 10-byte frame loses
    // its last 2 bytes.
    std::memcpy(copy.data(), frame.payload.data(), std::min(copy.size(), frame.payload.size()));
    if (buffer && !copy.empty())
        std::memcpy(buffer, copy.data(), copy.size());
    // Counts the zeros too, since they are written into the caller's buffer as well.
    maxBytesWritten = std::max<uint32_t>(maxBytesWritten, static_cast<uint32_t>(copy.size()));
    *info = frame.info;
    Record("GEVGetImageBuffer");
    return status;
}

// Answers GEV_STATUS_DRIVER_OPEN_ERROR unless the test changes filterInitStatus.
GEV_STATUS FakeStreamEngine::GEVInitFilterDriver(uint8_t)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVInitFilterDriver");
    return filterInitStatus;
}

GEV_STATUS FakeStreamEngine::GEVCloseFilterDriver(uint8_t)
{
    std::lock_guard<std::mutex> lock(mutex);
    Record("GEVCloseFilterDriver");
    return GEV_STATUS_SUCCESS;
}

// Fixed answers that touch no shared state, so no lock is needed.
GEV_STATUS FakeStreamEngine::GEVGetFilterDriverVersion(uint8_t, uint8_t* major, uint8_t* minor)
{
    *major = 2;
    *minor = 0x73;
    return GEV_STATUS_SUCCESS;
}

// Frames may be pushed before acquisition starts; they wait in the queue until a getter takes
// them.
void FakeStreamEngine::PushFrame(FakeFrame frame)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        m_frames.push_back(std::move(frame));
    }
    m_frameCondition.notify_all();
}

bool FakeStreamEngine::WaitFramesTaken(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex);
    // Returns true at once when nothing is queued, and false if frames are still left at the
    // time-out. A frame taken with a failure status counts as taken.
    return m_takenCondition.wait_for(lock, timeout, [&] { return m_frames.empty(); });
}

} // namespace gentltest
