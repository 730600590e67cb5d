/*
 * Keeps the ring of image slots and moves them between a free list and a deliver list. Completed
 * frames enter through GEVDeliverFrame; a getter then either hands the slot itself to the
 * consumer, who returns it with GEVQueueRingBuffer, or copies the frame out and frees the slot at
 * once. The `Where` field of a slot records its place, and the camera's AcquisitionLock guards the
 * calls that use the ring, except while a getter waits for a frame. When the packet filter path is
 * active, these calls go to the driver instead of the slots built here. InitImageBuffer must have
 * succeeded before frames can be fetched on the socket path.
 */
#include "gev/image_ring.h"

#include "gev/filter_driver.h"
#include "gev/filter_func.h"
#include "gev/gev_logger.h"
#include "gev/gev_trace.h"
#include "gev/gvsp_packet.h"

#include "qelplatform/DebugOutput.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

// The link lives in the entry itself, so an entry may be in one list at a time and must have left
// its old list before it is pushed.
void ImageListPushBack(ImageList& list, image_buffer* entry)
{
    std::lock_guard<std::mutex> lock(list.Lock);
    entry->next = nullptr;
    if (list.Tail)
        list.Tail->next = entry;
    else
        list.Head = entry;
    list.Tail = entry;
    ++list.Count;
}

// The entry becomes the next one popped, ahead of those already waiting.
void ImageListPushFront(ImageList& list, image_buffer* entry)
{
    std::lock_guard<std::mutex> lock(list.Lock);
    entry->next = list.Head;
    list.Head = entry;
    if (!list.Tail)
        list.Tail = entry;
    ++list.Count;
}

image_buffer* ImageListPopFront(ImageList& list)
{
    std::lock_guard<std::mutex> lock(list.Lock);
    image_buffer* entry = list.Head;
    if (!entry)
        return nullptr;
    list.Head = entry->next;
    // Without this the next push at the back would link to an entry that has left the list, and
    // the new one could not be reached from Head.
    if (!list.Head)
        list.Tail = nullptr;
    entry->next = nullptr;
    --list.Count;
    return entry;
}

// The count can change as soon as the lock is released, so a caller must still be ready for a null
// from ImageListPopFront.
uint32_t ImageListCount(ImageList& list)
{
    std::lock_guard<std::mutex> lock(list.Lock);
    return list.Count;
}

// Drops the links but frees nothing: the entries belong to the grab's slot array.
void ImageListClear(ImageList& list)
{
    std::lock_guard<std::mutex> lock(list.Lock);
    list.Head = list.Tail = nullptr;
    list.Count = 0;
}

bool InitImageBuffer(grab_parameter& grab)
{
    // The old ring goes first, so any failure below leaves the camera without a ring rather than
    // with the old one.
    FreeImageBuffer(grab);
    const uint16_t slots = grab.RingSlotCount;
    if (slots == 0)
        return false;
    const bool announced = !grab.AnnouncedBuffers.empty();
    // Slot i writes into announced buffer i: a ring larger than the announced list would write to nowhere.
    if (announced && slots > grab.AnnouncedBuffers.size())
        return false;
    // Two entries more than data packets, for the leader and the trailer: 100 packets give 102
    // entries, and those of slot 2 start at index 204.
    const size_t perFrame = static_cast<size_t>(grab.PacketsPerFrame) + 2;
    const uint32_t packetPayload = grab.PacketPayload;
    // Size of the last data packet: 10000 bytes in packets of 1464 make six full ones (8784) and a
    // last one of 1216. A remainder of 0 means that the last packet is full too. The test avoids a
    // division by zero.
    const uint32_t remainder = packetPayload ? grab.PayloadSize % packetPayload : 0;
    try {
        grab.Slots.reset(new image_buffer[slots]);
        if (!announced)
            grab.SlotMemory.assign(static_cast<size_t>(slots) * grab.PayloadSize, 0);
        grab.StateMemory.assign(slots * perFrame, PACKET_MISSING);
        grab.TimeMemory.assign(slots * perFrame, 0);
    } catch (const std::bad_alloc&) {
        // Gives back whatever was allocated before the failure.
        FreeImageBuffer(grab);
        return false;
    }
    grab.UsesAnnouncedBuffers = announced ? 1 : 0;
    for (uint16_t i = 0; i < slots; ++i) {
        image_buffer& e = grab.Slots[i];
        e.SlotIndex = i;
        e.PacketPayload = packetPayload;
        e.LastPacketPayload = remainder ? remainder : packetPayload;
        // An announced buffer must hold at least PayloadSize bytes, because a copy may read that
        // many from it. Own memory is split into pieces of exactly that size.
        e.data = announced ? reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(grab.AnnouncedBuffers[i]))
                           : grab.SlotMemory.data() + static_cast<size_t>(i) * grab.PayloadSize;
        // These pointers reach into the shared vectors, which must not be resized while the slots
        // exist.
        e.PacketStates = grab.StateMemory.data() + i * perFrame;
        e.RequestTimes = grab.TimeMemory.data() + i * perFrame;
        e.LastDataId = grab.PacketsPerFrame;
        e.Where = SLOT_FREE;
        ImageListPushBack(grab.FreeList, &e);
    }
    grab.SlotsBuilt = slots;
    // Set last, because the getters and GEVQueueRingBuffer take it as the sign that slots and
    // lists can be used.
    grab.RingReady = 1;
    return true;
}

