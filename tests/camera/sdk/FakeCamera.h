/*
 * Plays a camera from a queue: the test pushes frame descriptions, and GetImage takes them out in
 * order and turns each into a heap image with generated pixels and chunks. An image enters itself
 * in the camera's live set when it is made and leaves it on Release, which also deletes it, so the
 * camera must outlive its images. One mutex and condition variable carry the queue, the end of
 * grabbing, the loss of the link and the idle count, so pushing, stopping and unplugging all wake
 * a waiting GetImage. The two callback pointers have a mutex of their own.
 */
#pragma once

// An in-process stand-in for the consumer's camera object, driven by the test: it opens, loses its link, grabs
// the frames the test pushes, reports status and device events, and serves the fixture node map. It lets the
// device's threads, mailbox and state rules be driven frame by frame, which no real peer allows.

#include "NodeFixture.h"

#include <genicam/CameraInterfaces.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace sdktest {

// Holds a bare pointer into the buffer of the image that lists it, so it is valid only as long as
// that image.
class FakeChunk final : public VYKGENICAM::IChunk {
public:
    FakeChunk(uint64_t id, void* data, uint64_t length) : m_id(id), m_data(data), m_length(length) {}
    uint64_t GetId() override { return m_id; }
    void* GetData() override { return m_data; }
    uint64_t GetLength() override { return m_length; }

private:
    uint64_t m_id;
    void* m_data;
    uint64_t m_length;
};

// The image reports these values as given and does not check them against each other: a small
// bufferSize yields a frame whose width and height claim more bytes than it holds.
struct FrameSpec {
    uint64_t frameId = 0;
    uint64_t width = 8;
    uint64_t height = 4;
    uint64_t pixelFormat = 0x01080001; // Mono8
    bool complete = true;
    int64_t bufferSize = -1;  // -1: exactly the frame's bytes
    int64_t sizeFilled = -1;  // bytes the frame brought; -1: the whole buffer
    uint64_t imageOffset = 0; // bytes before the first pixel
    uint64_t timestamp = 0;
    uint64_t offsetX = 0, offsetY = 0, paddingX = 0, paddingY = 0;
    uint64_t missingPackets = 0, resendRequests = 0, resentPackets = 0;
    // Chunks, id and bytes each, laid into the buffer after the image in this order and listed in it.
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> chunks = {};
};

// Declared early because an image keeps a reference to its camera; the image members that call
// into the camera are defined below, once the class is complete.
class FakeCamera;

class FakeImage final : public VYKGENICAM::IImage {
public:
    FakeImage(FakeCamera& camera, const FrameSpec& spec);
    bool IsComplete() override { return m_spec.complete; }
    uint32_t GetPayloadType() override { return 1; }
    void* GetBase() override { return m_buffer.data(); }
    uint64_t GetBufferSize() override { return m_buffer.size(); }
    uint64_t GetSizeFilled() override
    {
        // Clamped to the real buffer, chunks included: with 32 bytes, a sizeFilled of 10 gives 10,
        // 100 gives 32, 0 gives 0 and -1 gives 32.
        return m_spec.sizeFilled >= 0 ? std::min<uint64_t>(uint64_t(m_spec.sizeFilled), m_buffer.size())
                                      : m_buffer.size();
    }
    bool IsImagePresent() override { return true; }
    uint64_t GetFrameId() override { return m_spec.frameId; }
    uint64_t GetImageOffset() override { return m_spec.imageOffset; }
    uint64_t GetWidth() override { return m_spec.width; }
    uint64_t GetHeight() override { return m_spec.height; }
    uint64_t GetPixelFormat() override { return m_spec.pixelFormat; }
    uint64_t GetOffsetX() override { return m_spec.offsetX; }
    uint64_t GetOffsetY() override { return m_spec.offsetY; }
    uint64_t GetPaddingX() override { return m_spec.paddingX; }
    uint64_t GetPaddingY() override { return m_spec.paddingY; }
    std::vector<VYKGENICAM::IChunk*> GetChunkList() override
    {
        // The list is new on each call, but its pointers refer to the image's own chunks and die
        // with it on Release.
        std::vector<VYKGENICAM::IChunk*> list;
        for (FakeChunk& chunk : m_chunks)
            list.push_back(&chunk);
        return list;
    }
    uint64_t GetTimestamp() override { return m_spec.timestamp; }
    uint64_t GetMissingPackets() override { return m_spec.missingPackets; }
    uint64_t GetResendRequests() override { return m_spec.resendRequests; }
    uint64_t GetResendReceived() override { return m_spec.resentPackets; }
    uint64_t GetDisplayBits() override { return 8; }
    uint64_t GetDisplayChannels() override { return 1; }
    uint64_t GetDisplayLineSize() override { return m_spec.width; }
    void* GetDisplayData() override { return nullptr; }
    void SetUserData(void* userData) override { m_user = userData; }
    void* GetUserData() override { return m_user; }
    void Release() override;

