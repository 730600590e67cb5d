// Payload access of the flat camera API: attributes, pixels, chunk list, conversion and image files. A payload is
// read only while it is registered as handed out; any other pointer is refused unread.

#include "PayloadFrame.h"
#include "PayloadReaders.h"

#include "BridgeModule.h"
#include "Device.h"
#include "ImageExtent.h"
#include "PayloadRegistry.h"

#include <QelCamBase.h>
#include <imgconvert/QelCamImgConvert.h>

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>

using namespace qelsdk;
using namespace qelsdk::api;

namespace {

// The image description that ConvertImage reads: the width field of a payload attribute record and what follows.
struct ImageDescription {
    // The order and types must match the attribute record from nWidth on, because Convert copies
    // these bytes straight from the caller's pointer.
    uint64_t width;
    uint64_t height;
    uint64_t offsetX;
    uint64_t offsetY;
    uint64_t paddingX;
    uint64_t paddingY;
    uint32_t pixelFormat;
};
// Distances from nWidth are compared, not offsets from the record's start, since the caller passes
// the address of the width field.
static_assert(offsetof(_QEL_PAYLOAD_ATTRIBUTE_, nHeight) - offsetof(_QEL_PAYLOAD_ATTRIBUTE_, nWidth) ==
              offsetof(ImageDescription, height));
static_assert(offsetof(_QEL_PAYLOAD_ATTRIBUTE_, nPixelFormat) - offsetof(_QEL_PAYLOAD_ATTRIBUTE_, nWidth) ==
              offsetof(ImageDescription, pixelFormat));

// The fields both attribute records have, in the order the image is read.
template <typename Record> void FillFrameFields(Record& record, VYKGENICAM::IImage& image)
{
    // Neither argument is tested here: both callers check the reading and the record first. An
    // exception part way leaves the earlier fields already written.
    record.nFrameID = image.GetFrameId();
    record.bComplete = image.IsComplete();
    // The chunk list is a copy made for this question: the one allocation of a frame's attributes.
    record.bHasChunkData = !image.GetChunkList().empty();
    record.nPixelFormat = static_cast<uint32_t>(image.GetPixelFormat());
    record.nWidth = image.GetWidth();
    record.nHeight = image.GetHeight();
    record.nOffsetX = image.GetOffsetX();
    record.nOffsetY = image.GetOffsetY();
    record.nPaddingX = image.GetPaddingX();
    record.nPaddingY = image.GetPaddingY();
    record.nMissingPackets = image.GetMissingPackets();
    record.nResendRequests = image.GetResendRequests();
    record.nResentPackets = image.GetResendReceived();
}

// Shared body of both conversion calls; a null extra selects the plain converter. A caller first
// passes a null dst to learn the size, then calls again with a buffer: 640 by 480 pixels need
// 307200 bytes as Mono8 and 921600 as RGB8.
int32_t Convert(const char* function, const void* imageInfo, const void* src, uint32_t dstPixelFormat, void* dst,
                size_t* dstSize, uint8_t flag, const int32_t* extra)
{
    // The cast turns a negative extra into a huge number, so -1 is refused by the same comparison
    // as 3.
    if (!imageInfo || !src || !dstSize || (extra && static_cast<uint32_t>(*extra) > 2))
        return PayloadFailure(function, QelCam_ErrParameter);
    // Copied rather than cast, so the untyped pointer needs no particular alignment.
    ImageDescription image;
    std::memcpy(&image, imageInfo, sizeof image);
    ConversionPlan plan;
    // Planned before dst is looked at, so a size query refuses a bad format or an overflowing size
    // just as a real conversion does.
    if (const int32_t code = PlanConversion(image.width, image.height, image.pixelFormat, dstPixelFormat, plan))
        return PayloadFailure(function, code);
    if (!dst) {
        *dstSize = plan.bytes;
        return 0;
    }
    // Here *dstSize is the capacity of dst; it is only read, so a caller finds its own value
    // unchanged afterwards.
    if (*dstSize < plan.bytes)
        return PayloadFailure(function, QelCam_ErrTargetTooSmall);
    // Pixels inside a payload (the usual case: the address QelCam_Payload_GetImage gave) are read only as far as its
    // frame filled, whatever the description claims; the caller vouches for memory of its own.
    uint64_t available = UINT64_MAX;
    // The starting UINT64_MAX stands for no limit and is passed on unless the registry sets a
    // smaller one.
    PayloadRegistry::FilledBytesFrom(src, available);
    // Both branches get plan.target, not dstPixelFormat: a requested 0 has been resolved by then,
    // and the buffer was checked against that resolved format.
    const uint8_t converted =
        extra ? QelCam_Img_ConvertExWithin(image.pixelFormat, src, available, image.width, image.height, plan.target,
                                           dst, flag, *extra)
              : QelCam_Img_ConvertWithin(image.pixelFormat, src, available, image.width, image.height, plan.target, dst,
                                         flag);
    // The converter answers non-zero for success, the reverse of the status codes here.
    return converted ? 0 : PayloadFailure(function, QelCam_ErrConvertImage);
}

// The process's image-saving plug-in, loaded by the first call that finds it.
std::mutex g_saveBridgeMutex;
// Null until a load succeeds; after that it is neither changed nor freed, so a pointer once read
// stays valid.
std::atomic<BridgeModule*> g_saveBridge{nullptr};

// Double-checked loading: once the plug-in is there, callers take the first return without the
// mutex. A failed load is not remembered, so the next call tries again.
BridgeModule* SaveBridge()
{
    if (BridgeModule* bridge = g_saveBridge.load(std::memory_order_acquire))
        return bridge;
    std::lock_guard<std::mutex> lock(g_saveBridgeMutex);
    // A thread that waited for the mutex may find the work done; without this second look it would
    // load another copy. The mutex already orders the accesses, so relaxed is enough.
    if (BridgeModule* bridge = g_saveBridge.load(std::memory_order_relaxed))
        return bridge;
    auto bridge = std::make_unique<BridgeModule>("QelCamCVBridge");
    // On failure the unique_ptr destroys the module while the mutex is still held.
    if (!bridge->Load())
        return nullptr;
    // Kept for the rest of the process: other threads may be calling into it.
    g_saveBridge.store(bridge.release(), std::memory_order_release);
    return g_saveBridge.load(std::memory_order_relaxed);
}

} // namespace