void FreeImageBuffer(grab_parameter& grab)
{
    {
        // Clearing the flag under the event's lock keeps a getter from testing it just before the
        // change and then sleeping through the notification. All waiting getters are woken, since
        // none of them will get a frame from this ring.
        std::lock_guard<std::mutex> lock(grab.DeliverEventLock);
        grab.RingReady = 0;
    }
    grab.DeliverEvent.notify_all();
    // The lists point into the slot array, so they are emptied before it is freed. The announced
    // addresses are kept, and a later InitImageBuffer can build on them again.
    ImageListClear(grab.FreeList);
    ImageListClear(grab.DeliverList);
    grab.Slots.reset();
    grab.SlotsBuilt = 0;
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<uint8_t>().swap(grab.SlotMemory);
    std::vector<uint8_t>().swap(grab.StateMemory);
    std::vector<int64_t>().swap(grab.TimeMemory);
    grab.UsesAnnouncedBuffers = 0;
}

void GEVDeliverFrame(grab_parameter& grab, image_buffer* entry)
{
    // Set before the push: once listed, the entry can be popped by a getter, whose own change of
    // this field would then be overwritten.
    entry->Where = SLOT_DELIVERED;
    ImageListPushBack(grab.DeliverList, entry);
    // Taking the event's lock orders the push before a getter's check of the list, so no wake-up is lost.
    {
        std::lock_guard<std::mutex> lock(grab.DeliverEventLock);
    }
    grab.DeliverEvent.notify_one();
}

// A line of the socket path's getter, which does the copy.
#define COPY_LOG(...) GEVLog(log, GEV_LOG_DEBUG, "get_image", __FILE__, __LINE__, __VA_ARGS__)

// Returns `payloadSize` in every case, even when fewer bytes were copied. A height mismatch is
// corrected in the slot's info, so a caller must take its copy of the info after this call.
uint32_t GvspCopyFrame(image_buffer& e, uint32_t payloadSize, uint8_t* out, uint8_t debugMask, LoggerWrapper* log)
{
    const uint64_t cap = payloadSize;
    const uint8_t* src = e.data;
    // Without a target or a size nothing is written; without a source the target is filled with
    // zeros.
    if (!out || cap == 0)
        return payloadSize;
    if (!src) {
        std::memset(out, 0, cap);
        return payloadSize;
    }
    image_info& info = e.info;
    const uint64_t bpp = GvspBytesPerPixel(info.PixelFormat);
    if (info.PaddingX != 0 && info.SizeX != 0xFFFFFFFFu) {
        // Lines without their padding; a line that would read or write beyond the payload is left out.
        const uint64_t line = bpp * info.SizeX;
        // With 1 byte per pixel, SizeX 100 and PaddingX 4, the stride is 104: row 2 is read from
        // byte 208 and written to byte 200.
        const uint64_t stride = line + info.PaddingX;
        for (uint64_t row = 0; row < info.SizeY; ++row) {
            const uint64_t from = row * stride;
            const uint64_t to = row * line;
            // In that example row 2 ends at 308, so a payload of 300 bytes drops it. Later rows
            // lie further out, hence the break; the target beyond the last copied row keeps its
            // old content.
            if (from + line > cap || to + line > cap) {
                if (debugMask & 0x01)
                    COPY_LOG("Wrong value of Padding X: %u", info.PaddingX);
                break;
            }
            std::memcpy(out + to, src + from, line);
        }
    } else if (info.SizeX == 0xFFFFFFFFu) {
        // At this width SizeY is taken as a number of bytes instead of lines, limited to the
        // payload.
        std::memcpy(out, src, std::min<uint64_t>(info.SizeY, cap));
    } else if (info.SizeY == e.TrailerSizeY) {
        std::memcpy(out, src, cap);
        COPY_LOG("Copied: %u bytes, no adjustment needed", payloadSize);
    } else {
        info.SizeY = e.TrailerSizeY;
        // The lines the trailer reports decide how much is copied: 640 pixels of 1 byte and 400
        // lines plan 256000 bytes, and in a payload of 307200 the other 51200 are zeroed, so no
        // remains of an earlier frame show.
        const uint64_t planned = bpp * info.SizeX * e.TrailerSizeY;
        COPY_LOG("header/trailer (%u) size mismatch. Adjusted size to %llu", e.TrailerSizeY,
                 static_cast<unsigned long long>(planned));
        if (planned > cap)
            COPY_LOG("planned size was beyond buffer size %u", payloadSize);
        const uint64_t n = std::min<uint64_t>(planned, cap);
        std::memcpy(out, src, n);
        std::memset(out + n, 0, cap - n);
        COPY_LOG("Copied: %llu bytes, now image header", static_cast<unsigned long long>(n));
    }
    return payloadSize;
}

