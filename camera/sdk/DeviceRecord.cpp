// CDevice: video recording of grabbed payloads through the bridge plug-in.

#include "CallTrace.h"
#include "Device.h"
#include "ImageExtent.h"
#include "NameTables.h"
#include "PayloadRegistry.h"
#include "SdkLog.h"

#include <imgconvert/QelCamImgConvert.h>

#include <typeinfo>

using namespace VYKGENICAM;

namespace qelsdk {

namespace {

constexpr uint32_t kMono8 = 0x01080001;
constexpr uint32_t kRGB8 = 0x02180014;

// Bytes a frame of that PFNC format and size occupies; 0 when it does not fit 64 bits.
uint64_t FrameBytes(uint32_t pixelFormat, uint64_t width, uint64_t height)
{
    // Bits 16 to 23 of the format code hold the bits per pixel: for kRGB8, 0x02180014 >> 16 & 0xff
    // is 0x18, which is 24.
    const uint64_t bitsPerPixel = pixelFormat >> 16 & 0xff;
    // In 64 bits the product could wrap to a small number, which InputOneFrame would then accept
    // as fitting the received bytes.
    unsigned __int128 bits = static_cast<unsigned __int128>(width) * height * bitsPerPixel;
    // Rounds up to whole bytes: 3 pixels of 12 bits are 36 bits, and (36 + 7) / 8 gives 5 bytes.
    bits = (bits + 7) / 8;
    return bits > UINT64_MAX ? 0 : static_cast<uint64_t>(bits);
}

} // namespace

int32_t CDevice::LoadBridge(const char* name)
{
    if (m_bridge)
        return 0;
    auto bridge = std::make_shared<BridgeModule>(name);
    if (!bridge->Load())
        return QelCam_ErrInitObject;
    // Stored only after a successful Load, so a failed attempt leaves m_bridge empty and the next
    // StartRecord tries again.
    m_bridge = std::move(bridge);
    return 0;
}

int32_t CDevice::StartRecord(const _QEL_RECORD_PARAM_* record)
{
    // The negated comparison also refuses a NaN frame rate, which a plain fFrameRate <= 0 test
    // would let through.
    if (!record || record->nParam2 == 0 || !(record->fFrameRate > 0) || record->nWidth == 0 || record->nHeight == 0 ||
        record->nPixelFormat == 0 || record->nParam1 == 0 || !record->pFilePath)
        return QelCam_ErrParameter;
    if (const int32_t code = LoadBridge("QelCamCVBridge"))
        return code;
    // The recorder outlives a failed Open: a later start reuses it, and StopRecord is what
    // releases it.
    if (!m_recorder)
        m_recorder = m_bridge->CreateVideoRecorder();
    if (!m_recorder)
        return Refuse("CDevice::StartRecord", QelCam_ErrUnknown, "No recorder");
    const bool colour = !IsMonoPixelFormat(record->nPixelFormat);
    return m_recorder->Open(record->pFilePath, record->nWidth, record->nHeight, record->fFrameRate, record->nParam1,
                            colour)
               ? 0
               : QelCam_ErrUnknown;
}

int32_t CDevice::InputOneFrame(void* payload)
{
    // The payload stays registered (and alive) while it is read here.
    const PayloadRegistry::Reading reading(payload);
    if (!reading) {
        CallTrace trace(TraceError, "CDevice::InputOneFrame", MakeLogPrefix("Payload"));
        trace.Log("");
        trace.SetResult(QelCam_ErrParameter);
        return QelCam_ErrParameter;
    }
    if (!m_recorder)
        return QelCam_ErrInitObject;
    // Exceptions from the image accessors or the buffer allocation end here as a status code, so
    // the caller of this method sees an error result instead.
    try {
        IImage* image = reading.Image();
        const uint64_t width = image->GetWidth();
        const uint64_t height = image->GetHeight();
        const uint32_t format = static_cast<uint32_t>(image->GetPixelFormat());
        const uint64_t offset = image->GetImageOffset();
        // Width, height and format come from the camera: a frame they describe as larger than the bytes the
        // frame brought is not read.
        const uint64_t received = ImageBytesFilled(*image);
        const uint64_t needed = FrameBytes(format, width, height);
        // FrameBytes returns 0 for a size beyond 64 bits, and 0 would pass the comparison with
        // received, so it needs its own test.
        if (!image->GetBase() || width == 0 || height == 0 || needed == 0 || needed > received)
            return QelCam_ErrConvertImage;
        const bool mono = IsMonoPixelFormat(format);
        // One byte per pixel for mono and three for RGB: a 640 x 480 frame takes 307200 or 921600
        // bytes.
        std::vector<uint8_t> buffer(static_cast<size_t>(width * height * (mono ? 1 : 3)));
        const auto* pixels = static_cast<const uint8_t*>(image->GetBase()) + offset;
        if (!QelCam_Img_ConvertWithin(format, pixels, received, width, height, mono ? kMono8 : kRGB8, buffer.data(),
                                      1))
            return QelCam_ErrConvertImage;
        return m_recorder->Write(buffer.data()) ? 0 : QelCam_ErrRecordFrame;
    } catch (const std::exception& e) {
        CallTrace trace(TraceFatal, "CDevice::InputOneFrame", MakeLogPrefix("Payload"));
        trace.LogException(typeid(e).name(), e.what(), "");
        trace.SetResult(QelCam_ErrOperationException);
        return QelCam_ErrOperationException;
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

int32_t CDevice::StopRecord()
{
    if (!m_recorder || !m_bridge)
        return QelCam_ErrInitObject;
    // The recorder is closed before the bridge that created it takes it back. Clearing the pointer
    // makes a second stop return QelCam_ErrInitObject and lets the next StartRecord create a new
    // recorder, while the bridge itself stays loaded.
    m_recorder->Close();
    m_bridge->ReleaseVideoRecorder(m_recorder);
    m_recorder = nullptr;
    return 0;
}

} // namespace qelsdk