    // Contents may be changed, but resizing could move the storage and leave the chunks pointing
    // at freed memory.
    std::vector<uint8_t>& buffer() { return m_buffer; }

private:
    FakeCamera& m_camera;
    FrameSpec m_spec;
    std::vector<uint8_t> m_buffer;
    std::vector<FakeChunk> m_chunks;
    void* m_user = nullptr;
};

class FakeXml : public VYKGENICAM::IXml {
public:
    explicit FakeXml(GenApi::INodeMap* map) : m_map(map) {}
    std::string GetFileName() override { return "fixture"; }
    std::string GetFileType() override { return "XML"; }
    std::string GetXml() override { return {}; }
    GenApi::INodeMap* GetNodeMap() override { return m_map; }
    void SetNodeMap(GenApi::INodeMap* map) { m_map = map; }

private:
    GenApi::INodeMap* m_map;
};

// The public fields are either switches the test sets to steer a call or records of what the
// device last passed in.
class FakeCamera : public VYKGENICAM::ICamera {
public:
    // The maps are declared before the two XML members and so are constructed first, which lets
    // their addresses be taken here.
    FakeCamera() : m_cameraXml(&map.map()), m_dsXml(&dsMap.map()) {}
    virtual ~FakeCamera() = default;

    int32_t Open(int32_t accessMode) override
    {
        lastAccessMode = accessMode;
        ++opens;
        // A failed open is still counted and its access mode kept, but the open and connected
        // flags stay as they were.
        if (openResult != 0)
            return openResult;
        open = true;
        connected = true;
        return 0;
    }
    int32_t Close() override
    {
        StopGrab();
        open = false;
        return 0;
    }
    bool IsOpen() override { return open; }
    bool IsConnected() override { return connected; }
    // Only stored and reported back; it does not limit how many frames can be queued.
    void SetBufferCount(uint64_t count) override { bufferCount = count; }
    uint64_t GetBufferCount() override { return bufferCount; }
    int32_t StartGrab(int32_t strategy, uint64_t frames) override
    {
        lastStrategy = strategy;
        lastFrameCount = frames;
        if (startResult != 0)
            return startResult;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Changed under the mutex because GetImage tests it while waiting. Frames queued before
        // the start are kept and delivered afterwards.
        grabbing = true;
        return 0;
    }
    int32_t StopGrab() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        grabbing = false;
        m_cond.notify_all();
        return 0;
    }
    bool IsGrabbing() override { return grabbing; }
    int32_t GetImage(VYKGENICAM::IImage** image, uint64_t timeoutMs) override
    {
        *image = nullptr;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_frames.empty()) {
            // Counted before waiting, and announced on the shared condition, so that
            // WaitForIdleWait sees that the queue has run dry.
            ++idleWaits;
            m_cond.notify_all();
        }
        const bool ready = m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                           [this] { return !m_frames.empty() || !grabbing || !connected; });
        // Tested before the queue, so a stopped or unplugged camera delivers nothing more, and
        // frames still queued stay there until ClearBuffers or a later grab.
        if (!grabbing || !connected)
            return -2;
        if (!ready)
            return -11;
        FrameSpec spec = m_frames.front();
        m_frames.pop_front();
        // The image's constructor calls imageMade, which locks this same non-recursive mutex, so
        // creating it with the lock held would deadlock.
        lock.unlock();
        auto* made = new FakeImage(*this, spec);
        *image = made;
        // An incomplete frame returns an error code and still hands out an image, which the caller
        // has to release like any other.
        return spec.complete ? 0 : -23;
    }
    void ClearBuffers() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Drops only frames not yet fetched; images already handed out stay live.
        m_frames.clear();
        ++clears;
    }
    VYKGENICAM::ICameraInfo* GetCameraInfo() override { return nullptr; }
    VYKGENICAM::IXml* GetTLXml() override { return nullptr; }
    VYKGENICAM::IXml* GetIFXml() override { return nullptr; }
    // The card, when enabled, shares the camera's XML object, so UseCameraMap changes the map of
    // both.
    VYKGENICAM::IXml* GetCardXml() override { return cardXml ? &m_cameraXml : nullptr; }
    VYKGENICAM::IXml* GetCameraXml() override
    {
        if (cameraXmlThrows)
            throw std::runtime_error("the description could not be read");
        return &m_cameraXml;
    }
    VYKGENICAM::IXml* GetDSXml() override { return &m_dsXml; }
    VYKGENICAM::NetTransInfo GetNetTransInfo() override { return netInfo; }
    bool CL_IsCamOpen() override { return clOpen; }
    int32_t CL_OpenCam(const char* deviceId, const char* portId) override
    {
        // Two null arguments mean close: the result is 0 if the link was open and -1 if it was
        // not.
        if (!deviceId && !portId) {
            const bool was = clOpen;
            clOpen = false;
            return was ? 0 : -1;
        }
        // Recorded even when the open is set to fail; device "a" and port "b" give "a|b".
        clArguments = std::string(deviceId) + "|" + portId;
        clOpen = clOpenResult == 0;
        return clOpenResult;
    }
    int32_t RegisterEvent(uint32_t module, uint32_t eventType, VYKGENICAM::INotify* sink) override
    {
        std::lock_guard<std::mutex> lock(m_sinkMutex);
        // There is one slot: a later registration replaces the earlier one, whatever its module or
        // event type.
        notifySink = sink;
        lastEventModule = module;
        lastEventType = eventType;
        return 0;
    }
    void SetEventSink(VYKGENICAM::IEvent* sink) override
    {
        std::lock_guard<std::mutex> lock(m_sinkMutex);
        eventSink = sink;
    }
    // Only sets a flag. The object stays alive, so the test can still read its records and images
    // can still sign off.
    void Release() override { released = true; }

    // Test side.
    // Serves another node map as the camera's own (before the device opens).
    void UseCameraMap(GenApi::INodeMap* other) { m_cameraXml.SetNodeMap(other); }
    void PushFrame(const FrameSpec& spec)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back(spec);
        m_cond.notify_all();
    }
    size_t queuedFrames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames.size();
    }
    // Waits until the device asks for a frame with nothing queued: everything pushed before was handled.
    bool WaitForIdleWait(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Only a GetImage call that begins after this point counts. A device already blocked on an
        // empty queue must first time out and ask again, so the timeout has to be longer than the
        // device's own wait.
        const int seen = idleWaits;
        return m_cond.wait_for(lock, timeout, [&] { return idleWaits > seen; });
    }
    // The producer reports the camera lost, from a thread of its own.
    void Unplug()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the mutex so that a GetImage about to sleep cannot miss the change.
            connected = false;
            m_cond.notify_all();
        }
        VYKGENICAM::IEvent* sink;
        {
            std::lock_guard<std::mutex> lock(m_sinkMutex);
            // Copied so that the callback runs without the lock and may itself change the sink.
            sink = eventSink;
        }
        // The join makes Unplug return only after the callback has finished, so the caller must
        // not hold a lock the callback needs.
        std::thread([sink] {
            if (sink)
                sink->OnEvent(VYKGENICAM::CameraEvent_Lost, 0, 0);
        }).join();
    }
    void SendDeviceEvent(uint16_t id)
    {
        VYKGENICAM::INotify* sink;
        {
            std::lock_guard<std::mutex> lock(m_sinkMutex);
            sink = notifySink;
        }
        // Lives on this stack and is zero apart from the id; the sink runs on the caller's thread
        // and must copy whatever it keeps.
        VYKGENICAM::DeviceEventRecord record{};
        record.eventId = id;
        if (sink)
            sink->OnNotify(&record);
    }
    int liveImages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_live.size());
    }
    void imageMade(FakeImage* image)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_live.insert(image);
    }
    void imageReleased(FakeImage* image)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_live.erase(image))
            ++doubleReleases;
    }

    FixtureMap map;
    FixtureMap dsMap;
    // Atomic because the getters read these flags without taking a lock.
    std::atomic<bool> open{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> grabbing{false};
    std::atomic<bool> clOpen{false};
    std::atomic<bool> released{false};
    // Plain fields read without a lock, so set them before another thread uses the camera.
    bool cardXml = false;
    bool cameraXmlThrows = false;
    int32_t openResult = 0;
    int32_t startResult = 0;
    int32_t clOpenResult = 0;
    std::atomic<int> opens{0};
    std::atomic<int> clears{0};
    int32_t lastAccessMode = -1;
    int32_t lastStrategy = -1;
    uint64_t lastFrameCount = 0;
    uint64_t bufferCount = 0;
    uint32_t lastEventModule = 0;
    uint32_t lastEventType = 0;
    std::string clArguments;
    VYKGENICAM::NetTransInfo netInfo{};
    VYKGENICAM::IEvent* eventSink = nullptr;
    VYKGENICAM::INotify* notifySink = nullptr;
    int doubleReleases = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<FrameSpec> m_frames;
    int idleWaits = 0;
    std::set<FakeImage*> m_live;
    // Never held together with m_mutex, so there is no lock order to keep.
    std::mutex m_sinkMutex;
    FakeXml m_cameraXml;
    FakeXml m_dsXml;
};

