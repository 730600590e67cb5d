#pragma once

#include "Acquisition.h"

#include <genicam/CameraInterfaces.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace VYKGENICAM {

class CCamera;

class CChunk : public IChunk {
public:
    CChunk(uint64_t id, void* data, uint64_t length) : m_id(id), m_data(data), m_length(length) {}
    virtual ~CChunk() = default;
    uint64_t GetId() override { return m_id; }
    void* GetData() override { return m_data; }
    uint64_t GetLength() override { return m_length; }

private:
    uint64_t m_id;
    void* m_data;
    uint64_t m_length;
};

// One delivered buffer with the attributes the producer reported for it. It holds the acquisition's buffer
// block and the camera's display converter, so it stays valid after the acquisition stopped and after the
// camera is gone.
class CGenImage : public IImage {
public:
    CGenImage(std::shared_ptr<Acquisition> acquisition, std::shared_ptr<DisplayConverter> converter);

    bool IsComplete() override { return !m_incomplete; }
    uint32_t GetPayloadType() override { return static_cast<uint32_t>(m_payloadType); }
    void* GetBase() override { return reinterpret_cast<void*>(m_base); }
    uint64_t GetBufferSize() override { return m_size; }
    bool IsImagePresent() override { return m_imagePresent; }
    uint64_t GetFrameId() override { return m_frameId; }
    uint64_t GetImageOffset() override { return m_imageOffset; }
    uint64_t GetWidth() override { return m_width; }
    uint64_t GetHeight() override { return m_height; }
    uint64_t GetPixelFormat() override { return m_pixelFormat; }
    uint64_t GetOffsetX() override { return m_offsetX; }
    uint64_t GetOffsetY() override { return m_offsetY; }
    uint64_t GetPaddingX() override { return m_paddingX; }
    uint64_t GetPaddingY() override { return m_paddingY; }
    std::vector<IChunk*> GetChunkList() override;
    uint64_t GetTimestamp() override { return m_timestamp; }
    uint64_t GetMissingPackets() override { return m_missingPackets; }
    uint64_t GetResendRequests() override { return m_resendRequests; }
    uint64_t GetResendReceived() override { return m_resentPackets; }
    uint64_t GetDisplayBits() override { return m_displayBits; }
    uint64_t GetDisplayChannels() override { return m_displayChannels; }
    uint64_t GetDisplayLineSize() override { return m_width * m_displayBits * m_displayChannels / 8; }
    void* GetDisplayData() override;
    void SetUserData(void* userData) override { m_userData = userData; }
    void* GetUserData() override { return m_userData; }
    void Release() override;

    uint64_t GetSizeFilled() override { return std::min(m_sizeFilled, m_size); }

    virtual ~CGenImage();

    // Whether the image's pixels, as its width, height, padding and format lay them out from its offset, lie
    // within the bytes the frame filled. A frame whose leader claims more (a faulty or hostile sender) is not
    // read. An image whose format tells no pixel size is not laid out by anyone and passes.
    bool FitsFilledBytes();

    // Reads the buffer's attributes from the producer: 0, or -1 .. -5 (see the camera's image results).
    int32_t Fill(CCamera* camera, void* buffer, bool byteOrderFlag);
    // The filled partial-image mode: the image is given the camera's full height, its missing lines zeroed up to
    // the payload size, which then counts as received.
    void SetFilledHeight(uint64_t height, uint64_t filledBytes)
    {
        m_height = height;
        m_sizeFilled = std::max(m_sizeFilled, filledBytes);
    }

private:
    void BuildChunkList();

    std::shared_ptr<Acquisition> m_acquisition;
    std::shared_ptr<DisplayConverter> m_converter;
    void* m_buffer = nullptr;
    bool m_incomplete = false;
    uint64_t m_width = 0, m_height = 0, m_base = 0, m_size = 0, m_sizeFilled = 0, m_frameId = 0;
    uint64_t m_pixelFormat = 0, m_offsetX = 0, m_offsetY = 0, m_paddingX = 0, m_paddingY = 0, m_timestamp = 0;
    bool m_imagePresent = false;
    uint64_t m_imageOffset = 0, m_payloadType = 0;
    uint64_t m_missingPackets = 0, m_resendRequests = 0, m_resentPackets = 0;
    bool m_containsChunkData = false;
    std::vector<IChunk*> m_chunks;
    uint64_t m_displayBits = 8;
    uint64_t m_displayChannels = 1;
    void* m_displayData = nullptr;
    bool m_displayTried = false;
    bool m_byteOrderFlag = true;
    void* m_userData = nullptr;
};

} // namespace VYKGENICAM
