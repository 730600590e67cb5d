/*
 * Answers filter driver requests in user space, with packets taken from a packet ring by one
 * receive thread for a running camera. Open puts a session behind a numeric handle, the session
 * makes camera records on demand, and Control sets them up, starts and stops them. A start builds
 * image buffers, ring receiver and resend sink before it launches the thread; the thread assembles
 * datagrams into frames, and Read takes those from the delivery list as a slot number or a copy.
 * Announced buffers and slot count must be set before the start, and a slot handed out by number
 * stays out until it is queued again.
 */
#include "gev/packet_ring_driver.h"

#include "gev/cancam_param.h"
#include "gev/gev_logger.h"
#include "gev/gev_settings.h"
#include "gev/gev_socket.h"
#include "gev/grab_func.h"
#include "gev/gvsp_packet.h"
#include "gev/image_ring.h"
#include "gev/packet_resend.h"
#include "gev/packet_ring_receiver.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace {

constexpr int kQuietMs = 200;                 // a wait this long without packets lets complete frames go
constexpr uint32_t kNudgeMs = 1000;           // how often the driver check thread need send its periodic request
constexpr uint32_t kDefaultTimeoutMs = 1000;  // pull wait when the start named none
constexpr uint32_t kGvspHeaderRoom = 20 + 16; // extended-id header and a 16-byte payload header

// Reads a little-endian value byte by byte, so neither alignment nor host byte order matters: the
// bytes 34 12 give 0x1234.
uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The interface that holds `address` (network byte order), 0 when none does.
int interfaceOf(uint32_t address)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return 0;
    int index = 0;
    // The first match with a valid index ends the scan; when the name lookup gives 0, the scan
    // goes on.
    for (ifaddrs* a = list; a && index == 0; a = a->ifa_next) {
        // An interface without an address has a null ifa_addr, so the pointer is tested before the
        // family is read.
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET &&
            reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr == address)
            index = static_cast<int>(::if_nametoindex(a->ifa_name));
    }
    ::freeifaddrs(list);
    return index;
}

// The adapter name of a binding record ("\DEVICE\" and the adapter's name, in UTF-16).
bool bindingName(const uint8_t* record, std::string& name)
{
    // The length in bytes follows the 512-byte name area. The limit keeps the loop inside that
    // area, and an odd count would split a UTF-16 unit. "\DEVICE\eth0" is 12 units, so 24 bytes.
    const uint32_t bytes = FilterGet32(record + 512);
    if (bytes > 512 || bytes % 2 != 0)
        return false;
    name.clear();
    for (uint32_t i = 0; i < bytes; i += 2) {
        const uint16_t unit = get16(record + i);
        // Each unit is narrowed to one char, so only 1 to 0x7E passes. A zero unit is refused as
        // well: the length must not count a terminator.
        if (unit == 0 || unit > 0x7E)
            return false;
        name.push_back(static_cast<char>(unit));
    }
    const std::string prefix = "\\DEVICE\\";
    // The prefix is optional: "\DEVICE\eth0" and "eth0" both give "eth0". The prefix alone leaves
    // an empty name, which counts as a failure.
    if (name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    return !name.empty();
}

// The sink maker used when the driver was given none. It returns null for a camera without a
// record or with a negative control socket, and the stream then starts without a sink.
std::unique_ptr<GvspResendSink> controlChannelSink(uint8_t camera, grab_parameter& grab)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam)
        return nullptr;
    int socket;
    {
        // The lock is held just long enough to copy the descriptor, so building the sink does not
        // hold up control traffic.
        std::lock_guard<GevControlLock> lock(cam->ControlLock);
        socket = cam->ControlSocket;
    }
    return socket >= 0 ? GEVMakeCameraResendSink(*cam, grab, socket) : nullptr;
}

