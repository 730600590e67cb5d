/*
 * Builds a buffer over memory passed in, over a block of its own, or over a block of its own that
 * is later split among segments. Each factory sets the data pointer first and fills the register
 * map last, because the map takes the address and size as plain values. Afterwards frame
 * information goes into a mutex-guarded record, and its timestamp is mirrored into the registers.
 * Port reads and writes work on that same map through the shared local-port helpers, while both
 * event calls throw.
 */
#include "BufferInfo.h"

#include "GenTLException.h"
#include "ModuleDescriptions.h"
#include "PortInfo.h"
#include "LocalPort.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace GenTL {

namespace {

// The registers are packed without gaps: the 64-bit address at 0x4 fills 0x4 to 0xB, the 32-bit
// size follows at 0xC, and the 64-bit timestamp fills 0x10 to 0x17. Widening or moving one means
// moving those behind it.
enum : uint64_t {
    kRegTimestampLow = 0x0, // TimestampReg of the description: the low 32 bits of the timestamp
    kRegDataAddress = 0x4,  // 64 bits, high half first
    kRegSize = 0xC,
    kRegTimestamp = 0x10, // 64 bits, high half first
};

// Reports a failed allocation as null instead of throwing, and leaves the owner empty in that
// case. The bytes of a new block are uninitialised.
uint8_t* AllocateBlock(size_t size, std::unique_ptr<uint8_t[]>& owner)
{
    owner.reset(new (std::nothrow) uint8_t[size]);
    return owner.get();
}

} // namespace

CBufferInfo::CBufferInfo(ICommonBase* stream, size_t size, void* userPointer)
    : m_parent(stream), m_iSize(size), m_userPointer(userPointer)
{
    m_frame.sizeFilled = size;
}

CBufferInfo::~CBufferInfo() = default;

std::shared_ptr<CBufferInfo> CBufferInfo::Announce(ICommonBase* stream, void* memory, size_t size, void* userPointer)
{
    // The constructor is private, so std::make_shared could not reach it; the same holds for the
    // other two factories.
    std::shared_ptr<CBufferInfo> buffer(new CBufferInfo(stream, size, userPointer));
    buffer->m_data = static_cast<uint8_t*>(memory);
    buffer->InitRegisterMap();
    return buffer;
}

std::shared_ptr<CBufferInfo> CBufferInfo::Allocate(ICommonBase* stream, size_t size, void* userPointer)
{
    std::shared_ptr<CBufferInfo> buffer(new CBufferInfo(stream, size, userPointer));
    buffer->m_data = AllocateBlock(size, buffer->m_ownedData);
    // A failed allocation still yields a buffer object, with a null address and the owned flag
    // false. The caller has to look at the data pointer; GetDataPtr throws for such a buffer.
    buffer->m_owned = buffer->m_data != nullptr;
    buffer->InitRegisterMap();
    return buffer;
}

std::shared_ptr<CBufferInfo> CBufferInfo::Composite(ICommonBase* stream, size_t segmentCount, void* const* segments,
                                                    const size_t* segmentSizes, void* userPointer)
{
    if (!segments)
        throw invalid_parameter_exception(
            FormatString("Specified ppSegments is invalid: ppSegments = 0x%p.", (void*)segments));
    if (!segmentSizes)
        throw invalid_parameter_exception(
            FormatString("Specified piSizes is invalid: piSizes = 0x%p.", (void*)segmentSizes));
    size_t total = 0;
    for (size_t i = 0; i < segmentCount; ++i) {
        // Every segment receives its share of each frame, so each must exist and the sum must be representable.
        if (!segments[i] && segmentSizes[i] != 0)
            throw invalid_parameter_exception(
                FormatString("Specified ppSegments is invalid: ppSegments = 0x%p.", (void*)segments));
        // Compares against the room that is left, since adding first could wrap around. With total
        // at the maximum minus 10, a segment of 10 bytes passes and one of 11 is refused.
        if (segmentSizes[i] > std::numeric_limits<size_t>::max() - total)
            throw invalid_parameter_exception(
                FormatString("Specified piSizes is invalid: piSizes = 0x%p.", (void*)segmentSizes));
        total += segmentSizes[i];
    }
    std::shared_ptr<CBufferInfo> buffer(new CBufferInfo(stream, total, userPointer));
    try {
        // Both arrays are copied, so the caller's arrays may go away after this call. The segment
        // memory itself is only pointed to and must stay valid for as long as CopyToSegments can
        // run.
        buffer->m_segments.assign(segments, segments + segmentCount);
        buffer->m_segmentSizes.assign(segmentSizes, segmentSizes + segmentCount);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Invalid Memory Buffer");
    }
    buffer->m_segmentCount = segmentCount;
    buffer->m_composite = true;
    buffer->m_data = AllocateBlock(total, buffer->m_ownedData);
    buffer->m_owned = buffer->m_data != nullptr;
    buffer->InitRegisterMap();
    return buffer;
}

