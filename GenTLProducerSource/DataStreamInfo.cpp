// The data stream's information answers: STREAM_INFO, BUFFER_INFO, SEGMENT_INFO, the GenDC flow table and
// descriptor, and the chunk walk.

#include "DataStream.h"

#include "ChunkParser.h"
#include "GenTLException.h"
#include "GevEngineLink.h"
#include "InfoCopy.h"
#include "LastError.h"
#include "ProducerDebug.h"
#include "ProducerText.h"

#include "gev/gev_logger.h"
#include "gev/gev_trace.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace GenTL {

namespace {

// An address in the stream's own register map, read through m_registerMap. The constants below are
// addresses on the camera and go through ReadCameraRegister instead.
constexpr uint64_t kRegGrabbing = 0x050;

// CheckGenDC tests the same bit in both registers: first whether the camera can do GenDC at all,
// then whether it is switched on.
constexpr uint32_t kRegStreamCapability = 0x0D20;    // bit 0x80: GenDC supported
constexpr uint32_t kRegStreamConfiguration = 0x0D24; // bit 0x80: GenDC enabled
// The value read here is itself a base address on the camera. The descriptor's address and size
// are read at base + 0 and base + 4, the flow table's address and size at base + 8 and base + 12.
constexpr uint32_t kRegExtendedBootstrap = 0x0D3C;   // SCEBA
constexpr uint32_t kGenDCBit = 0x80;
constexpr uint32_t kFlowTableHeader = 16; // the flow count sits at offset 12, the flow sizes follow

// Copies a value in the throwing form, or answers the copy's code.
struct InfoWriter {
    // The three pointers are the caller's own and are only borrowed, so a writer must not outlive
    // the call that built it.
    INFO_DATATYPE* type;
    void* buffer;
    size_t* size;
    // Chooses between the CopyInfo functions, whose code is passed on, and the SetInfo functions,
    // after which the answer is GC_ERR_SUCCESS. With false, a caller may therefore ignore the
    // return value.
    bool codeReturning;

    GC_ERROR Data(INFO_DATATYPE dataType, const void* value, size_t length) const
    {
        if (codeReturning)
            return CopyInfoData(buffer, size, type, dataType, value, length);
        SetInfoData(buffer, size, type, dataType, value, length);
        return GC_ERR_SUCCESS;
    }
    GC_ERROR Text(const std::string& text) const
    {
        if (codeReturning)
            return CopyInfoString(buffer, size, type, text);
        SetInfoString(buffer, size, type, text);
        return GC_ERR_SUCCESS;
    }
    // The length handed on is sizeof value, so the C++ type of the argument decides how many bytes
    // the consumer gets. Callers must convert to the width that belongs to dataType first, and T
    // must be a type that can be copied as raw bytes.
    template <class T> GC_ERROR Value(INFO_DATATYPE dataType, const T& value) const
    {
        return Data(dataType, &value, sizeof value);
    }
    // The cast to bool8_t fixes the width of the answer; passing the bool itself would send
    // sizeof(bool) bytes.
    GC_ERROR Flag(bool value) const { return Value(INFO_DATATYPE_BOOL8, static_cast<bool8_t>(value ? 1 : 0)); }
};

} // namespace

// ---- stream information
// ----------------------------------------------------------------------------------------------