extern "C" {

QEL_CAM_BASE_API int QelCamBase_Payload_GetAttribute(void* payload, _QEL_PAYLOAD_ATTRIBUTE_* attribute)
{
    static constexpr const char* kName = "QelCamBase_Payload_GetAttribute";
    return PayloadCall(kName, [&] {
        // A null attribute is turned into a null payload, so one test of the reading covers both
        // arguments. The reading lives until the lambda returns, spanning every access to the
        // image.
        const PayloadRegistry::Reading reading(attribute ? payload : nullptr);
        if (!reading)
            return PayloadFailure(kName, QelCam_ErrParameter);
        FillFrameFields(*attribute, *reading.Image());
        attribute->nTimestamp = reading.Image()->GetTimestamp();
        // A payload without an owner reports mode 0 and the call still succeeds.
        attribute->nPayloadMode = reading.Owner() ? static_cast<uint32_t>(reading.Owner()->GetPayloadMode()) : 0;
        return 0;
    });
}

QEL_CAM_BASE_API int QelCamBase_Payload_GetAttributeEx(void* payload, _QEL_PAYLOAD_ATTRIBUTE_EX_* attribute)
{
    // Created outside both PayloadCall blocks because the two steps must look at the same payload.
    const PayloadRegistry::Reading reading(payload);
    // The chunk values first, from the device's enabled chunks as they were when grabbing started.
    ChunkValues chunks;
    // The two steps are separate so that an exception is logged under the name of the step it came
    // from. When this one fails, the caller's record has not been touched.
    const int32_t built = PayloadCall("QelCamBase_Payload_GetAttributeEx", [&] {
        CDevice* device = reading.Owner();
        // A bad payload, a missing owner or inactive chunks just leave the values at 0; bad
        // arguments are reported by the second step, and so only once.
        if (reading && device && device->ChunkActive())
            chunks = ReadChunkValues(device->EnabledChunkNames(), ChunkRefs(*reading.Image()));
        return 0;
    });
    if (built)
        return built;
    static constexpr const char* kName = "CPayloadChunkDataInfo::GetAttributeEx";
    return PayloadCall(kName, [&] {
        if (!reading || !attribute)
            return PayloadFailure(kName, QelCam_ErrParameter);
        FillFrameFields(*attribute, *reading.Image());
        attribute->nReserved = 1;
        attribute->nChunkTimestamp = chunks.timestamp;
        attribute->nChunkCounter = chunks.counter;
        attribute->nChunkFrameCounter = chunks.frameCounter;
        attribute->fChunkExposure = chunks.exposure;
        attribute->fChunkGain = chunks.gain;
        return 0;
    });
}

QEL_CAM_BASE_API int QelCamBase_Payload_GetImage(void* payload, unsigned char** pixels)
{
    static constexpr const char* kName = "QelCamBase_Payload_GetImage";
    return PayloadCall(kName, [&] {
        const PayloadRegistry::Reading reading(pixels ? payload : nullptr);
        if (!reading)
            return PayloadFailure(kName, QelCam_ErrParameter);
        // A null base gives null pixels with result 0, and the offset is not added to a null
        // pointer.
        auto* base = static_cast<unsigned char*>(reading.Image()->GetBase());
        *pixels = base ? base + reading.Image()->GetImageOffset() : nullptr;
        return 0;
    });
}

// The size comes from the filled bytes, not from width times height, so a caller copying a partly
// received frame stops where its data does.
QEL_CAM_BASE_API int QelCamBase_Payload_GetImageSize(void* payload, uint64_t* size)
{
    static constexpr const char* kName = "QelCamBase_Payload_GetImageSize";
    return PayloadCall(kName, [&] {
        const PayloadRegistry::Reading reading(size ? payload : nullptr);
        if (!reading)
            return PayloadFailure(kName, QelCam_ErrParameter);
        *size = ImageBytesFilled(*reading.Image());
        return 0;
    });
}

// The line-profile camera's image is the payload's image.
QEL_CAM_BASE_API int QelCamBase_Payload_LP3D_GetImage(void* payload, unsigned char** pixels)
    __attribute__((alias("QelCamBase_Payload_GetImage")));

QEL_CAM_BASE_API int QelCamBase_Payload_GetChunkList(void* payload, _QEL_CHUNK_LIST_* list)
{
    static constexpr const char* kName = "QelCamBase_Payload_GetChunkList";
    return PayloadCall(kName, [&] {
        const PayloadRegistry::Reading reading(list ? payload : nullptr);
        if (!reading)
            return PayloadFailure(kName, QelCam_ErrParameter);
        // Cleared first because the count also serves as the write index; a payload without chunks
        // leaves it at 0.
        list->nChunkCount = 0;
        for (VYKGENICAM::IChunk* chunk : reading.Image()->GetChunkList()) {
            // Tested before the entry is taken, so the index never reaches past the array; further
            // chunks are dropped without an error.
            if (list->nChunkCount == QEL_CAM_MAX_CHUNKS)
                break;
            _QEL_CHUNK_ENTRY_& entry = list->stChunks[list->nChunkCount++];
            entry.nChunkID = chunk->GetId();
            entry.nChunkLength = chunk->GetLength();
            // Only the pointer is stored, no bytes are copied, so the caller must keep the payload
            // while using it.
            entry.pChunkData = static_cast<unsigned char*>(chunk->GetData());
        }
        return 0;
    });
}

QEL_CAM_BASE_API int QelCamBase_Payload_ConvertImage(const void* imageInfo, const void* src,
                                                     unsigned int dstPixelFormat, void* dst, size_t* dstSize,
                                                     uint8_t flag)
{
    static constexpr const char* kName = "QelCamBase_Payload_ConvertImage";
    return PayloadCall(kName,
                       [&] { return Convert(kName, imageInfo, src, dstPixelFormat, dst, dstSize, flag, nullptr); });
}

// The address of the parameter itself is handed down, which works because the conversion ends
// before this call returns.
QEL_CAM_BASE_API int QelCamBase_Payload_ConvertImageEx(const void* imageInfo, const void* src,
                                                       unsigned int dstPixelFormat, void* dst, size_t* dstSize,
                                                       uint8_t flag, int extra)
{
    static constexpr const char* kName = "QelCamBase_Payload_ConvertImageEx";
    return PayloadCall(kName,
                       [&] { return Convert(kName, imageInfo, src, dstPixelFormat, dst, dstSize, flag, &extra); });
}

QEL_CAM_BASE_API int QelCamBase_Payload_SaveImage(const void* data, int pixelFormat, const void* path, uint64_t width,
                                                  uint64_t height)
{
    static constexpr const char* kName = "QelCamBase_Payload_SaveImage";
    // No payload is looked up here: data may be any memory, and the caller answers for its size.
    return PayloadCall(kName, [&] {
        // The plug-in takes the sizes as 32-bit ints: larger ones would wrap into another image.
        if (!data || !path || width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
            return PayloadFailure(kName, QelCam_ErrParameter);
        BridgeModule* bridge = SaveBridge();
        // The cast gives this return the same type as the others, which the lambda's deduced
        // return type requires.
        if (!bridge)
            return static_cast<int32_t>(QelCam_ErrInitObject);
        // Height goes before width, the reverse of this function's own order; swapping them would
        // still compile.
        return bridge->SaveImage(data, static_cast<int32_t>(height), static_cast<int32_t>(width), pixelFormat, path);
    });
}

} // extern "C"