// Runs once per buffer, after m_data is set: the address register is never updated later, so an
// earlier call would leave it at null for good.
void CBufferInfo::InitRegisterMap()
{
    m_registerMap.AddRegister(kRegTimestampLow, REGISTER_ACCESS_RO, 0);
    m_registerMap.AddRegister64(kRegDataAddress, REGISTER_ACCESS_RO, reinterpret_cast<uintptr_t>(m_data));
    m_registerMap.AddRegister(kRegSize, REGISTER_ACCESS_RO, static_cast<uint32_t>(m_iSize));
    m_registerMap.AddRegister64(kRegTimestamp, REGISTER_ACCESS_RO, 0);
    // The returned size is kept because the port URL and the URL information are both built from
    // it.
    m_xmlSize = AddModuleDescription(m_registerMap, kBufferDescription);
}

uint8_t* CBufferInfo::GetDataPtr() const
{
    if (!m_data)
        throw std::runtime_error("Invalid Memory Buffer");
    return m_data;
}

// An index past the last segment falls back to the whole size as well. For segments of 100 and 50
// bytes, index 1 gives 50 and index 2 gives 150.
size_t CBufferInfo::GetSegmentSize(size_t index) const
{
    return m_composite && index < m_segmentSizes.size() ? m_segmentSizes[index] : m_iSize;
}

// The offsets add up to exactly the size of the block, so the reads stay inside it. Segments of
// 100, 0 and 50 bytes are filled from offset 0, not at all, and from offset 100. The full block is
// copied, however little of it the last frame filled.
void CBufferInfo::CopyToSegments() const
{
    if (!m_composite || !m_data)
        return;
    size_t offset = 0;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        // Composite accepts a null address for an empty segment, and memcpy must not be given a
        // null pointer even for zero bytes.
        if (m_segmentSizes[i] != 0)
            std::memcpy(m_segments[i], m_data + offset, m_segmentSizes[i]);
        offset += m_segmentSizes[i];
    }
}

// The lock covers the record but not the registers, so a reader may briefly see the new record
// beside the old register values. A timestamp of 0x100000002 leaves 2 in the low register and the
// full value in the 64-bit one.
void CBufferInfo::SetTimestamp(uint64_t timestamp)
{
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_frame.timestamp = timestamp;
    }
    m_registerMap.SetValue(kRegTimestampLow, static_cast<uint32_t>(timestamp));
    m_registerMap.SetValue64(kRegTimestamp, timestamp, false);
}

// Returns a copy made under the lock, so the fields a caller sees all belong to one update.
BufferFrameInfo CBufferInfo::GetFrameInfo() const
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_frame;
}

// Replaces the whole record, so fields the caller left at their defaults overwrite the earlier
// values too.
void CBufferInfo::SetFrameInfo(const BufferFrameInfo& info)
{
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_frame = info;
    }
    m_registerMap.SetValue(kRegTimestampLow, static_cast<uint32_t>(info.timestamp));
    m_registerMap.SetValue64(kRegTimestamp, info.timestamp, false);
}

// ---- port ----------------------------------------------------------------------------------------------------------

int64_t CBufferInfo::ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize)
{
    // Exactly *piSize bytes of the caller's buffer are written, also for accesses shorter than a register.
    return ReadLocalPort(m_registerMap, iAddress, pBuffer, piSize, true);
}

int64_t CBufferInfo::WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize)
{
    return WriteLocalPort(m_registerMap, iAddress, pBuffer, piSize, true);
}

uint32_t CBufferInfo::ReadRegister(uint64_t iAddress, uint32_t* piValue)
{
    return ReadLocalRegister(m_registerMap, iAddress, piValue);
}

void CBufferInfo::WriteRegister(uint64_t iAddress, uint32_t iValue)
{
    m_registerMap.WriteRegister(iAddress, iValue);
}

void CBufferInfo::GetPortURL(char* sURL, size_t* piSize)
{
    CopyPortUrl(FormatLocalUrl(kBufferDescription, m_xmlSize), sURL, piSize, PortUrlRefusal::InvalidParameter);
}

void CBufferInfo::GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    // A false answer means the command was not handled, and it becomes an exception here. The cast
    // through intptr_t gives the command pointer width for %p.
    if (!AnswerPortInfo(PortIdentity{"0", "TLBuffer", "BufferPort", "0.0"}, iInfoCmd, piType, pBuffer, piSize))
        throw invalid_parameter_exception(
            FormatString("Specified iCmd is invalid: iCmd = 0x%p.", (void*)static_cast<intptr_t>(iInfoCmd)));
}

void CBufferInfo::GetNumPortURLs(uint32_t* piNumURLs)
{
    AnswerOneUrl(piNumURLs);
}

void CBufferInfo::GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                 size_t* piSize)
{
    AnswerLocalUrlInfo(kBufferDescription, m_xmlSize, iURLIndex, iInfoCmd, piType, pBuffer, piSize);
}

// The handle parameter is unnamed because nothing is stored through it; the caller's variable
// keeps its value.
void CBufferInfo::RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE*)
{
    throw implementation_exception(
        FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
}

void CBufferInfo::UnregisterEvent(EVENT_TYPE iEventID)
{
    throw implementation_exception(
        FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
}

} // namespace GenTL