void CDataStream::GetInfo(STREAM_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    // The throwing form: the codes returned by the calls below carry nothing and are dropped.
    const InfoWriter out{piType, pBuffer, piSize, false};
    switch (iInfoCmd) {
    case STREAM_INFO_ID:
        out.Text(GetDisplayName());
        break;
    case STREAM_INFO_NUM_DELIVERED:
    case STREAM_INFO_NUM_STARTED:
        // Started and delivered frames share one counter, so the two commands give the same
        // number.
        out.Value(INFO_DATATYPE_UINT64, m_delivered.load());
        break;
    case STREAM_INFO_NUM_UNDERRUN:
        out.Value(INFO_DATATYPE_UINT64, m_underrun.load());
        break;
    case STREAM_INFO_NUM_ANNOUNCED: {
        size_t count = 0;
        {
            // The lock covers only the count. It is released before the caller's buffer is
            // written, so the input side is not held up by the copy.
            std::lock_guard<std::mutex> lock(m_inputLock);
            count = m_announced.size();
        }
        out.Value(INFO_DATATYPE_SIZET, count);
        break;
    }
    case STREAM_INFO_NUM_QUEUED: {
        // Buffers given back for filling: in the input pool or, during a run on the ring, with the engine.
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(m_inputLock);
            // The lock keeps the list of announced buffers stable while it is walked. The queued
            // state is a flag on each buffer, so a buffer that is queued with the engine is
            // counted although it is not in the input pool.
            count = static_cast<size_t>(std::count_if(m_announced.begin(), m_announced.end(),
                                                      [](const BufferPtr& b) { return b->m_bQueued.load(); }));
        }
        out.Value(INFO_DATATYPE_SIZET, count);
        break;
    }
    case STREAM_INFO_NUM_AWAIT_DELIVERY: {
        size_t count = 0;
        {
            // The list of delivered buffers has a lock of its own, separate from the one for the
            // announced buffers.
            std::lock_guard<std::mutex> lock(m_outputLock);
            count = m_DeliverBufferList.size();
        }
        out.Value(INFO_DATATYPE_SIZET, count);
        break;
    }
    case STREAM_INFO_PAYLOAD_SIZE:
        // The cast matters because Value copies sizeof its argument: the bytes must be those of a
        // size_t to match INFO_DATATYPE_SIZET.
        out.Value(INFO_DATATYPE_SIZET, static_cast<size_t>(m_payloadSize.load()));
        break;
    case STREAM_INFO_IS_GRABBING:
        out.Flag(m_registerMap.GetValue(kRegGrabbing) != 0);
        break;
    case STREAM_INFO_DEFINES_PAYLOADSIZE:
        out.Flag(false);
        break;
    case STREAM_INFO_TLTYPE:
        out.Text(GetTLType());
        break;
    case STREAM_INFO_BUF_ANNOUNCE_MIN:
        out.Value(INFO_DATATYPE_SIZET, static_cast<size_t>(1));
        break;
    case STREAM_INFO_NUM_CHUNKS_MAX:
    case STREAM_INFO_BUF_ALIGNMENT:
        throw implementation_exception(
            FormatString("Stream info command %d not implemented.", static_cast<int>(iInfoCmd)));
    case STREAM_INFO_FLOW_TABLE: {
        uint32_t flows = 0;
        // Called for its side effect: it reads the table from the camera again and refills
        // m_flowTable. The count itself is not used. It throws when GenDC is unsupported or
        // disabled, so the copy below is reached only after a successful read.
        GetNumFlows(&flows);
        std::vector<uint8_t> table;
        {
            // GetNumFlows has released this mutex by now, and another caller may clear and refill
            // the vector. The copy is taken under the lock so that the table cannot change while
            // it is written out.
            std::lock_guard<std::mutex> lock(m_flowMutex);
            table = m_flowTable;
        }
        out.Data(INFO_DATATYPE_BUFFER, table.data(), table.size());
        break;
    }
    case STREAM_INFO_GENDC_PREFETCH_DESCRIPTOR: {
        uint32_t size = 0;
        // With a null buffer only the size is read; the descriptor itself stays on the camera
        // until the caller's buffer is known to be large enough.
        GetGenDCDescriptor(&size, nullptr, 0);
        // A null pBuffer is a question for the size and type, answered without reading the
        // descriptor.
        if (!pBuffer) {
            out.Data(INFO_DATATYPE_BUFFER, nullptr, size);
            break;
        }
        if (!piSize || *piSize < size) {
            out.Data(INFO_DATATYPE_BUFFER, nullptr, size); // refuses with the size needed
            break;
        }
        // The descriptor is read into a scratch buffer first, so a camera read that fails halfway
        // throws before the caller's buffer has been touched.
        std::vector<uint8_t> scratch(size);
        // The size is read from the camera a second time here. If it grew in between, say from 512
        // to 640, the capacity check against scratch.size() throws instead of writing past the
        // scratch buffer; if it shrank, size is updated and only that many bytes are copied out.
        GetGenDCDescriptor(&size, scratch.data(), scratch.size());
        out.Data(INFO_DATATYPE_BUFFER, scratch.data(), size);
        break;
    }
    default:
        throw implementation_exception(
            FormatString("Requested iCmd is not implemented; iCmd = %d.", static_cast<int>(iInfoCmd)));
    }
}