// One camera's stream inside the driver.
struct RingCamera {
    // Ring build and teardown, the pulls' hand-over and the queueing (`State`); the assembly (`Assembly`) comes
    // after it. Waiting pulls wait on the stream record's delivery event without either.
    std::mutex State;
    // The receive thread takes this lock and not State, which is why stop can join the thread
    // while its caller holds State.
    std::mutex Assembly;
    grab_parameter Grab;
    // Guarded by State. It becomes true as the last step of a start and false as the last step of
    // a stop, and while it is true slot count and announced buffers cannot be changed.
    bool Running = false;
    uint32_t CameraIp = 0;
    uint32_t ImageTimeout = kDefaultTimeoutMs;
    // The information of the frame handed out last, from which the image header request is
    // answered. Guarded by State.
    image_info LastInfo{};
    uint32_t RingDrops = 0;
    std::unique_ptr<GvspReceiver> Receiver;
    // Owns the sink; Grab.Resend is a plain pointer to it, so the two have to be set and cleared
    // together.
    std::unique_ptr<GvspResendSink> Resend;
    // Atomic because the receive thread and waiting pulls read it without holding State.
    std::atomic<bool> Stopping{false};
    std::thread Thread;

    // Destroying a joinable std::thread ends the process, so the thread has to be joined before
    // the members go.
    ~RingCamera() { stop(); }

    // Body of the receive thread. Each pass waits for a batch with no lock held, then works
    // through it under Assembly, and the step returns how long the next wait may be.
    void receiveLoop()
    {
        GEVSetThreadTimeCritical();
        GvspDatagram batch[GVSP_RECEIVE_BATCH];
        GvspReceiveTimes times;
        times.lastPacket = GEVTickCount();
        int wait = kQuietMs;
        while (!Stopping) {
            const int count = Receiver->Receive(wait, batch, GVSP_RECEIVE_BATCH);
            // Tested again because stop wakes a blocked receive; what that receive returned is
            // dropped.
            if (Stopping)
                break;
            // A ring that failed leaves nothing to read but the stop: its loop waits like a quiet one.
            std::lock_guard<std::mutex> lock(Assembly);
            // The interval is read anew for each batch, so a change made in mid-stream counts from
            // the next one. An interval of 0 passes false here.
            wait = GvspReceiveStep(Grab, batch, count, CameraIp, Grab.ResendInterval != 0, kQuietMs, times,
                                   GEVTickCount());
        }
        // What is still open goes out before the thread ends, and thus before stop, which joins
        // first, frees the buffers.
        std::lock_guard<std::mutex> lock(Assembly);
        GvspPushRemainingFrames(Grab);
    }

    // Ends the receive thread and frees the ring; the caller holds State (or owns the camera outright).
    void stop()
    {
        // A second stop does nothing. A failed start does not come through here either: it cleans
        // up after itself and leaves Running false.
        if (!Running)
            return;
        // Set before the wake-up: a thread woken first could still read false and go back to
        // waiting.
        Stopping = true;
        if (Receiver)
            Receiver->Wake();
        // The join comes before the receiver and buffers are released, since the thread uses both
        // until it returns. Assembly must not be held here, because the thread needs it to finish.
        if (Thread.joinable())
            Thread.join();
        if (Receiver)
            RingDrops += GvspPacketRingDrops(*Receiver);
        Receiver.reset(); // the ring's mapping and socket
        std::lock_guard<std::mutex> lock(Assembly);
        FreeImageBuffer(Grab); // wakes waiting pulls
        gev_free_extra_buffers(Grab);
        // The plain pointer is cleared under Assembly before the sink it points to is destroyed.
        Grab.Resend = nullptr;
        Resend.reset();
        Running = false;
    }
};

// What one open of the driver holds: the adapter it is bound to and its cameras.
struct Session {
    // Guards Ifindex and the camera slots, not what is inside a camera record.
    std::mutex Lock;
    // 0 means not bound; a start then looks for the interface that holds the stream's destination
    // address.
    int Ifindex = 0;
    std::array<std::shared_ptr<RingCamera>, GEV_MAX_CAMERAS> Cameras;

