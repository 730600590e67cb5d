#pragma once

// EVENT_NEW_BUFFER of a data stream. The event keeps no queue of its own: it is a view on the stream's queue of
// delivered buffers, adding the registration, the kill mark and the answers to the info queries.

#include "EventObj.h"

namespace GenTL {

// What the new-buffer event needs of its data stream.
class INewBufferSource {
public:
    // Waits for the oldest delivered buffer and writes its EVENT_NEW_BUFFER_DATA.
    virtual bool GetFilledBuffer(void* pBuffer, size_t* piSize, uint64_t iTimeout) = 0;
    // Answers STREAM_INFO_NUM_AWAIT_DELIVERY among the stream's info commands.
    virtual void GetInfo(STREAM_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) = 0;
    // ACQ_QUEUE_OUTPUT_DISCARD empties the queue of delivered buffers.
    virtual void DSFlushQueue(ACQ_QUEUE_TYPE iOperation) = 0;
    // Ends one current or next wait in GetFilledBuffer at once.
    virtual void KillWait() = 0;

protected:
    ~INewBufferSource() = default;
};

class CDataStreamEventNewBuffer : public CEventObj {
public:
    static constexpr size_t kDataSize = sizeof(EVENT_NEW_BUFFER_DATA);

    explicit CDataStreamEventNewBuffer(INewBufferSource* stream) : m_stream(stream) {}

    bool GetData(void* pBuffer, size_t* piSize, uint64_t iTimeout) override;
    void GetInfo(EVENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) override;
    void GetDataInfo(const void* pInBuffer, size_t iInSize, EVENT_DATA_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                     void* pOutBuffer, size_t* piOutSize) override;
    void Flush() override;
    void Kill() override;
    // Kill has marked the event already. Marking it again here would let a waiter that consumed the first mark
    // in between leave a second one behind, and the next wait would report a kill that never happened.
    void SetKilled() override {}
    // Reports a kill once: the mark is consumed by the report (except after Close).
    bool IsKilled() override;
    void Close() override;

    void Register();
    void Unregister();

private:
    void CheckRegistered() const;

    INewBufferSource* m_stream;
    std::atomic<int> m_waiters{0};
};

} // namespace GenTL