// ---- buffer information ------------------------------------------------------------------------------------------

GC_ERROR CDataStream::GetBufferInfo(BUFFER_HANDLE hBuffer, BUFFER_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                                    void* pBuffer, size_t* piSize, bool codeReturning)
{
    // An unknown handle throws even when codeReturning is set: that flag governs only how the copy
    // of the value reports its result.
    const BufferPtr buffer = FindBuffer(hBuffer);
    if (!buffer)
        throw invalid_handle_exception(FormatString("Invalid Handle"));
    const InfoWriter out{piType, pBuffer, piSize, codeReturning};
    // One copy of the frame's values, taken up front and used for every answer that starts with
    // frame. The flags with load() are read from the buffer itself at the moment of the question.
    const BufferFrameInfo frame = buffer->GetFrameInfo();
    // The parameter type does the work in these two helpers: a narrower frame field is widened to
    // size_t or uint64_t before Value takes its sizeof, so the length fits the data type
    // announced.
    const auto sizet = [&](size_t value) { return out.Value(INFO_DATATYPE_SIZET, value); };
    const auto uint64 = [&](uint64_t value) { return out.Value(INFO_DATATYPE_UINT64, value); };
    switch (iInfoCmd) {
    case BUFFER_INFO_BASE:
        return out.Value(INFO_DATATYPE_PTR, static_cast<void*>(buffer->GetDataPtr()));
    case BUFFER_INFO_SIZE:
        return sizet(buffer->GetSize());
    case BUFFER_INFO_USER_PTR:
        return out.Value(INFO_DATATYPE_PTR, buffer->GetUserPointer());
    case BUFFER_INFO_TIMESTAMP:
        return uint64(frame.timestamp);
    case BUFFER_INFO_NEW_DATA:
        return out.Flag(buffer->m_bNewData.load());
    case BUFFER_INFO_IS_QUEUED:
        return out.Flag(buffer->m_bQueued.load());
    case BUFFER_INFO_IS_ACQUIRING:
        return out.Flag(buffer->m_bAcquiring.load());
    case BUFFER_INFO_IS_INCOMPLETE:
        return out.Flag(buffer->m_bIsIncomplete.load());
    case BUFFER_INFO_TLTYPE:
        return out.Text(GetTLType());
    case BUFFER_INFO_SIZE_FILLED:
        return sizet(frame.sizeFilled);
    case BUFFER_INFO_WIDTH:
        return sizet(frame.width);
    case BUFFER_INFO_HEIGHT:
        return sizet(frame.height);
    case BUFFER_INFO_XOFFSET:
        return sizet(frame.xOffset);
    case BUFFER_INFO_YOFFSET:
        return sizet(frame.yOffset);
    case BUFFER_INFO_XPADDING:
        return sizet(frame.xPadding);
    case BUFFER_INFO_YPADDING:
        return sizet(frame.yPadding);
    case BUFFER_INFO_FRAMEID:
        return uint64(frame.frameId);
    case BUFFER_INFO_IMAGEPRESENT:
        return out.Flag(buffer->m_bImagePresent.load());
    case BUFFER_INFO_IMAGEOFFSET:
        return sizet(frame.imageOffset);
    case BUFFER_INFO_PAYLOADTYPE:
        return sizet(frame.payloadType);
    case BUFFER_INFO_PIXELFORMAT:
        return uint64(frame.pixelFormat);
    case BUFFER_INFO_PIXELFORMAT_NAMESPACE:
        return uint64(frame.pixelFormatNamespace);
    case BUFFER_INFO_DELIVERED_IMAGEHEIGHT:
        return sizet(frame.deliveredImageHeight);
    case BUFFER_INFO_DELIVERED_CHUNKPAYLOADSIZE:
        return sizet(frame.deliveredChunkPayloadSize);
    case BUFFER_INFO_CHUNKLAYOUTID:
        return uint64(frame.chunkLayoutId);
    case BUFFER_INFO_FILENAME:
        // A fixed text, the same for every buffer and independent of the frame.
        return out.Text("ImageFileName.img");
    case BUFFER_INFO_CONTAINS_CHUNKDATA:
        return out.Flag(frame.containsChunkData);
    case BUFFER_INFO_IS_COMPOSITE:
        return out.Flag(buffer->IsComposite());
    // The three counters are 8 bytes wide but typed UINT32, as consumers of the producer have always read them;
    // read as 32 bits (little-endian) they give the same count.
    case BUFFER_INFO_CUSTOM_ID + 1:
        // The cast to long is for the %ld of the trace line only; the answer below is written from
        // the unconverted counter.
        DebugOutputEx("DSGetBufferInfo:MissingPacket:%ld", static_cast<long>(frame.missingPackets));
        return out.Value(INFO_DATATYPE_UINT32, frame.missingPackets);
    case BUFFER_INFO_CUSTOM_ID + 2:
        DebugOutputEx("DSGetBufferInfo:ResendSendCount:%ld", static_cast<long>(frame.resendRequests));
        return out.Value(INFO_DATATYPE_UINT32, frame.resendRequests);
    case BUFFER_INFO_CUSTOM_ID + 3:
        DebugOutputEx("DSGetBufferInfo:ResendReceiveCount:%ld", static_cast<long>(frame.resentPacketsReceived));
        return out.Value(INFO_DATATYPE_UINT32, frame.resentPacketsReceived);
    default:
        // A plain std::runtime_error, not the implementation_exception that GetInfo throws for an
        // unknown command. It is thrown with codeReturning set as well, so callers of the code
        // returning form still need a handler.
        throw std::runtime_error("Error Inquire buffer info");
    }
}