    // Numbers count from 1, so camera 1 sits in slot 0. Null means a number out of range or,
    // without `create`, a record not made yet. A record stays in its slot as long as the session
    // lives, so settings sent before a start are kept, and the returned pointer remains valid
    // after Lock is released.
    std::shared_ptr<RingCamera> camera(uint8_t number, bool create)
    {
        if (number < 1 || number > GEV_MAX_CAMERAS)
            return nullptr;
        std::lock_guard<std::mutex> lock(Lock);
        std::shared_ptr<RingCamera>& slot = Cameras[number - 1];
        if (!slot && create)
            slot = std::make_shared<RingCamera>();
        return slot;
    }
};

// Each open has its own session. Requests work on shared pointers to session and camera, so a
// request already under way keeps its objects alive when Close removes the handle at the same
// time.
class PacketRingDriver final : public FilterDriverBackend {
public:
    explicit PacketRingDriver(PacketRingResendSinkMaker resend) : m_resend(std::move(resend))
    {
        if (!m_resend)
            m_resend = controlChannelSink;
    }

    bool Open(intptr_t& handle, uint32_t& error) override
    {
        handle = 0;
        // A setting of 0 is reported as if there were no driver, while a missing permission gets
        // an error of its own below.
        if (GEVReadDriverSetting(PACKET_RING_SETTING, 1, false) == 0) {
            error = FILTER_ERROR_FILE_NOT_FOUND;
            return false;
        }
        if (!PacketRingPermitted()) {
            error = FILTER_ERROR_ACCESS_DENIED;
            return false;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        // Handles count up from 1 and are not given out again after a close; 0 stays free to mean
        // "not open".
        handle = ++m_lastHandle;
        m_sessions[handle] = std::make_shared<Session>();
        return true;
    }

    void Close(intptr_t handle) override
    {
        std::shared_ptr<Session> session;
        {
            // The session leaves the map under the lock, but its cameras are stopped after the
            // lock is released: a stop waits for a thread to end, and other handles should not
            // wait with it.
            std::lock_guard<std::mutex> lock(m_lock);
            auto it = m_sessions.find(handle);
            if (it == m_sessions.end())
                return;
            session = it->second;
            m_sessions.erase(it);
        }
        // GEV_MAX_CAMERAS has to stay below 255, or this 8-bit counter would wrap round and the
        // loop would not end.
        for (uint8_t number = 1; number <= GEV_MAX_CAMERAS; ++number) {
            if (std::shared_ptr<RingCamera> camera = session->camera(number, false)) {
                std::lock_guard<std::mutex> lock(camera->State);
                camera->stop();
            }
        }
    }

    // Runs one request. `returned` is the number of answer bytes written; on false, `error` holds
    // the reason. The records have fixed byte offsets, so a case calls `need` with its sizes
    // before it reads or writes any of them.
    bool Control(intptr_t handle, uint32_t code, const void* in, uint32_t inLength, void* out, uint32_t outLength,
                 uint32_t& returned, uint32_t& error) override
    {
        returned = 0;
        error = 0;
        const std::shared_ptr<Session> session = find(handle);
        if (!session) {
            error = FILTER_ERROR_INVALID_HANDLE;
            return false;
        }
        const auto* record = static_cast<const uint8_t*>(in);
        auto* answer = static_cast<uint8_t*>(out);
        auto need = [&](uint32_t inBytes, uint32_t outBytes) {
            // A size of 0 skips the check of that side: need(2, 0) accepts a null answer buffer
            // but wants two bytes of input.
            if ((inBytes && (!record || inLength < inBytes)) || (outBytes && (!answer || outLength < outBytes))) {
                error = FILTER_ERROR_INVALID_PARAMETER;
                return false;
            }
            return true;
        };
        // The camera a request names, by its number at byte `at` (or its number - 1 as a 32-bit value).
        auto cameraAt = [&](uint32_t at, bool create) -> std::shared_ptr<RingCamera> {
            // The byte is read without a check here, so the case must have covered offset `at`
            // with `need` first.
            std::shared_ptr<RingCamera> camera = session->camera(record[at], create);
            if (!camera)
                error = FILTER_ERROR_INVALID_PARAMETER;
            return camera;
        };

        switch (code) {
        case FILTER_IOCTL_BIND_ADAPTER:
            return need(FILTER_BIND_RECORD_SIZE, 1) && bind(*session, record, answer, outLength, returned, error);
        case FILTER_IOCTL_VERSION:
            if (!need(0, 2))
                return false;
            answer[0] = PACKET_RING_DRIVER_MAJOR;
            answer[1] = PACKET_RING_DRIVER_MINOR;
            returned = 2;
            return true;
        case IOCTL_CMD_START_GRAB: {
            if (!need(FILTER_START_RECORD_SIZE, 0))
                return false;
            const std::shared_ptr<RingCamera> camera = cameraAt(36, true);
            return camera && start(*session, *camera, record, error);
        }
        case FILTER_IOCTL_STOP_GRAB: {
            if (!need(48, 0))
                return false;
            if (const std::shared_ptr<RingCamera> camera = cameraAt(36, false)) {
                std::lock_guard<std::mutex> lock(camera->State);
                camera->stop();
            }
            if (answer && outLength >= 48) {
                std::memset(answer, 0, 48);
                returned = 48;
            }
            // Stopping a camera that has no record counts as success, so the error that cameraAt
            // may have set is taken back.
            error = 0;
            return true;
        }
        case FILTER_IOCTL_PACKET_RESEND: {
            if (!need(2, 0))
                return false;
            const std::shared_ptr<RingCamera> camera = cameraAt(0, true);
            if (camera)
                camera->Grab.ResendEnabled = record[1] != 0 ? 1 : 0;
            return camera != nullptr;
        }
        case FILTER_IOCTL_IMAGE_HEADER: {
            if (!need(FILTER_IMAGE_HEADER_SIZE, FILTER_IMAGE_HEADER_SIZE))
                return false;
            const std::shared_ptr<RingCamera> camera = cameraAt(0, false);
            if (!camera)
                return false;
            std::memset(answer, 0, FILTER_IMAGE_HEADER_SIZE);
            {
                std::lock_guard<std::mutex> lock(camera->State);
                // The information follows 8 zero bytes, so the header size must hold 8 plus
                // sizeof(image_info). handOut replaces LastInfo under State, and the lock keeps
                // this copy from mixing two frames.
                std::memcpy(answer + 8, &camera->LastInfo, sizeof(image_info));
            }
            returned = FILTER_IMAGE_HEADER_SIZE;
            return true;
        }
        case FILTER_IOCTL_STATISTICS: {
            if (!need(FILTER_STATISTICS_SIZE, FILTER_STATISTICS_SIZE))
                return false;
            const std::shared_ptr<RingCamera> camera = cameraAt(0, false);
            if (!camera)
                return false;
            std::memset(answer, 0, FILTER_STATISTICS_SIZE);
            const grab_parameter& grab = camera->Grab;
            FilterPut32(answer + 4, grab.FramesCounted);
            FilterPut32(answer + 8, grab.LostFrames);
            FilterPut32(answer + 12, grab.LostPackets);
            FilterPut32(answer + 32, grab.BlocksDiscardedOnDevice);
            returned = FILTER_STATISTICS_SIZE;
            return true;
        }
        case FILTER_IOCTL_SLOT_COUNT: {
            if (!need(4, 0))
                return false;
            const std::shared_ptr<RingCamera> camera = cameraAt(0, true);
            if (!camera)
                return false;
            std::lock_guard<std::mutex> lock(camera->State);
            if (camera->Running) {
                error = FILTER_ERROR_BUSY;
                return false;
            }
            // Takes effect at the next start, which refuses a count greater than the number of
            // announced buffers if there are any.
            camera->Grab.RingSlotCount = get16(record + 2);
            return true;
        }
        case IOCTL_CMD_SET_RING_BUFFER:
        case FILTER_IOCTL_RELEASE_RING: {
            if (!need(24, 0))
                return false;
            const std::shared_ptr<RingCamera> camera = cameraAt(0, true);
            if (!camera)
                return false;
            std::lock_guard<std::mutex> lock(camera->State);
            // The running ring writes into the buffers it was given.
            if (camera->Running) {
                error = FILTER_ERROR_BUSY;
                return false;
            }
            std::vector<uint64_t>& buffers = camera->Grab.AnnouncedBuffers;
            if (code == FILTER_IOCTL_RELEASE_RING) {
                // Swapping with an empty vector also gives back the list's memory, which clear()
                // would keep.
                std::vector<uint64_t>().swap(buffers);
                return true;
            }
            uint64_t address = 0;
            // The address is little-endian in bytes 8 to 15 and is built from the top byte down:
            // 00 10 followed by six zero bytes gives 0x1000.
            for (int i = 7; i >= 0; --i)
                address = address << 8 | record[8 + i];
            // Slot numbers travel as 16-bit values, so the list ends at 65535 entries. Each
            // request adds one buffer.
            if (address == 0 || buffers.size() >= 0xFFFF) {
                error = FILTER_ERROR_INVALID_PARAMETER;
                return false;
            }
            buffers.push_back(address);
            return true;
        }
        case FILTER_IOCTL_QUEUE_SLOT: {
            if (!need(24, 0))
                return false;
            const std::shared_ptr<RingCamera> camera = cameraAt(0, false);
            return camera && queue(*camera, get16(record + 16), error);
        }
        case IOCTL_CMD_CHECKDATATHREAD: {
            if (!need(4, 0))
                return false;
            const uint32_t index = FilterGet32(record);
            // This request counts cameras from 0 in 32 bits. The range is tested before the value
            // is narrowed, since 256 would otherwise become camera 1.
            const std::shared_ptr<RingCamera> camera =
                index < GEV_MAX_CAMERAS ? session->camera(static_cast<uint8_t>(index + 1), false) : nullptr;
            if (!camera) {
                error = FILTER_ERROR_INVALID_PARAMETER;
                return false;
            }
            // The receive thread checks the open frames itself, between its batches: the nudges may be rare.
            if (answer && outLength >= 4) {
                FilterPut32(answer, kNudgeMs);
                returned = 4;
            }
            return true;
        }
        case FILTER_IOCTL_RESEND_INTERVAL: {
            if (!need(4, 0))
                return false;
            const std::shared_ptr<RingCamera> camera = cameraAt(0, true);
            if (!camera)
                return false;
            // The receive thread reads the interval under Assembly, so it can be changed while the
            // stream runs.
            std::lock_guard<std::mutex> lock(camera->Assembly);
            camera->Grab.ResendInterval = get16(record + 2);
            return true;
        }
        case FILTER_IOCTL_OUT_OF_ORDER:
        case FILTER_IOCTL_TRIGGER_SELECTOR:
        case FILTER_IOCTL_FRAME_PERIOD:
        case FILTER_IOCTL_EXPOSURE_TIME:
        case FILTER_IOCTL_PACKET_DELAY:
        case FILTER_IOCTL_SCAN_TYPE:
        case IOCTL_CMD_SETSHOWLOGLEVEL:
        case FILTER_IOCTL_LOSS_SIMULATION:
        case FILTER_IOCTL_REV_SP_DATA:
            // Values a kernel driver needs for its own timing and logs; the ring works without them.
            return true;
        default:
            error = FILTER_ERROR_INVALID_FUNCTION;
            return false;
        }
    }

    // Waits for one frame. The buffer serves both ways: byte 0 brings the camera's index from 0,
    // and the frame or slot number then overwrites it. A length of exactly 2 asks for the slot
    // number; a greater length asks for a copy and must hold the full payload size.
    bool Read(intptr_t handle, void* buffer, uint32_t length, uint32_t& returned, uint32_t& error) override
    {
        returned = 0;
        error = 0;
        const std::shared_ptr<Session> session = find(handle);
        if (!session) {
            error = FILTER_ERROR_INVALID_HANDLE;
            return false;
        }
        auto* bytes = static_cast<uint8_t*>(buffer);
        // An index of 255 wraps to number 0, which the session's lookup refuses.
        const std::shared_ptr<RingCamera> camera =
            bytes && length >= 2 ? session->camera(static_cast<uint8_t>(bytes[0] + 1), false) : nullptr;
        if (!camera) {
            error = FILTER_ERROR_INVALID_PARAMETER;
            return false;
        }
        grab_parameter& grab = camera->Grab;
        const bool bySlot = length == 2;
        uint32_t timeout;
        {
            std::lock_guard<std::mutex> lock(camera->State);
            if (!camera->Running) {
                error = FILTER_ERROR_NOT_READY;
                return false;
            }
            if (!bySlot && length < grab.PayloadSize) {
                error = FILTER_ERROR_INSUFFICIENT_BUFFER;
                return false;
            }
            timeout = camera->ImageTimeout;
        }
        // Fixed once before the loop, so that going round again does not lengthen the total wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
        for (;;) {
            {
                // State is not held during the wait, or a stop could not get in to end it.
                std::unique_lock<std::mutex> wait(grab.DeliverEventLock);
                grab.DeliverEvent.wait_until(wait, deadline, [&] {
                    return ImageListCount(grab.DeliverList) > 0 || !grab.RingReady || camera->Stopping;
                });
            }
            std::lock_guard<std::mutex> lock(camera->State);
            // Another pull may have taken the frame, or a stop may have run, between the wait and
            // this lock. So the pop decides, not the wait's result: with nothing popped, a running
            // camera goes on waiting until the deadline.
            image_buffer* e = camera->Running ? ImageListPopFront(grab.DeliverList) : nullptr;
            if (!e) {
                if (camera->Running && std::chrono::steady_clock::now() < deadline)
                    continue;
                error = FILTER_ERROR_SEM_TIMEOUT; // no frame in time, or the stream stopped
                return false;
            }
            handOut(*camera, *e, bytes, bySlot, returned);
            return true;
        }
    }

    bool FileVersion(uint16_t&, uint16_t&, uint16_t&, uint16_t&) override
    {
        return false; // no driver file: the version-bound requests are not sent
    }

private:
    std::shared_ptr<Session> find(intptr_t handle)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_sessions.find(handle);
        return it == m_sessions.end() ? nullptr : it->second;
    }