inline FakeImage::FakeImage(FakeCamera& camera, const FrameSpec& spec) : m_camera(camera), m_spec(spec)
{
    // Bits 16 to 23 of the format give the bits per pixel: 0x01080001 gives 8, so the default 8 by
    // 4 frame has 256 bits, or 32 bytes. Odd bit counts round up: 36 bits take 5 bytes.
    const uint64_t bits = spec.width * spec.height * (spec.pixelFormat >> 16 & 0xff);
    m_buffer.assign(spec.bufferSize >= 0 ? size_t(spec.bufferSize) : size_t(spec.imageOffset + (bits + 7) / 8), 0);
    // Gives each byte a predictable value, wrapping at 256: frame 1 starts 1, 8, 15. The pattern
    // counts from the start of the buffer, not from the first pixel.
    for (size_t i = 0; i < m_buffer.size(); ++i)
        m_buffer[i] = static_cast<uint8_t>(i * 7 + spec.frameId);
    // Offsets are noted first and turned into pointers only after the last insert, because growing
    // the buffer can move it.
    std::vector<size_t> starts;
    for (const auto& [id, bytes] : spec.chunks) {
        starts.push_back(m_buffer.size());
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    }
    for (size_t i = 0; i < spec.chunks.size(); ++i)
        m_chunks.emplace_back(spec.chunks[i].first, m_buffer.data() + starts[i], spec.chunks[i].second.size());
    m_camera.imageMade(this);
}