void CDataStream::GetBufferSegmentInfo(BUFFER_HANDLE hBuffer, uint32_t iSegmentIndex, SEGMENT_INFO_CMD iInfoCmd,
                                       INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    const BufferPtr buffer = FindBuffer(hBuffer);
    if (!buffer)
        throw invalid_handle_exception(FormatString("Invalid Handle"));
    // Valid indexes run from 0 to the segment count minus 1: with one segment, 0 passes and 1
    // throws. The check comes before the command is looked at, so a bad index is reported even for
    // an unknown command.
    if (iSegmentIndex >= buffer->GetSegmentCount())
        throw invalid_index_exception(FormatString("Specified iSegemntIndex is invalid: iSegemntIndex = 0x%p.",
                                                   (void*)static_cast<uintptr_t>(iSegmentIndex)));
    const InfoWriter out{piType, pBuffer, piSize, false};
    // The frame state of a segment exists only while the stream acquires and the buffer holds a frame.
    const auto checkFrame = [&](const char* name) {
        // The stream is tested before the buffer. Once acquisition has stopped, the answer is
        // therefore "not available" even if the buffer still holds an image; "not initialized"
        // means that the stream runs but this buffer has no frame yet.
        if (!IsAcquiring())
            throw not_available_exception(FormatString("%s is not available.", name));
        if (!buffer->m_bImagePresent.load())
            throw not_initialized_exception(FormatString("%s is not initialized.", name));
    };
    switch (iInfoCmd) {
    case SEGMENT_INFO_BASE:
        // Base and size describe the memory rather than a frame, so they skip checkFrame and can
        // be asked before acquisition starts.
        out.Value(INFO_DATATYPE_PTR, static_cast<void*>(buffer->GetDataPtr()));
        break;
    case SEGMENT_INFO_SIZE:
        out.Value(INFO_DATATYPE_SIZET, buffer->GetSegmentSize(iSegmentIndex));
        break;
    case SEGMENT_INFO_IS_INCOMPLETE:
        checkFrame("SEGMENT_INFO_IS_INCOMPLETE");
        out.Flag(buffer->m_bIsIncomplete.load());
        break;
    case SEGMENT_INFO_SIZE_FILLED:
        checkFrame("SEGMENT_INFO_SIZE_FILLED");
        out.Value(INFO_DATATYPE_SIZET, buffer->GetSegmentSize(iSegmentIndex));
        break;
    case SEGMENT_INFO_DATA_SIZE:
        checkFrame("SEGMENT_INFO_DATA_SIZE");
        out.Value(INFO_DATATYPE_SIZET, buffer->GetSegmentSize(iSegmentIndex));
        break;
    default:
        throw std::runtime_error("Error Inquire buffer segment info");
    }
}