    static bool bind(Session& session, const uint8_t* record, uint8_t* answer, uint32_t outLength, uint32_t& returned,
                     uint32_t& error)
    {
        const uint32_t mode = FilterGet32(record + 516);
        // Mode 2 asks for the state and gets a single byte, mode 1 binds by name, and other values
        // unbind. The last two answer with a 4-byte result, hence the second length check.
        if (mode == 2) {
            answer[0] = FILTER_STATE_READY;
            returned = 1;
            return true;
        }
        if (outLength < 4) {
            error = FILTER_ERROR_INVALID_PARAMETER;
            return false;
        }
        uint32_t result = 0;
        std::lock_guard<std::mutex> lock(session.Lock);
        if (mode == 1) {
            std::string name;
            const unsigned index = bindingName(record, name) ? ::if_nametoindex(name.c_str()) : 0;
            // An unknown adapter is reported in the answer's result word while the request itself
            // succeeds, and the earlier binding stays.
            if (index == 0)
                result = FILTER_ERROR_FILE_NOT_FOUND;
            else
                session.Ifindex = static_cast<int>(index);
        } else {
            session.Ifindex = 0;
        }
        FilterPut32(answer, result);
        returned = 4;
        return true;
    }

    // Holds State throughout, so no pull or stop sees a half-built stream. Buffers come first,
    // then receiver and sink, then the thread that uses them all; a failure on the way releases
    // what was built.
    bool start(Session& session, RingCamera& camera, const uint8_t* record, uint32_t& error)
    {
        std::lock_guard<std::mutex> lock(camera.State);
        if (camera.Running) {
            error = FILTER_ERROR_BUSY;
            return false;
        }
        grab_parameter& grab = camera.Grab;
        const uint8_t number = record[36];
        uint32_t cameraIp;
        std::memcpy(&cameraIp, record + 8, 4);
        uint32_t destination;
        // Addresses are copied unswapped, as interfaceOf compares them with s_addr in network byte
        // order.
        std::memcpy(&destination, record + 20, 4);
        const uint16_t streamPort = get16(record + 12);
        const uint32_t payload = FilterGet32(record + 24);
        const uint16_t packetPayload = get16(record + 28);
        if (cameraIp == 0 || streamPort == 0 || payload == 0 || packetPayload == 0) {
            error = FILTER_ERROR_INVALID_PARAMETER;
            return false;
        }
        // The stream's block id form, or none yet with the one the packet payload was counted for.
        const bool idFormSaid = record[45] != GVSP_ID_UNDECIDED;
        // When byte 45 leaves the form undecided, byte 46 picks the one to begin with, and
        // idFormSaid = false tells the stream record that it is not settled.
        const bool extendedIds = (idFormSaid ? record[45] : record[46]) == GVSP_ID_EXTENDED;
        {
            std::lock_guard<std::mutex> assembly(camera.Assembly);
            GvspInitStreamRecord(grab, payload, packetPayload, FilterGet32(record + 0), FilterGet32(record + 4),
                                 FilterGet32(record + 16), record[44] != 0, extendedIds, idFormSaid);
            grab.ResendEnabled = record[30] != 0 ? 1 : 0;
            grab.PacketResendCountMax = FilterGet32(record + 32);
            // With announced buffers each slot needs one: 8 slots with 6 buffers are refused. With
            // none announced the check does not apply. Nothing has been built yet, so there is
            // nothing to free.
            if (!grab.AnnouncedBuffers.empty() && grab.RingSlotCount > grab.AnnouncedBuffers.size()) {
                error = FILTER_ERROR_INVALID_PARAMETER;
                return false;
            }
            if (!InitImageBuffer(grab) || !gev_init_extra_buffers(grab)) {
                // Either build may have failed, so both frees run, even if the extra buffers were
                // not reached.
                FreeImageBuffer(grab);
                gev_free_extra_buffers(grab);
                error = FILTER_ERROR_NOT_ENOUGH_MEMORY;
                return false;
            }
        }
        PacketRingSetup setup;
        {
            // Session.Lock is taken here with State held, so State must not be taken by code that
            // holds Session.Lock.
            std::lock_guard<std::mutex> sessionLock(session.Lock);
            setup.ifindex = session.Ifindex;
        }
        if (setup.ifindex == 0)
            setup.ifindex = interfaceOf(destination);
        setup.cameraIp = cameraIp;
        setup.streamPort = streamPort;
        // A packet payload of 1464 gives datagrams of up to 1500 bytes. With 100 packets per
        // frame, the frame size below is 102 * 1500 = 153000 bytes.
        setup.maxDatagram = packetPayload + kGvspHeaderRoom;
        setup.frameBytes = static_cast<uint64_t>(grab.PacketsPerFrame + 2) * setup.maxDatagram;
        int failure = 0;
        camera.Receiver = GvspOpenPacketRingReceiver(setup, failure);
        // A null sink does not fail the start.
        camera.Resend = m_resend(number, grab);
        // Running is still false at this point, so stop would skip the clean-up and it has to
        // happen here. It returns false so that a failing step can return it directly.
        auto undo = [&](uint32_t code) {
            camera.Receiver.reset();
            camera.Resend.reset();
            std::lock_guard<std::mutex> assembly(camera.Assembly);
            FreeImageBuffer(grab);
            gev_free_extra_buffers(grab);
            error = code;
            return false;
        };
        if (!camera.Receiver)
            return undo(failure == EPERM || failure == EACCES ? FILTER_ERROR_ACCESS_DENIED
                        : failure == ENOMEM                   ? FILTER_ERROR_NOT_ENOUGH_MEMORY
                                                              : FILTER_ERROR_GEN_FAILURE);
        {
            std::lock_guard<std::mutex> assembly(camera.Assembly);
            // Set before the thread starts, so the first batch can already ask for missing
            // packets.
            grab.Resend = camera.Resend.get();
        }
        camera.CameraIp = cameraIp;
        const uint32_t timeout = FilterGet32(record + 40);
        camera.ImageTimeout = timeout ? timeout : kDefaultTimeoutMs;
        camera.LastInfo = image_info{};
        // An earlier stop leaves this true, and a thread started before it is cleared would leave
        // its loop at once.
        camera.Stopping = false;
        try {
            camera.Thread = std::thread(&RingCamera::receiveLoop, &camera);
        } catch (const std::system_error&) {
            // std::thread throws when the system cannot give another thread.
            return undo(FILTER_ERROR_NOT_ENOUGH_MEMORY);
        }
        camera.Running = true;
        return true;
    }

