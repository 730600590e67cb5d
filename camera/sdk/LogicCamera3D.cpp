// LogicCamera: the 3D grab modes of line-profile cameras (single images, contours, batches), the start and stop of
// structured-light cameras, and the batch size and depth accuracy.

#include "GuardedCall.h"
#include "HeldImage.h"
#include "LogicCamera.h"

#include <QelCamDefines.h>

#include <cstring>

using namespace VYKGENICAM;

namespace qelsdk {

namespace {

// The node reads and writes in this file pass this map, the camera's own description.
constexpr int32_t kCamera = QelCam_DeviceXml_Camera;
constexpr int32_t kMaxBatchLines = 65535;

// One row of kModes. StartGrab3D writes the fields to EnableExtraction, EnableImage,
// EnableCalibration and BatchEnable. Rows are picked by grab type, so the row order must follow
// the Qel3DGrabType values.
struct ModeSwitches {
    bool extraction, image, calibration, batch;
};

// The four switches of the Image, Contour and BatchContour modes.
const ModeSwitches kModes[4] = {{}, {true, true, false, false}, {true, false, true, false}, {true, false, true, true}};

// 0 when the frame carries the line-profile layout: three chunks, the first a 24-byte header with data.
int32_t CheckFrameHeader(const std::vector<IChunk*>& chunks)
{
    // Only the first chunk's data pointer is tested here. Callers must test chunks[1]->GetData()
    // themselves; after a 0 from this check, indexes 0 to 2 exist.
    if (chunks.size() != 3 || chunks[0]->GetLength() != lp3d::kHeaderSize || !chunks[0]->GetData())
        return QelCam_ErrChunkEmpty;
    return 0;
}

} // namespace

// Polls until the camera reports the wanted status, for at most 100 reads. With the 10 ms pause
// that is about one second of pauses, after which it returns without an error, so callers go on
// either way.
void LogicCamera::WaitRunningStatus(int32_t wanted)
{
    // -1 matches neither wanted value, 0 or 1, so a failed first read cannot pass for an answer.
    int32_t status = -1;
    for (int i = 0; i < 100; ++i) {
        Guarded([&] { return m_physic->GetIntValue("RunningStatus", kCamera, &status, nullptr, nullptr, nullptr); });
        if (status == wanted)
            return;
        m_statusPause();
    }
}

// Fills the settings that the batch pipeline starts with. It has no guard of its own: StartGrab3D
// calls it inside Guarded, and a nonzero return there ends the start before the camera begins to
// grab.
int32_t LogicCamera::ReadBatchGeometry(BatchPipeline::Settings& settings)
{
    PhysicCamera& p = *m_physic;
    int32_t lines = 0, perBlock = 0, points = 0, scaler = 0;
    // The line count comes from AcquisitionLineCount, or from AcquisitionFrameCount when the first
    // read fails. GetBatchCount uses the same order, so both see the same count.
    if (p.GetIntValue("AcquisitionLineCount", kCamera, &lines, nullptr, nullptr, nullptr) != 0)
        p.GetIntValue("AcquisitionFrameCount", kCamera, &lines, nullptr, nullptr, nullptr);
    p.GetIntValue("BatchNumber", kCamera, &perBlock, nullptr, nullptr, nullptr);
    p.GetFloatValue("ZUpSizeInfo", kCamera, &settings.zUp, nullptr, nullptr, nullptr);
    p.GetFloatValue("ZDownSizeInfo", kCamera, &settings.zDown, nullptr, nullptr, nullptr);
    // A successful read is remembered in m_pointsPerLine. If the read fails, the last known value
    // serves, which is 2000 until a first read succeeds.
    if (p.GetIntValue("OutlineLengthMax", kCamera, &points, nullptr, nullptr, nullptr) == 0)
        m_pointsPerLine = points;
    points = m_pointsPerLine;
    float xSize = 0.0f;
    p.GetFloatValue("XSizeInfo", kCamera, &xSize, nullptr, nullptr, nullptr);
    // The scaler is kept the same way: a failed read leaves the value of an earlier start, or
    // 0.001 at first.
    if (p.GetIntValue("Scaler", kCamera, &scaler, nullptr, nullptr, nullptr) == 0)
        m_scaler = scaler;
    // A batch needs its whole geometry: no batch of no lines, no points, no block size.
    if (lines <= 0 || perBlock <= 0 || points <= 0)
        return QelCam_ErrOperationException;
    settings.geometry = {lines, perBlock, points};
    // The pitch is the X size spread over the points of a line: a size of 64 over 3200 points
    // gives 0.02. The check above has already ruled out a division by zero.
    settings.xPitch = xSize / static_cast<float>(points);
    settings.scaler = m_scaler;
    int32_t accuracy = lp3d::kAccuracy32;
    // A failed accuracy read does not stop the batch; it goes on with 32-bit depth.
    if (GetGrabDataAccuracy(&accuracy) != 0)
        accuracy = lp3d::kAccuracy32;
    settings.accuracy = accuracy;
    return 0;
}

int32_t LogicCamera::StartGrab3D(int32_t type)
{
    // Structured-light cameras have no grab modes, so the type is neither checked nor used on this
    // path.
    if (IsFpOrLsSeries()) {
        if (!IsOpen())
            return QelCam_ErrNotOpen;
        if (IsGrabbing())
            return QelCam_ErrGrabbing;
        const int32_t code = Guarded([&] { return m_physic->StartGrab(QelCam_GrabStrategy_OneByOne, 0); });
        if (code != 0)
            return code;
        // The handler thread starts only after this wait, so that its first grabs come once the
        // camera reports running or the polling has given up.
        WaitRunningStatus(1);
        m_handlers->Start();
        return 0;
    }
    if (!IsThreeD())
        return QelCam_ErrNotSupported;
    if (!IsOpen())
        return QelCam_ErrNotOpen;
    if (IsGrabbing())
        return QelCam_ErrGrabbing;
    // This range check must stay ahead of the guarded block, because type indexes kModes there.
    if (type < QELSDK::Qel3DGrabType_Image || type > QELSDK::Qel3DGrabType_BatchContour)
        return QelCam_ErrParameter;
    const int32_t code = Guarded([&]() -> int32_t {
        const ModeSwitches& mode = kModes[type];
        // All four switches are written for each mode, including the false ones, so nothing set by
        // the previous mode stays on. Their return codes do not decide whether the grab starts.
        m_physic->SetBoolValue("EnableExtraction", kCamera, mode.extraction);
        m_physic->SetBoolValue("EnableImage", kCamera, mode.image);
        m_physic->SetBoolValue("EnableCalibration", kCamera, mode.calibration);
        m_physic->SetBoolValue("BatchEnable", kCamera, mode.batch);
        // Workers of an earlier grab go before anything of theirs is replaced.
        m_pipeline.Stop();
        BatchPipeline::Settings settings;
        // Only a batch needs the geometry. It is read before the camera starts, so a refusal
        // leaves no grab running that would have to be undone.
        if (type == QELSDK::Qel3DGrabType_BatchContour)
            if (const int32_t refused = ReadBatchGeometry(settings))
                return refused;
        // The type is stored before the camera starts, so a grab call that sees the camera
        // grabbing also sees its mode. If the start fails, GetGrabType still answers 0, since it
        // looks at IsGrabbing first.
        m_grabType = type;
        const int32_t started = m_physic->StartGrab(QelCam_GrabStrategy_OneByOne, 0);
        if (started == 0 && type == QELSDK::Qel3DGrabType_BatchContour) {
            // The geometry is copied for the lambda, because settings is a local that is gone
            // while the pipeline's grab thread still calls GrabPacket.
            const lp3d::Geometry geometry = settings.geometry;
            m_pipeline.Start(settings, [this, geometry] { return GrabPacket(geometry); });
        }
        return started;
    });
    if (code == 0)
        m_handlers->Start();
    return code;
}

int32_t LogicCamera::StopGrab3D()
{
    if (const int32_t refused = RefuseOnHandlerThread())
        return refused;
    // The handler thread is stopped before m_grabMutex is taken. Its loops take that mutex in
    // GrabImageWithin and GetRawImageWithin, so stopping them while holding it could leave both
    // threads waiting for each other.
    m_handlers->Stop();
    std::lock_guard<std::mutex> lock(m_grabMutex);
    if (!IsThreeD())
        return QelCam_ErrNotSupported;
    // The stop is announced first, so that GrabPacket drops an image arriving from now on as not
    // grabbing. The camera stops next, and the pipeline itself is stopped last.
    m_pipeline.RaiseStop();
    const int32_t code = Guarded([&] { return m_physic->StopGrab(); });
    m_pipeline.Stop();
    m_grabType = 0;
    if (code == 0 && IsFpOrLsSeries())
        WaitRunningStatus(0);
    return code;
}

int32_t LogicCamera::GetGrabType()
{
    // The stored type counts only while the camera grabs; otherwise the answer is 0, no mode.
    return IsGrabbing() ? m_grabType.load() : 0;
}

int32_t LogicCamera::GetBatchCount(int32_t* count)
{
    if (!IsLineProfile())
        return QelCam_ErrNotSupported;
    if (!count)
        return QelCam_ErrParameter;
    int32_t value = 0;
    int32_t code = GetIntValue("AcquisitionLineCount", kCamera, &value, nullptr, nullptr, nullptr);
    if (code != 0)
        code = GetIntValue("AcquisitionFrameCount", kCamera, &value, nullptr, nullptr, nullptr);
    // On failure the caller's count keeps its old value.
    if (code == 0)
        *count = value;
    return code;
}

int32_t LogicCamera::SetBatchCount(int32_t count)
{
    if (!IsLineProfile())
        return QelCam_ErrNotSupported;
    if (count <= 0 || count > kMaxBatchLines)
        return QelCam_ErrParameter;
    if (!IsOpen())
        return QelCam_ErrNotOpen;
    if (IsGrabbing())
        return QelCam_ErrGrabbing;
    // The count is rounded up to a full hundred: 250 becomes 300, 1 becomes 100, and 200 stays.
    if (count % 100 != 0)
        count = (count / 100 + 1) * 100;
    // Rounding can pass the limit, so it is tested again: 65501 is within 65535 but rounds to
    // 65600 and is refused. The largest count that gets through is 65500.
    if (count > kMaxBatchLines)
        return QelCam_ErrParameter;
    return Guarded([&]() -> int32_t {
        // Both nodes get the count because readers try AcquisitionLineCount first and fall back to
        // AcquisitionFrameCount. The returned code is that of the AcquisitionFrameCount write.
        const int32_t code = m_physic->SetIntValue("AcquisitionFrameCount", kCamera, count);
        m_physic->SetIntValue("AcquisitionLineCount", kCamera, count);
        return code;
    });
}

int32_t LogicCamera::GetGrabDataAccuracy(int32_t* accuracy)
{
    if (!accuracy)
        return QelCam_ErrParameter;
    // GrabContour calls this while holding m_grabMutex, so the lock order is m_grabMutex, then
    // m_accuracyMutex. Code that holds m_accuracyMutex must not take m_grabMutex.
    std::lock_guard<std::mutex> lock(m_accuracyMutex);
    *accuracy = lp3d::kAccuracy32;
    QELSDK::QelString current;
    QELSDK::QelStringArray entries;
    const int32_t code = GetEnumValue("DepthDataType", kCamera, &current, &entries);
    // The output already holds 32-bit, so it has a usable value even when the read fails or the
    // entry is neither of the two names.
    if (code == 0) {
        if (std::strcmp(current.getStr(), "Uint16_t") == 0)
            *accuracy = lp3d::kAccuracy16;
        else if (std::strcmp(current.getStr(), "Uint32_t") == 0)
            *accuracy = lp3d::kAccuracy32;
    }
    return code;
}

int32_t LogicCamera::SetGrabDataAccuracy(int32_t accuracy)
{
    std::lock_guard<std::mutex> lock(m_accuracyMutex);
    // 16-bit depth is "ushort" (2) as the getter reports it, or "short" (3); both are taken.
    if (accuracy == QELSDK::QelDataType_UShort || accuracy == QELSDK::QelDataType_Short)
        SetEnumValue("DepthDataType", kCamera, "Uint16_t");
    else if (accuracy == QELSDK::QelDataType_Int)
        SetEnumValue("DepthDataType", kCamera, "Uint32_t");
    return 0;
}

int32_t LogicCamera::CheckGrabbing()
{
    if (!IsOpen())
        return QelCam_ErrNotOpen;
    if (!IsGrabbing())
        return QelCam_ErrNotGrabbing;
    return 0;
}

int32_t LogicCamera::GrabData(QELSDK::QelImage* image, QELSDK::Qel3DIntArray* positions, QELSDK::QelImage* grey)
{
    if (!IsLineProfile())
        return QelCam_ErrNotSupported;
    if (!image || !positions || !grey)
        return QelCam_ErrParameter;
    if (const int32_t code = CheckGrabbing())
        return code;
    // The list is emptied before the wait, so a failed grab does not leave positions of an earlier
    // frame in it.
    positions->Clear();
    IImage* grabbed = nullptr;
    // In another mode no image is taken from the camera. The parameter error passes through
    // MapGrabResult unchanged.
    const int32_t result =
        m_grabType != QELSDK::Qel3DGrabType_Image ? QelCam_ErrParameter : WaitImage(&grabbed, m_grabTimeout);
    // The lock is taken only after the wait, so StopGrab3D is not held up for the whole grab
    // timeout.
    std::lock_guard<std::mutex> lock(m_grabMutex);
    // Declared after the lock, the holder is destroyed before it, so the image goes back while
    // m_grabMutex is still held, on every return below.
    HeldImage held(grabbed);
    if (const int32_t code = MapGrabResult(result))
        return code;
    return Guarded([&]() -> int32_t {
        if (!grabbed || !grabbed->IsComplete())
            return QelCam_ErrImageData;
        // A stop may have come in between the end of the wait and the lock, so the state is
        // checked again.
        if (!IsGrabbing())
            return QelCam_ErrNotGrabbing;
        const std::vector<IChunk*> chunks = grabbed->GetChunkList();
        if (const int32_t code = CheckFrameHeader(chunks))
            return code;
        if (!image->CreateImage(static_cast<unsigned char*>(grabbed->GetDisplayData()),
                                static_cast<int>(grabbed->GetDisplayLineSize()), static_cast<int>(grabbed->GetHeight()),
                                static_cast<int>(grabbed->GetWidth()), static_cast<int>(grabbed->GetDisplayChannels()),
                                QELSDK::QelImageType_UChar))
            return QelCam_ErrCreateImageFile;
        const auto* data = static_cast<const uint8_t*>(chunks[1]->GetData());
        // A frame without entry data still counts as a grab: the picture is filled and positions
        // stays empty.
        if (!data)
            return 0;
        std::vector<int32_t> found;
        std::vector<uint8_t> row;
        lp3d::DecodeImageEntries(data, chunks[1]->GetLength(), found, row);
        for (int32_t position : found)
            positions->Append(position);
        const int n = static_cast<int>(row.size());
        // The grey values form an image one line high: n bytes per line, height 1, width n, one
        // channel.
        grey->CreateImage(row.data(), n, 1, n, 1, QELSDK::QelImageType_UChar);
        return 0;
    });
}

int32_t LogicCamera::GrabContour(QELSDK::Qel3DIntArray* depths, QELSDK::QelImage* intensity)
{
    if (!IsLineProfile())
        return QelCam_ErrNotSupported;
    if (!depths || !intensity)
        return QelCam_ErrParameter;
    if (const int32_t code = CheckGrabbing())
        return code;
    depths->Clear();
    IImage* grabbed = nullptr;
    const int32_t result =
        m_grabType != QELSDK::Qel3DGrabType_Contour ? QelCam_ErrParameter : WaitImage(&grabbed, m_grabTimeout);
    std::lock_guard<std::mutex> lock(m_grabMutex);
    HeldImage held(grabbed);
    if (const int32_t code = MapGrabResult(result))
        return code;
    return Guarded([&]() -> int32_t {
        if (!grabbed)
            return QelCam_ErrImageData;
        if (!grabbed->IsComplete())
            return QelCam_ErrImageIncomplete;
        if (!IsGrabbing())
            return QelCam_ErrNotGrabbing;
        const std::vector<IChunk*> chunks = grabbed->GetChunkList();
        if (const int32_t code = CheckFrameHeader(chunks))
            return code;
        const auto* data = static_cast<const uint8_t*>(chunks[1]->GetData());
        // Here missing entry data is an error, unlike in GrabData, because the contour has no
        // picture to return instead.
        if (!data)
            return QelCam_ErrChunkEmpty;
        // The entry layout depends on the depth type, so the accuracy is read for each frame. If
        // that fails, the entries are decoded as 32-bit.
        int32_t accuracy = lp3d::kAccuracy32;
        GetGrabDataAccuracy(&accuracy);
        std::vector<int32_t> found;
        std::vector<uint8_t> row;
        lp3d::DecodeContourEntries(data, chunks[1]->GetLength(), accuracy, found, row);
        for (int32_t depth : found)
            depths->Append(depth);
        // Only 32-bit contours give an intensity line; with 16-bit depth the caller's intensity
        // image is not touched.
        if (accuracy == lp3d::kAccuracy32) {
            const int n = static_cast<int>(row.size());
            intensity->CreateImage(row.data(), n, 1, n, 1, QELSDK::QelImageType_UChar);
        }
        return 0;
    });
}

int32_t LogicCamera::GrabBatchData(QELSDK::QelRangeImage* range, QELSDK::QelImage* intensity)
{
    if (!range || !intensity)
        return QelCam_ErrParameter;
    if (!IsThreeD())
        return QelCam_ErrNotSupported;
    if (const int32_t code = CheckGrabbing())
        return code;
    // No image is taken from the camera here. The pipeline's grab thread collects packets through
    // GrabPacket, and this call waits for a finished batch up to the grab timeout.
    return MapGrabResult(m_pipeline.TakeResult(std::chrono::milliseconds(m_grabTimeout.load()), *range, *intensity));
}

// Runs on the pipeline's grab thread, so failures are reported in packet.status and exceptions are
// caught here. Camera codes are stored unmapped; GrabBatchData maps the result it hands out.
lp3d::Packet LogicCamera::GrabPacket(const lp3d::Geometry& geometry)
{
    lp3d::Packet packet;
    packet.status = QelCam_ErrNotSupported;
    IImage* image = nullptr;
    try {
        const int32_t result = m_physic->GetImage(&image, m_grabTimeout);
        if (result != 0) {
            packet.status = result;
        } else if (!image) {
            packet.status = QelCam_ErrImageData;
        } else if (!image->IsComplete()) {
            packet.status = QelCam_ErrImageIncomplete;
        } else if (m_pipeline.Stopping()) {
            packet.status = QelCam_ErrNotGrabbing;
        } else {
            const std::vector<IChunk*> chunks = image->GetChunkList();
            // Widened before multiplying, so the product is formed in 64 bits. With 100 lines per
            // block and 3200 points it is 320000, and the data must be 1280000 bytes (4 per point)
            // or 640000 bytes (2 per point).
            const uint64_t block =
                static_cast<uint64_t>(geometry.linesPerBlock) * static_cast<uint64_t>(geometry.points);
            // With any other chunk count the length is 0 and chunks[1] is not touched;
            // CheckFrameHeader then refuses the frame.
            const uint64_t length = chunks.size() == 3 ? chunks[1]->GetLength() : 0;
            if (CheckFrameHeader(chunks) != 0 || !chunks[1]->GetData() ||
                (length != block * 4 && length != block * 2)) {
                packet.status = QelCam_ErrChunkEmpty;
            } else {
                const auto* header = static_cast<const uint8_t*>(chunks[0]->GetData());
                const auto* data = static_cast<const uint8_t*>(chunks[1]->GetData());
                // Header and data are copied because the image that owns the chunks is released
                // before the packet is returned.
                packet.header.assign(header, header + lp3d::kHeaderSize);
                packet.data.assign(data, data + length);
                packet.status = 0;
            }
        }
    } catch (...) {
        // An exception may come after part of the packet was filled, so it starts over empty.
        packet = lp3d::Packet();
        packet.status = QelCam_ErrOperationException;
    }
    // Placed after the try block so that refused frames and exceptions release the image too.
    if (image)
        image->Release();
    return packet;
}

} // namespace qelsdk