#undef COPY_LOG

namespace {

// The driver's ring requests share one 24-byte record: the camera number at byte 0, a buffer address at 8, a slot
// index at 16.
bool driverRingRequest(const cancam_param& cam, uint8_t camera, uint32_t code, uint64_t address = 0, uint16_t slot = 0)
{
    uint8_t record[24] = {};
    record[0] = camera;
    FilterPut64(record + 8, address);
    FilterPut16(record + 16, slot);
    return GEVDriverRequest(cam, code, record, sizeof record, nullptr, 0);
}

// Waits for a delivered frame without holding the acquisition lock, so that queueing and stop never wait for a
// getter's timeout. Returns with the lock held again; false when the ring went away meanwhile.
bool waitForDelivery(grab_parameter& grab, std::unique_lock<std::mutex>& acquisition, uint32_t timeoutMs)
{
    // A frame that already waits is taken without giving up the acquisition lock.
    if (ImageListCount(grab.DeliverList) > 0)
        return true;
    acquisition.unlock();
    {
        std::unique_lock<std::mutex> lock(grab.DeliverEventLock);
        grab.DeliverEvent.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return ImageListCount(grab.DeliverList) > 0 || !grab.RingReady; });
    }
    acquisition.lock();
    // True after a timeout as well, so the caller must check the pop for null. Another getter may
    // have taken the frame while the lock was free, and the ring may have been rebuilt, so slot
    // pointers from before the wait must not be used.
    return grab.RingReady != 0;
}

GEV_STATUS frameResult(image_buffer& e)
{
    // A frame with 3 missing packets and status 0 gets status 2. GEVGetImageRingBuffer tests that
    // status afterwards, so this has to run first.
    if (e.info.MissingPackets != 0 || e.status != 0) {
        e.status = 2;
        return GEV_STATUS_IMAGE_INCOMPLETE;
    }
    return GEV_STATUS_SUCCESS;
}

} // namespace