    static bool queue(RingCamera& camera, uint16_t slot, uint32_t& error)
    {
        std::lock_guard<std::mutex> lock(camera.State);
        grab_parameter& grab = camera.Grab;
        if (!camera.Running) {
            error = FILTER_ERROR_NOT_READY;
            return false;
        }
        // The range is tested before the slot is read. A slot must be handed out to be queued: a
        // second queueing finds it free and is refused, which keeps it from entering the free list
        // twice.
        if (slot >= grab.SlotsBuilt || grab.Slots[slot].Where != SLOT_HANDED_OUT) {
            error = FILTER_ERROR_INVALID_PARAMETER;
            return false;
        }
        image_buffer& e = grab.Slots[slot];
        e.Where = SLOT_FREE;
        ImageListPushBack(grab.FreeList, &e);
        return true;
    }

    // A delivered frame leaves the ring: by slot (it stays handed out until queued) or as a copy (its slot is free
    // again at once). The caller holds State.
    static void handOut(RingCamera& camera, image_buffer& e, uint8_t* buffer, bool bySlot, uint32_t& returned)
    {
        grab_parameter& grab = camera.Grab;
        if (bySlot) {
            // The lines the trailer counted (the copy below cuts and zero-fills by them itself).
            if (e.info.SizeY != e.TrailerSizeY)
                e.info.SizeY = e.TrailerSizeY;
            FilterPut16(buffer, e.SlotIndex);
            e.Where = SLOT_HANDED_OUT;
            returned = 2;
        } else {
            e.Where = SLOT_HANDED_OUT;
            returned = GvspCopyFrame(e, grab.PayloadSize, buffer, 0);
        }
        // The frame's state rides in the information's reserved word: a frame may lack its leader or trailer with
        // no data packet missing.
        camera.LastInfo = e.info;
        // 2 marks a damaged frame and 0 a whole one: status 0 with 3 packets missing gives 2, and
        // so does a nonzero status with none missing.
        camera.LastInfo.reserved = e.status != 0 || e.info.MissingPackets != 0 ? 2 : 0;
        // Freed last, after the pixels and the information were taken, because a slot on the free
        // list may be filled with a new frame.
        if (!bySlot) {
            e.Where = SLOT_FREE;
            ImageListPushBack(grab.FreeList, &e);
        }
    }

    PacketRingResendSinkMaker m_resend;
    // Guards the handle counter and the session map; it is not held while a request runs.
    std::mutex m_lock;
    intptr_t m_lastHandle = 0;
    std::map<intptr_t, std::shared_ptr<Session>> m_sessions;
};

} // namespace

// An empty `resend` selects the sink on the camera's control socket; a caller can pass a maker of
// its own to send the requests another way.
std::shared_ptr<FilterDriverBackend> GEVMakePacketRingDriver(PacketRingResendSinkMaker resend)
{
    return std::make_shared<PacketRingDriver>(std::move(resend));
}