// ---- GenDC -------------------------------------------------------------------------------------------------------

uint32_t CDataStream::ReadCameraRegister(uint32_t address, GEV_STATUS& status)
{
    // A failed read gives 0, but a register may also hold 0, so callers have to look at status and
    // not only at the value.
    uint32_t value = 0;
    status = GevEngine().GEVReadRegister(m_camera.load(), address, 1, &value);
    return status == GEV_STATUS_SUCCESS ? value : 0;
}

// The gate in front of the GenDC calls. It asks the camera on each call and keeps no result, so
// switching GenDC on or off takes effect at the next call. The argument operation only heads the
// message.
void CDataStream::CheckGenDC(const char* operation)
{
    GEV_STATUS status = GEV_STATUS_SUCCESS;
    const uint32_t capability = ReadCameraRegister(kRegStreamCapability, status);
    // A register that cannot be read counts as a missing feature. Otherwise only the one bit
    // decides: 0x81 passes, 0x7F does not.
    if (status != GEV_STATUS_SUCCESS || !(capability & kGenDCBit))
        throw no_data_exception(FormatString("%s: GenDC is not supported", operation));
    const uint32_t configuration = ReadCameraRegister(kRegStreamConfiguration, status);
    if (status != GEV_STATUS_SUCCESS || !(configuration & kGenDCBit))
        throw no_data_exception(FormatString("%s: GenDC is not enabled", operation));
}