GEV_STATUS GEVSetBufferCount(uint8_t camera, uint16_t count)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    // Camera numbers start at 1 and the table at index 0: camera 1 uses entry 0.
    grab_parameter& grab = grab_table[camera - 1];
    std::lock_guard<std::mutex> lock(cam->AcquisitionLock);
    // Changes the number but not a ring that is already built; the next InitImageBuffer picks it
    // up.
    grab.RingSlotCount = count;
    if (GEVFilterPathActive(*cam)) {
        uint8_t record[4] = {camera, 0, 0, 0};
        FilterPut16(record + 2, count);
        if (!GEVDriverRequest(*cam, FILTER_IOCTL_SLOT_COUNT, record, sizeof record, nullptr, 0))
            return GEV_STATUS_DRIVER_READ_ERROR;
    }
    // A count of 0 makes GEVGetImageRingBuffer put incomplete frames straight back on the free
    // list.
    grab.BufferCountZero = count == 0 ? 1 : 0;
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS GEVGetBufferCount(uint8_t camera, uint16_t* count)
{
    if (!GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (!count)
        return GEV_STATUS_INVALID_PARAMETER;
    *count = grab_table[camera - 1].RingSlotCount;
    return GEV_STATUS_SUCCESS;
}

// The second parameter is ignored: buffers are numbered in the order of the calls, the first
// becoming slot 0.
GEV_STATUS GEVSetRingBuffer(uint8_t camera, uint16_t, uint64_t address)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    grab_parameter& grab = grab_table[camera - 1];
    std::lock_guard<std::mutex> lock(cam->AcquisitionLock);
    if (GEVFilterPathActive(*cam)) {
        if (!driverRingRequest(*cam, camera, IOCTL_CMD_SET_RING_BUFFER, address)) {
            qelplatform::OutputDebugString("IOCTL_CMD_SET_RING_BUFFER return GEV_STATUS_DRIVER_READ_ERROR\n");
            return GEV_STATUS_DRIVER_READ_ERROR;
        }
    }
    // The slot count has 16 bits: a 65536th buffer would turn it into 0.
    if (grab.AnnouncedBuffers.size() >= 0xFFFF)
        return GEV_STATUS_INVALID_PARAMETER;
    try {
        grab.AnnouncedBuffers.push_back(address);
    } catch (const std::bad_alloc&) {
        return GEV_STATUS_CANNOT_ALLOC_MEMORY;
    }
    grab.RingSlotCount = static_cast<uint16_t>(grab.AnnouncedBuffers.size());
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS GEVReleaseRingBuffer(uint8_t camera)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    grab_parameter& grab = grab_table[camera - 1];
    std::lock_guard<std::mutex> lock(cam->AcquisitionLock);
    if (GEVFilterPathActive(*cam)) {
        if (!driverRingRequest(*cam, camera, FILTER_IOCTL_RELEASE_RING))
            return GEV_STATUS_DRIVER_READ_ERROR;
    } else if (grab.RingReady && grab.UsesAnnouncedBuffers) {
        // The running ring still writes into these buffers; the consumer must stop acquisition first.
        GEV_CAMLOG(*cam, GEV_LOG_ERROR, "announced buffers are in use by a running acquisition");
        return GEV_STATUS_BUSY;
    }
    // After this a new ring uses memory of its own. RingSlotCount keeps its value.
    std::vector<uint64_t>().swap(grab.AnnouncedBuffers);
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS GEVQueueRingBuffer(uint8_t camera, uint16_t slot)
{
    qelplatform::debugOutputF("GEVQueueRingBuffer slot:%u", slot);
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    grab_parameter& grab = grab_table[camera - 1];
    std::lock_guard<std::mutex> lock(cam->AcquisitionLock);
    if (GEVFilterPathActive(*cam)) {
        if (!driverRingRequest(*cam, camera, FILTER_IOCTL_QUEUE_SLOT, 0, slot))
            return GEV_STATUS_DRIVER_READ_ERROR;
        return GEV_STATUS_SUCCESS;
    }
    // Checked before the index, as there are no slots to look at without a ring.
    if (!grab.RingReady)
        return GEV_STATUS_RING_NOT_READY;
    if (slot >= grab.SlotsBuilt) {
        GEV_CAMLOG(*cam, GEV_LOG_ERROR, "slot %u is not in the ring of %u slots", slot, grab.SlotsBuilt);
        return GEV_STATUS_INVALID_PARAMETER;
    }
    image_buffer& e = grab.Slots[slot];
    if (e.Where != SLOT_HANDED_OUT) {
        // The getter may already have freed this slot because its frame was incomplete. The
        // consumer's matching call then succeeds once without a second push: for such a slot 3 the
        // first call clears the mark and returns success, and a repeated one is refused. Pushing
        // it again would corrupt the list.
        bool early = true;
        if (e.ReturnedEarly.compare_exchange_strong(early, false))
            return GEV_STATUS_SUCCESS;
        GEV_CAMLOG(*cam, GEV_LOG_ERROR, "slot %u is not handed out (queued twice?)", slot);
        return GEV_STATUS_INVALID_PARAMETER;
    }
    // The field changes before the push, since a listed slot may be taken at once.
    e.Where = SLOT_FREE;
    ImageListPushBack(grab.FreeList, &e);
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS GEVGetImageRingBuffer(uint8_t camera, image_info* info, uint16_t* slot)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    grab_parameter& grab = grab_table[camera - 1];
    std::unique_lock<std::mutex> lock(cam->AcquisitionLock);
    if (GEVFilterPathActive(*cam))
        return GEVDriverGetImageRing(camera, *cam, grab, info, slot, lock);
    if (!grab.RingReady)
        return GEV_STATUS_RING_NOT_READY;
    const uint32_t timeout = cam->ImageTimeout;
    GEV_CAMLOG(*cam, GEV_LOG_DEBUG, "GEVGetImageRingBuffer->Begin cam_nr:%d sc_image_timeout:%d", camera,
               static_cast<int>(timeout));
    if (!waitForDelivery(grab, lock, timeout))
        return GEV_STATUS_RING_NOT_READY;
    // Null here means that the wait timed out, or that another getter was faster.
    image_buffer* e = ImageListPopFront(grab.DeliverList);
    if (!e) {
        qelplatform::debugOutputF("[WARNING] -time out while waiting for a new image (%d, err=%x)\n", camera,
                                  GEV_STATUS_TIMEOUT);
        return GEV_STATUS_TIMEOUT;
    }
    // The height becomes the number of lines the trailer reported, before the info is copied out.
    if (e->info.SizeY != e->TrailerSizeY)
        e->info.SizeY = e->TrailerSizeY;
    const GEV_STATUS status = frameResult(*e);
    if (info)
        *info = e->info;
    if (slot)
        *slot = e->SlotIndex;
    // Copied while the slot is still out of the free list; afterwards a new frame may overwrite
    // its info.
    grab.LastImageInfo = e->info;
    // The caller still receives the info and slot index of the incomplete frame, but the slot goes
    // to the front of the free list to be filled next. The mark set here lets a later
    // GEVQueueRingBuffer for it succeed.
    if (grab.BufferCountZero && e->status != 0) {
        e->ReturnedEarly = true;
        e->Where = SLOT_FREE;
        ImageListPushFront(grab.FreeList, e);
    } else {
        e->Where = SLOT_HANDED_OUT;
    }
    GEV_CAMLOG(*cam, GEV_LOG_DEBUG, "GEVGetImageRingBuffer->End return:0x%x", status);
    return status;
}

GEV_STATUS get_image(uint8_t camera, image_info* info, void* buffer, uint32_t* size)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    grab_parameter& grab = grab_table[camera - 1];
    std::unique_lock<std::mutex> lock(cam->AcquisitionLock);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // A null buffer selects the internal image, which must already hold a full payload; it is not
    // enlarged here.
    if (!out) {
        if (grab.InternalImage.size() < grab.PayloadSize)
            return GEV_STATUS_CANNOT_ALLOC_MEMORY;
        out = grab.InternalImage.data();
    }
    if (GEVFilterPathActive(*cam))
        return GEVDriverGetImageCopy(camera, *cam, grab, info, out, size, lock);
    if (!grab.RingReady)
        return GEV_STATUS_RING_NOT_READY;
    if (ImageListCount(grab.DeliverList) == 0)
        GEV_CAMLOG(*cam, GEV_LOG_DEBUG, "No images available in deliver list. Wait.KillGrab:%d",
                   static_cast<int>(cam->KillGrab.load()));
    if (!waitForDelivery(grab, lock, cam->ImageTimeout))
        return GEV_STATUS_RING_NOT_READY;
    image_buffer* e = ImageListPopFront(grab.DeliverList);
    if (!e) {
        GEV_CAMLOG(*cam, GEV_LOG_DEBUG, "Time out while dequeuing an image (%d)", camera);
        return GEV_STATUS_TIMEOUT;
    }
    // Marked as handed out while the copy runs, which happens under the acquisition lock: queueing
    // and other getters wait until it is done.
    e->Where = SLOT_HANDED_OUT;
    const uint32_t reported = GvspCopyFrame(*e, grab.PayloadSize, out, cam->DebugMask, cam->Logger.load());
    const GEV_STATUS status = frameResult(*e);
    // Taken after the copy, which may have corrected the height.
    if (info)
        *info = e->info;
    grab.LastImageInfo = e->info;
    if (size)
        *size = reported;
    // The data now lies in the caller's buffer, so the slot is free again and needs no
    // GEVQueueRingBuffer call.
    e->Where = SLOT_FREE;
    ImageListPushBack(grab.FreeList, e);
    GEV_CAMLOG(*cam, GEV_LOG_DEBUG, "End return:0x%x", status);
    return status;
}

GEV_STATUS GEVGetImageBuffer(uint8_t camera, image_info* info, void* buffer)
{
    // The null means that the size is not reported; otherwise the result is the same.
    return get_image(camera, info, buffer, nullptr);
}

GEV_STATUS get_image_header(uint8_t camera, image_info* info)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (!info)
        return GEV_STATUS_INVALID_PARAMETER;
    grab_parameter& grab = grab_table[camera - 1];
    std::lock_guard<std::mutex> lock(cam->AcquisitionLock);
    // On the socket path the answer is the info saved by the last getter call that returned a
    // frame; nothing is waited for or taken from the deliver list.
    if (GEVFilterPathActive(*cam))
        return GEVDriverImageHeader(camera, *cam, grab, info);
    *info = grab.LastImageInfo;
    return GEV_STATUS_SUCCESS;
}