inline void FakeImage::Release()
{
    m_camera.imageReleased(this);
    delete this;
}

// A device-info record of a transport and device type, with a serial number.
inline _QEL_DEVICE_INFO_ DeviceRecord(uint32_t tlType, int32_t devType = 2, const char* serial = "SER1")
{
    _QEL_DEVICE_INFO_ info{};
    info.tlType = tlType;
    info.devType = devType;
    // A serial too long for its field is cut to fit and still terminated. The default gives
    // "dev-SER1".
    std::snprintf(info.devId, sizeof info.devId, "dev-%s", serial);
    if (tlType == 1)
        std::snprintf(info.transport.gige.serialNumber, sizeof info.transport.gige.serialNumber, "%s", serial);
    else if (tlType == 2 || tlType == 4)
        std::snprintf(info.transport.usb3.serialNumber, sizeof info.transport.usb3.serialNumber, "%s", serial);
    // Type 4 comes here as well as through the branch above, while 0x8000 gets only these fields.
    // Serial "0" gives "/dev/ttyS0".
    if (tlType == 4 || tlType == 0x8000) {
        info.transport.cl.clSerialLink = 1;
        std::snprintf(info.transport.cl.grabberSerialKey, sizeof info.transport.cl.grabberSerialKey, "/dev/ttyS%s",
                      serial);
        std::snprintf(info.transport.cl.clInfo28, sizeof info.transport.cl.clInfo28, "GenCP");
    }
    return info;
}

} // namespace sdktest