// Reads the flow table from the camera and rebuilds m_flowTable, m_flowSizes and m_numFlows from
// it. GetFlowInfo and STREAM_INFO_FLOW_TABLE answer from what is stored here. piNumFlows may be
// null when only the refresh is wanted.
GC_ERROR CDataStream::GetNumFlows(uint32_t* piNumFlows)
{
    CheckGenDC("GetNumFlows");
    // Builds the exception without throwing it, so each refusal below reads as a throw at its own
    // place and carries the same message.
    const auto notEnabled = [] { return no_data_exception(FormatString("GetNumFlows: GenDC is not enabled")); };
    GEV_STATUS status = GEV_STATUS_SUCCESS;
    const uint32_t base = ReadCameraRegister(kRegExtendedBootstrap, status);
    if (status != GEV_STATUS_SUCCESS)
        throw notEnabled();
    // An address of 0, like a size of 0 below, means that the camera offers no flow table.
    const uint32_t address = ReadCameraRegister(base + 8, status);
    if (status != GEV_STATUS_SUCCESS || address == 0)
        throw notEnabled();
    const uint32_t size = ReadCameraRegister(base + 12, status);
    if (status != GEV_STATUS_SUCCESS || size == 0)
        throw notEnabled();

    // A failure above leaves the earlier flow data in place; from here on a refusal leaves it
    // empty, so GetFlowInfo cannot answer from an old table. The mutex is not recursive, so
    // callers must not hold it when they call this method.
    std::lock_guard<std::mutex> lock(m_flowMutex);
    m_flowTable.clear();
    m_flowSizes.clear();
    m_numFlows = 0;
    // The size comes from the camera: a table that cannot even hold its count, or one larger than any real
    // flow table, is refused before anything is allocated.
    if (size < kFlowTableHeader || size > kMaxFlowTableSize)
        throw notEnabled();
    // The table is read into a local vector and moved to m_flowTable only after its count has been
    // checked.
    std::vector<uint8_t> table(size);
    status = GevEngine().GEVReadMemory(m_camera.load(), address, size, table.data());
    if (status != GEV_STATUS_SUCCESS)
        throw notEnabled();
    uint32_t count = 0;
    // memcpy avoids an unaligned access into the byte vector. The bytes are taken in the host's
    // order, without a swap.
    std::memcpy(&count, table.data() + 12, sizeof count);
    // Dividing the room instead of multiplying the count avoids an overflow: 0x20000000 * 8 would
    // wrap to 0 in 32 bits and pass. With a size of 40 there is room for (40 - 16) / 8 = 3 flows,
    // so a count of 4 is refused.
    if (count > (size - kFlowTableHeader) / 8)
        throw notEnabled();
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t flowSize = 0;
        // Flow i starts at 16 + 8 * i. In a table of 40 bytes the third flow, i = 2, takes bytes
        // 32 to 39, the last ones.
        std::memcpy(&flowSize, table.data() + kFlowTableHeader + 8 * i, sizeof flowSize);
        m_flowSizes.push_back(flowSize);
    }
    m_flowTable = std::move(table);
    m_numFlows = count;
    if (piNumFlows)
        *piNumFlows = count;
    return GC_ERR_SUCCESS;
}

// Answers from the sizes stored by the last GetNumFlows and does not read the table itself, so
// GetNumFlows or STREAM_INFO_FLOW_TABLE has to succeed first.
void CDataStream::GetFlowInfo(uint32_t iFlowIndex, FLOW_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                              size_t* piSize)
{
    // The stored sizes outlive a change on the camera. Asking again here keeps them from being
    // handed out after GenDC has been disabled.
    CheckGenDC("GetNumFlows");
    uint64_t flowSize = 0;
    {
        std::lock_guard<std::mutex> lock(m_flowMutex);
        // Covers both a table that was not read and an index past its end: with three flows, 2 is
        // the last index accepted.
        if (m_flowSizes.empty() || iFlowIndex >= m_flowSizes.size())
            throw no_data_exception(FormatString("GetNumFlows: GenDC is not enabled"));
        // Copied out so that the mutex is free again before the caller's buffer is written.
        flowSize = m_flowSizes[iFlowIndex];
    }
    if (iInfoCmd != FLOW_INFO_SIZE)
        throw implementation_exception(FormatString("GetFlowInfo: Unknown flow info command requested"));
    SetInfoValue(pBuffer, piSize, piType, INFO_DATATYPE_SIZET, static_cast<size_t>(flowSize));
}

