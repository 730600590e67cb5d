#pragma once

#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace VYKGENICAM {

class CCamera;

// The grab strategy of one running acquisition. One by one waits for the camera's next buffer; Latest and
// Upcoming run a worker that keeps the newest image (giving every other one back at once) and hand that out.
class CGrab {
public:
    CGrab(CCamera* camera, int32_t strategy);
    virtual ~CGrab();
    CGrab(const CGrab&) = delete;
    CGrab& operator=(const CGrab&) = delete;

    int32_t GetImage(IImage** image, uint64_t timeoutMs);
    // Ends the worker (joining it) and every latest or upcoming wait (-12), and gives the kept image back.
    void Stop();

private:
    void Run();
    // Keeps the image (or none) in place of the kept one, which goes back to the stream.
    void ReplaceKept(IImage* image);
    int32_t LatestWait(IImage** image, uint64_t timeoutMs);

    CCamera* m_camera;
    int32_t m_strategy;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    IImage* m_kept = nullptr;
    std::mutex m_lock;
    std::condition_variable m_keptChanged;
};

} // namespace VYKGENICAM
