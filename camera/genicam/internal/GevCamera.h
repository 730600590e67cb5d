#pragma once

#include "Camera.h"

#include <atomic>
#include <mutex>

namespace VYKGENICAM {

// A GigE Vision camera: tunes the stream of the suite's producer when it opens, hands the acquisition
// parameters over to the producer at each start, reads the image geometry and the partial-image mode, counts
// transfer statistics and follows the link state the producer reports.
class CGevCamera : public CCamera {
public:
    CGevCamera(CCameraInfo* info, CCameraRegistry* registry);
    ~CGevCamera() override;

    bool IsConnected() override { return m_linkUp; }
    NetTransInfo GetNetTransInfo() override;
    int32_t OpenAction(int32_t accessMode) override;
    void CloseAction() override;
    int32_t StartAction(uint64_t frames) override;
    int32_t WaitImage(IImage** image, uint64_t timeoutMs) override;
    bool GetByteOrderFlag() override;

    // The producer reports the camera's link (0: lost).
    void SetLinkStatus(int32_t status);
    uint32_t Address() const { return m_address; }

private:
    void SetupStream();
    // Null when the camera answers a read of its control channel privilege (the producer still reaches it) with
    // `privilege` in its access bits (0: any answer), else why the open is refused.
    const char* StillAnswering(uint32_t privilege);
    void HandOverParameters();

    GenApi::IBoolean* m_byteOrderNode = nullptr;
    bool m_byteOrderValue = true;
    std::atomic<bool> m_linkUp{false};
    uint32_t m_address = 0;
    std::atomic<uint64_t> m_bytesDelivered{0};
    std::atomic<uint32_t> m_incompleteFrames{0};
    std::atomic<uint64_t> m_completeFrames{0};
    std::atomic<uint64_t> m_missingPackets{0};
    std::atomic<uint64_t> m_resendRequests{0};
    std::atomic<uint64_t> m_resentPackets{0};
    std::mutex m_linkLock;
};

// A USB3 Vision camera: follows the link state its producer reports.
class CU3VCamera : public CCamera {
public:
    using CCamera::CCamera;
    ~CU3VCamera() override;

    bool IsConnected() override { return m_online; }
    void SetLinkStatus(int32_t status);
};

} // namespace VYKGENICAM