// Works in two steps for its callers: with a null pBuffer it reports the size only, with a buffer
// it also reads the descriptor. The size is read from the camera again on each call.
GC_ERROR CDataStream::GetGenDCDescriptor(uint32_t* piSize, void* pBuffer, size_t capacity)
{
    CheckGenDC("GetGenDCDescriptor");
    const auto notEnabled = [] { return no_data_exception(FormatString("GetGenDCDescriptor: GenDC is not enabled")); };
    GEV_STATUS status = GEV_STATUS_SUCCESS;
    const uint32_t base = ReadCameraRegister(kRegExtendedBootstrap, status);
    if (status != GEV_STATUS_SUCCESS)
        throw notEnabled();
    const uint32_t address = ReadCameraRegister(base, status);
    if (status != GEV_STATUS_SUCCESS || address == 0)
        throw notEnabled();
    // The size comes from the camera and GetInfo allocates a buffer of that size, so the upper
    // limit also bounds that allocation.
    const uint32_t size = ReadCameraRegister(base + 4, status);
    if (status != GEV_STATUS_SUCCESS || size == 0 || size > kMaxDescriptorSize)
        throw notEnabled();
    DebugOutput("uSCEBA: %08X", base);
    DebugOutput("uSCGDA: %08X", address);
    DebugOutput("uSCGDS: %08X", size);
    // Stored before the capacity check, so a caller whose buffer is too small still learns the
    // size needed although the call throws.
    if (piSize)
        *piSize = size;
    if (pBuffer) {
        if (capacity < size)
            throw buffer_too_small_exception(FormatString("Prepared buffer is too small. Required: %d. Prepared: %d.",
                                                          static_cast<int>(size), static_cast<int>(capacity)));
        // Reads exactly the size the camera gave; any capacity beyond it is left untouched.
        status = GevEngine().GEVReadMemory(m_camera.load(), address, size, pBuffer);
        if (status != GEV_STATUS_SUCCESS)
            throw no_data_exception(FormatString("GetNumFlows: GenDC is not enabled"));
    }
    return GC_ERR_SUCCESS;
}

// ---- chunk data ----------------------------------------------------------------------------------------------------

