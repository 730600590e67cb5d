/*
 * Presents one acquired stream buffer as an image: metadata, chunks and pixels converted for
 * display on demand. Fill has to come first, because the bounds checks, the chunk list and the
 * conversion all work from the sizes and offsets it stores. Release ends the object's life and
 * queues the buffer again, while the shared converter's mutex serialises conversions between
 * images.
 */
#include "internal/GenImage.h"

#include "internal/Camera.h"
#include "internal/Cti.h"

#include <genapi/GenApi.h>
#include <imgconvert/QelCamImgConvert.h>

namespace VYKGENICAM {

using namespace GenTL;

namespace {
// More chunks than any frame carries: a count beyond it is not believed.
constexpr size_t kMaxChunks = 65536;
} // namespace

CGenImage::CGenImage(std::shared_ptr<Acquisition> acquisition, std::shared_ptr<DisplayConverter> converter)
    : m_acquisition(std::move(acquisition)), m_converter(std::move(converter))
{
}

// Frees the chunks but does not requeue the buffer; that happens in Release alone.
CGenImage::~CGenImage()
{
    for (IChunk* chunk : m_chunks)
        delete static_cast<CChunk*>(chunk);
}

void CGenImage::Release()
{
    for (IChunk* chunk : m_chunks)
        delete static_cast<CChunk*>(chunk);
    // Emptied because the destructor, run by the delete below, walks the same list and would free
    // the chunks twice.
    m_chunks.clear();
    if (m_acquisition && m_buffer)
        m_acquisition->Requeue(m_buffer);
    delete this;
}

std::vector<IChunk*> CGenImage::GetChunkList()
{
    // The caller gets a copy of the list, but the chunks stay owned by the image and die with
    // Release.
    return m_chunks;
}

// Returns 0 for a displayable frame, -1 without producer, stream or buffer, -2 when a required
// query fails, -4 for a null base address, -3 for an incomplete frame and -5 without usable
// geometry or pixel layout. With -3 the metadata and any chunks are already in place.
int32_t CGenImage::Fill(CCamera* camera, void* buffer, bool byteOrderFlag)
{
    m_byteOrderFlag = byteOrderFlag;
    m_buffer = buffer;
    CCti* producer = m_acquisition ? m_acquisition->producer : nullptr;
    void* stream = m_acquisition ? m_acquisition->stream : nullptr;
    if (!producer || !stream || !buffer)
        return -1;
    auto value = [&](int32_t command, uint64_t& out) {
        // Starts at zero so that a producer writing fewer than eight bytes leaves no stray upper
        // ones; on failure the target keeps its old value.
        uint64_t v = 0;
        size_t size = sizeof v;
        int32_t type = 0;
        if (producer->DSGetBufferInfo(stream, buffer, command, &type, &v, &size) != GC_ERR_SUCCESS)
            return false;
        out = v;
        return true;
    };
    auto flag = [&](int32_t command, bool& out) {
        bool8_t v = 0;
        size_t size = sizeof v;
        int32_t type = 0;
        if (producer->DSGetBufferInfo(stream, buffer, command, &type, &v, &size) != GC_ERR_SUCCESS)
            return false;
        out = v != 0;
        return true;
    };
    if (!flag(BUFFER_INFO_IS_INCOMPLETE, m_incomplete) || !value(BUFFER_INFO_WIDTH, m_width) ||
        !value(BUFFER_INFO_HEIGHT, m_height) || !value(BUFFER_INFO_BASE, m_base))
        return -2;
    if (m_base == 0)
        return -4;
    if (!value(BUFFER_INFO_SIZE, m_size) || !value(BUFFER_INFO_SIZE_FILLED, m_sizeFilled) ||
        !value(BUFFER_INFO_FRAMEID, m_frameId) || !value(BUFFER_INFO_PIXELFORMAT, m_pixelFormat) ||
        !value(BUFFER_INFO_XOFFSET, m_offsetX) || !value(BUFFER_INFO_YOFFSET, m_offsetY) ||
        !value(BUFFER_INFO_XPADDING, m_paddingX) || !value(BUFFER_INFO_YPADDING, m_paddingY) ||
        !value(BUFFER_INFO_TIMESTAMP, m_timestamp) || !flag(BUFFER_INFO_IMAGEPRESENT, m_imagePresent) ||
        !value(BUFFER_INFO_IMAGEOFFSET, m_imageOffset) || !value(BUFFER_INFO_PAYLOADTYPE, m_payloadType))
        return -2;
    // These four queries are optional: their results are ignored, and a failed one leaves its
    // member as it was.
    value(BUFFER_INFO_MISSING_PACKETS, m_missingPackets);
    value(BUFFER_INFO_RESEND_REQUESTS, m_resendRequests);
    value(BUFFER_INFO_RESENT_PACKETS, m_resentPackets);
    flag(BUFFER_INFO_CONTAINS_CHUNKDATA, m_containsChunkData);

    bool geometry = true;
    if (m_payloadType == PAYLOAD_TYPE_CHUNK_DATA && m_width == 0xFFFFFFFFu) {
        // A chunk payload of a line-scan camera: the camera's own geometry, the reported height counting bytes.
        // Without a known camera width the frame has no geometry at all.
        if (camera->m_width == 0) {
            m_width = 0;
            geometry = false;
        } else {
            m_width = camera->m_width;
            // Whole lines only: 2048000 reported bytes at a camera width of 2048 give 1000 lines,
            // and a remainder is dropped.
            m_height = m_height / camera->m_width;
            m_pixelFormat = camera->m_pixelFormat;
        }
    }
    if (m_containsChunkData)
        m_imageOffset = 0;
    // A CoaXPress producer may report height 0; the stream's node map is then asked, bypassing its
    // cache. Without such a node, or on an exception, the height stays 0.
    if (producer->GetTLType() == TLType_CXP && m_height == 0) {
        try {
            GenApi::CIntegerPtr bufferHeight;
            if (GenApi::INodeMap* map = camera->StreamNodeMap())
                bufferHeight = map->GetNode("BufferHeight");
            if (bufferHeight.IsValid())
                m_height = static_cast<uint64_t>(bufferHeight->GetValue(true, true));
        } catch (...) {
            m_height = 0;
        }
    }
    if (m_containsChunkData)
        BuildChunkList();
    if (m_incomplete)
        return -3;
    const CImgTool::Layout layout = CImgTool::GetImageLayout(m_pixelFormat, m_width, m_height);
    m_displayBits = layout.bits;
    m_displayChannels = layout.channels;
    return geometry && m_displayBits && m_displayChannels ? 0 : -5;
}

bool CGenImage::FitsFilledBytes()
{
    const uint64_t extent = QelCam_Img_ImageExtent(m_pixelFormat, m_width, m_height, m_paddingX);
    // No extent: no pixels, or a format without a pixel size; or one beyond 64 bits, which fits nowhere.
    if (extent == 0)
        return ((m_pixelFormat >> 16) & 0xFF) == 0 || m_width == 0 || m_height == 0;
    const uint64_t filled = GetSizeFilled();
    // The offset is compared first so that the unsigned subtraction cannot wrap. With 1000 bytes
    // filled and an offset of 200, an extent of 800 fits and 801 does not.
    return m_imageOffset <= filled && extent <= filled - m_imageOffset;
}

void CGenImage::BuildChunkList()
{
    CCti* producer = m_acquisition->producer;
    void* stream = m_acquisition->stream;
    size_t count = 0;
    // With a null array the producer only reports the number of chunks, which sizes the array for
    // the second call.
    if (producer->DSGetBufferChunkData(stream, m_buffer, nullptr, &count) < 0 || count == 0 || count > kMaxChunks)
        return;
    std::vector<SINGLE_CHUNK_DATA> records(count);
    if (producer->DSGetBufferChunkData(stream, m_buffer, records.data(), &count) != GC_ERR_SUCCESS)
        return;
    // The second call may change the count, so it is held to the records allocated.
    count = std::min(count, records.size());
    for (size_t i = 0; i < count; ++i) {
        const SINGLE_CHUNK_DATA& r = records[i];
        uint64_t end = 0;
        // Skips a chunk with a negative offset, a wrapping end or an end beyond the buffer, and
        // keeps the others. In a buffer of 1000 bytes, offset 900 with length 100 is kept, with
        // length 101 skipped.
        if (r.ChunkOffset < 0 || __builtin_add_overflow(static_cast<uint64_t>(r.ChunkOffset), r.ChunkLength, &end) ||
            end > m_size)
            continue;
        m_chunks.push_back(new CChunk(r.ChunkID, reinterpret_cast<uint8_t*>(m_base) + r.ChunkOffset, r.ChunkLength));
    }
}

void* CGenImage::GetDisplayData()
{
    if (m_incomplete || !m_converter)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_converter->mutex);
    // One attempt per image, tested under the lock so that two callers cannot both convert; later
    // calls get the stored result, even after a failure.
    if (m_displayTried)
        return m_displayData;
    m_displayTried = true;
    // The pixels the layout needs must lie within the bytes received (and within the buffer).
    const uint64_t received = GetSizeFilled();
    const CImgTool::Layout layout = CImgTool::GetImageLayout(m_pixelFormat, m_width, m_height);
    if (layout.size == 0 || m_imageOffset > received || layout.size > received - m_imageOffset)
        return nullptr;
    m_displayData = m_converter->tool.ConvertForDisplay(reinterpret_cast<uint8_t*>(m_base) + m_imageOffset, m_width,
                                                        m_height, m_pixelFormat, m_byteOrderFlag, true);
    return m_displayData;
}

} // namespace VYKGENICAM
