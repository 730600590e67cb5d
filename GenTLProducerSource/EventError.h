#pragma once

// EVENT_ERROR of a module (system, interface, device, data stream): failures of the GigE Vision engine that do
// not fail a GenTL call are queued here as entries of a GenTL code and a text.

#include "EventQueue.h"

#include <memory>
#include <string>

namespace GenTL {

class ErrorEventEntry {
public:
    ErrorEventEntry(int32_t code, std::string text) : m_code(code), m_text(std::move(text)) {}
    virtual ~ErrorEventEntry() = default;

    // The event data: the code (4 bytes, little-endian), then the text and its terminating zero.
    size_t GetDataSize() const { return m_text.size() + 5; }
    void CopyData(void* pBuffer, size_t* piSize) const;
    int32_t GetCode() const { return m_code; }
    const std::string& GetText() const { return m_text; }

private:
    int32_t m_code;
    std::string m_text;
};

class CEventError : public CEventQueue<std::shared_ptr<ErrorEventEntry>> {
public:
    static constexpr size_t kDataSizeMax = 2048;

    // Queues "<message>; Error Code: 0x<status in hexadecimal>" with the code (GC_ERR_CUSTOM_ID by every caller).
    void AddError(const std::string& message, uint16_t status, int32_t code = GC_ERR_CUSTOM_ID);

    bool GetData(void* pBuffer, size_t* piSize, uint64_t iTimeout) override;
    void GetInfo(EVENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) override;
    void GetDataInfo(const void* pInBuffer, size_t iInSize, EVENT_DATA_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                     void* pOutBuffer, size_t* piOutSize) override;
    void Flush() override;
    // Sets the kill mark for good and wakes every reader.
    void Kill() override;
    void SetKilled() override;
};

} // namespace GenTL