GC_ERROR CDataStream::ParseChunkData(BUFFER_HANDLE hBuffer, size_t* piNumChunks)
{
    const BufferPtr buffer = FindBuffer(hBuffer);
    if (!buffer)
        throw invalid_handle_exception(FormatString("Invalid Handle"));
    const BufferFrameInfo frame = buffer->GetFrameInfo();
    // The number of bytes the frame claims to have delivered, chunks included. It is kept apart
    // from the bytes really written, and the walk gets both so that it can compare them.
    const uint64_t payload = frame.deliveredChunkPayloadSize;
    // A frame cut at the end of the buffer has lost its last trailers: only the bytes written are walked.
    const uint64_t written = buffer->m_bImagePresent.load() ? frame.sizeFilled : buffer->GetSize();
    DebugOutput("cti:parseChunkdata lRemainingDataSize:%d sizeof(ChunkHeader):%d", static_cast<int>(payload), 8);
    GEV_LOG(m_logger, GEV_LOG_TRACE, "lRemainingDataSize:%d sizeof(ChunkHeader):%d", static_cast<int>(payload), 8);

    // Held until the method returns, so GetNumChunks and GetChunkData cannot see a half filled
    // list. There is one list for the whole stream, not one for each buffer: parsing a second
    // buffer replaces the chunks of the first.
    std::lock_guard<std::mutex> lock(m_chunkMutex);
    m_chunks.clear();
    // The list is not cleared again when the walk reports an error, so the chunks it holds by then
    // are still logged below and stay readable through GetChunkData.
    const ChunkWalkResult walk = WalkChunkTrailers(buffer->GetDataOrNull(), written, payload, m_chunks);
    // The lines of each turn of the walk, in its order: the bytes left before a chunk are its trailer's end.
    const bool debugger = DebugOutputOn();
    for (const SINGLE_CHUNK_DATA& chunk : m_chunks) {
        const auto id = static_cast<unsigned>(chunk.ChunkID);
        const auto length = static_cast<unsigned>(chunk.ChunkLength);
        const auto offset = static_cast<unsigned>(chunk.ChunkOffset);
        // A chunk's data is followed by its trailer of 8 bytes, and the walk runs from the end to
        // the front. A chunk at offset 1000 with length 24 was found with 1000 + 24 + 8 = 1032
        // bytes left, and the next turn begins with 1000.
        if (debugger)
            DebugOutput("parseChunkdata lRemainingDataSize:%d loop begin", static_cast<int>(offset + length + 8));
        GEV_LOG(m_logger, GEV_LOG_TRACE, "ChunkID: %08X", id);
        GEV_LOG(m_logger, GEV_LOG_TRACE, "ChunkLength: %x", length);
        GEV_LOG(m_logger, GEV_LOG_TRACE, "ChunkOffset: %x", offset);
        if (debugger) {
            DebugOutput("ParseChunkData ChunkID: %08X", id);
            DebugOutput("ParseChunkData ChunkLength: %x", length);
            DebugOutput("ParseChunkData ChunkOffset: %x", offset);
            DebugOutput("parseChunkdata lRemainingDataSize(ChunkOffset):%d loop END", static_cast<int>(offset));
        }
        GEV_LOG(m_logger, GEV_LOG_TRACE, "RemainingDataSize(ChunkOffset) :% d loop END", static_cast<int>(offset));
    }
    // The turn that found the fault began as every other.
    if (debugger && walk.error != ChunkWalkError::None)
        DebugOutput("parseChunkdata lRemainingDataSize:%d loop begin", static_cast<int>(walk.remaining));
    // The debug output and the last error get text, the logger gets logText. The flag recorded
    // says whether this method also stores the message as the last error.
    const char* text = nullptr;
    const char* logText = nullptr;
    bool recorded = false;
    switch (walk.error) {
    // The only path that writes *piNumChunks: after an error the caller's count keeps its old
    // value.
    case ChunkWalkError::None:
        if (piNumChunks)
            *piNumChunks = m_chunks.size();
        return GC_ERR_SUCCESS;
    case ChunkWalkError::PayloadLargerThanBuffer:
        text = "parseChunkdata GetBufferChunkData 1: invalid chunk data llRemainingDataSize tool small";
        logText = text;
        recorded = true;
        break;
    case ChunkWalkError::NoRoomForTrailer:
        text = "parseChunkdata GetBufferChunkData 2: invalid chunk data layout discovered (Remaining data < chunk "
               "header)";
        logText = "invalid chunk data layout discovered (Remaining data < chunk header)";
        recorded = true;
        break;
    // This case and the next return the same code as the two above but leave recorded false, so no
    // last error is stored here.
    case ChunkWalkError::ChunkLongerThanRemaining:
        text = "parseChunkdata GetBufferChunkData: invalid chunk data layout discovered ( Remaining data < chunk "
               "header + chunk data)";
        logText = "invalid chunk data layout discovered ( Remaining data < chunk header + chunk data)";
        break;
    case ChunkWalkError::BadChunkLength:
        text = "parseChunkdata GetBufferChunkData: invalid chunk data layout discovered (Chunk length > valid payload "
               "size header or  Chunk length <= 0)";
        logText = "invalid chunk data layout discovered (Chunk length > valid payload size header or  Chunk length <= "
                  "0)";
        break;
    }
    DebugOutput("%s", text);
    GEV_LOG(m_logger, GEV_LOG_ERROR, "%s", logText);
    if (recorded)
        RecordLastError(GC_ERR_PARSING_CHUNK_DATA, text);
    return GC_ERR_PARSING_CHUNK_DATA;
}

// Counts the chunks of the latest ParseChunkData, whichever buffer that was for, and is 0 before
// the first.
size_t CDataStream::GetNumChunks()
{
    std::lock_guard<std::mutex> lock(m_chunkMutex);
    return m_chunks.size();
}

// The caller's array must have room for count entries. With count 10 and 3 chunks, 3 are copied
// and the other 7 entries stay as they were. The number copied is not returned, so it has to be
// known from ParseChunkData or GetNumChunks.
void CDataStream::GetChunkData(SINGLE_CHUNK_DATA* pChunkData, size_t count)
{
    if (!pChunkData)
        return;
    std::lock_guard<std::mutex> lock(m_chunkMutex);
    const size_t n = std::min(count, m_chunks.size());
    // An empty vector may return a null data(), which memcpy must not be given even for a length
    // of 0.
    if (n != 0)
        std::memcpy(pChunkData, m_chunks.data(), n * sizeof(SINGLE_CHUNK_DATA));
}

} // namespace GenTL
