#pragma once

// The buffer module: one object per buffer a consumer announces to a data stream. The buffer handle is the
// address of the object. It holds the memory (the consumer's or its own), the consumer's user pointer, the
// information of the last frame delivered into it, and a small read-only port describing itself.
//
// The data stream moves buffers between its queues and fills them; it changes the queue flags under its input
// lock, and the frame information through SetFrameInfo while the buffer is out of the consumer's hands. Both are
// read by consumer threads at any time, so the flags are atomic and the frame information is copied under a
// lock of the buffer's own.

#include "CommonBase.h"
#include "RegisterMap.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace GenTL {

// The information of the frame last delivered into a buffer, as BUFFER_INFO answers it.
struct BufferFrameInfo {
    uint64_t timestamp = 0;
    size_t width = 1024;
    size_t height = 768;
    size_t xOffset = 0;
    size_t yOffset = 0;
    size_t xPadding = 0;
    size_t yPadding = 0;
    uint64_t frameId = 0;
    size_t imageOffset = 0;
    size_t payloadType = PAYLOAD_TYPE_IMAGE;
    uint64_t pixelFormat = 0;
    uint64_t pixelFormatNamespace = 0;
    size_t deliveredImageHeight = 0;
    size_t deliveredChunkPayloadSize = 0;
    uint64_t chunkLayoutId = 0;
    bool containsChunkData = false;
    uint64_t missingPackets = 0;
    uint64_t resendRequests = 0;
    uint64_t resentPacketsReceived = 0;
    // Bytes of the last frame in the buffer (image, or chunk payload with its trailers), never more than the engine
    // wrote; the buffer's size until a frame came.
    size_t sizeFilled = 0;
};

class CBufferInfo : public ICommonBase {
public:
    // Over the consumer's memory (DSAnnounceBuffer).
    static std::shared_ptr<CBufferInfo> Announce(ICommonBase* stream, void* memory, size_t size, void* userPointer);
    // Over memory of its own (DSAllocAndAnnounceBuffer); the memory is null when the allocation failed.
    static std::shared_ptr<CBufferInfo> Allocate(ICommonBase* stream, size_t size, void* userPointer);
    // One block of its own of the segments' total size (DSAnnounceCompositeBuffer); delivered frames are copied
    // out to the segments when the buffer is handed out. Refuses a null segment address and a total that does
    // not fit in size_t (invalid_parameter_exception).
    static std::shared_ptr<CBufferInfo> Composite(ICommonBase* stream, size_t segmentCount, void* const* segments,
                                                  const size_t* segmentSizes, void* userPointer);
    ~CBufferInfo() override;

    // IPort: the buffer's read-only register map.
    int64_t ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize) override;
    int64_t WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize) override;
    uint32_t ReadRegister(uint64_t iAddress, uint32_t* piValue) override;
    void WriteRegister(uint64_t iAddress, uint32_t iValue) override;
    void GetPortURL(char* sURL, size_t* piSize) override;
    void GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) override;
    void GetNumPortURLs(uint32_t* piNumURLs) override;
    void GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                        size_t* piSize) override;
    // The data stream that announced the buffer; null once the stream revoked it.
    ICommonBase* GetParent() override { return m_parent.load(); }
    // A buffer raises no events.
    void RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE* phEvent) override;
    void UnregisterEvent(EVENT_TYPE iEventID) override;

    // The memory; std::runtime_error "Invalid Memory Buffer" when there is none.
    uint8_t* GetDataPtr() const;
    uint8_t* GetDataOrNull() const { return m_data; }
    size_t GetSize() const { return m_iSize; }
    void* GetUserPointer() const { return m_userPointer; }
    bool IsOwned() const { return m_owned; }
    bool IsComposite() const { return m_composite; }
    size_t GetSegmentCount() const { return m_segmentCount; }
    // The size of segment i of a composite buffer, the buffer's size otherwise.
    size_t GetSegmentSize(size_t index) const;
    // Copies the block of a composite buffer out to its segments, each its own size in turn.
    void CopyToSegments() const;

    void SetTimestamp(uint64_t timestamp);
    BufferFrameInfo GetFrameInfo() const;
    void SetFrameInfo(const BufferFrameInfo& info);

    // The stream forgets the buffer (revoke): GetParent answers null from now on.
    void Detach() { m_parent = nullptr; }
    uint32_t GetXmlSize() const { return m_xmlSize; }

    // Queue flags (BUFFER_INFO_IS_QUEUED, NEW_DATA, IS_ACQUIRING, IS_INCOMPLETE, IMAGEPRESENT) and whether the
    // buffer waits in the stream's output queue; the stream changes them under its input lock.
    std::atomic<bool> m_bQueued{false};
    std::atomic<bool> m_bNewData{false};
    std::atomic<bool> m_bAwaitingDelivery{false};
    std::atomic<bool> m_bAcquiring{false};
    std::atomic<bool> m_bIsIncomplete{false};
    std::atomic<bool> m_bImagePresent{false};
    // The buffer's slot in the engine's image ring plus one, 0 while it has none; and whether the engine has
    // handed that slot out to the stream (the stream must give it back before the engine fills it again). Both
    // belong to the stream's input lock.
    uint16_t m_iIndex = 0;
    bool m_bRingHeld = false;

private:
    CBufferInfo(ICommonBase* stream, size_t size, void* userPointer);
    void InitRegisterMap();

    std::atomic<ICommonBase*> m_parent;
    uint8_t* m_data = nullptr;
    std::unique_ptr<uint8_t[]> m_ownedData;
    const size_t m_iSize;
    void* const m_userPointer;
    bool m_owned = false;
    bool m_composite = false;
    size_t m_segmentCount = 1;
    std::vector<void*> m_segments;
    std::vector<size_t> m_segmentSizes;

    mutable std::mutex m_frameMutex;
    BufferFrameInfo m_frame;

    CRegisterMap m_registerMap{100};
    uint32_t m_xmlSize = 0;
};

} // namespace GenTL
