#pragma once

#include "Acquisition.h"
#include "CameraInfo.h"
#include "CtiPort.h"

#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace VYKGENICAM {

class CCameraRegistry;
class CEventWorker;
class CGrab;

// The camera behind one ICamera: opens the device through the producer that discovered it, offers the five
// node-map sources, delivers device events and status notifications, and acquires images (acquisition and grab
// strategies in CameraGrab.cpp). Reference counted: the factory hands out the same object for the same device,
// each time with one more reference, and Release gives one back.
class CCamera : public ICamera {
public:
    // Open results beyond OpenAction's own: the remote device's description was refused or could not be read
    // (the reason goes to the log), the open ran past its overall deadline, and the device went silent.
    static constexpr int32_t kOpenDescriptionRefused = -8;
    static constexpr int32_t kOpenDeadlinePassed = -9;
    // The device stopped answering during the open.
    static constexpr int32_t kOpenDeviceSilent = -10;

    CCamera(CCameraInfo* info, CCameraRegistry* registry);

    int32_t Open(int32_t accessMode) override;
    int32_t Close() override;
    bool IsOpen() override;
    bool IsConnected() override;
    void SetBufferCount(uint64_t count) override { m_bufferCount = count; }
    uint64_t GetBufferCount() override { return m_bufferCount; }
    int32_t StartGrab(int32_t strategy, uint64_t frames) override;
    int32_t StopGrab() override;
    bool IsGrabbing() override;
    int32_t GetImage(IImage** image, uint64_t timeoutMs) override;
    void ClearBuffers() override;
    ICameraInfo* GetCameraInfo() override { return m_info; }
    IXml* GetTLXml() override;
    IXml* GetIFXml() override;
    IXml* GetCardXml() override;
    IXml* GetCameraXml() override;
    IXml* GetDSXml() override;
    NetTransInfo GetNetTransInfo() override { return NetTransInfo{}; }
    bool CL_IsCamOpen() override { return false; }
    int32_t CL_OpenCam(const char*, const char*) override { return -1; }
    int32_t RegisterEvent(uint32_t module, uint32_t eventType, INotify* sink) override;
    void SetEventSink(IEvent* sink) override;
    void Release() override;

    virtual ~CCamera();
    virtual int32_t OpenAction(int32_t accessMode);
    virtual void CloseAction();
    virtual int32_t StartAction(uint64_t frames);
    virtual void StopAction();
    virtual void ReleaseBuffers();
    virtual uint64_t GetAnnounceCount(uint64_t payloadSize);
    virtual int32_t WaitImage(IImage** image, uint64_t timeoutMs);
    // Gives back a frame whose image does not fit the bytes it filled; -26.
    int32_t DropUnfitImage(IImage** image);
    virtual void RevokeBuffers();
    virtual int32_t CreateEventWorker(uint32_t module, uint32_t eventType, INotify* sink, CEventWorker** worker);
    virtual void DestroyEventWorker(uint32_t module, uint32_t eventType, CEventWorker* worker);
    virtual uint64_t GetPayloadSize();
    virtual bool GetByteOrderFlag() { return true; }
    virtual void Notify(int32_t code, uint64_t arg1, uint64_t arg2);
    virtual bool CheckConnected(GenApi::IPort* port);
    virtual uint64_t GetProbeAddress() { return 0; }
    virtual bool IsOnline(GenApi::IPort* port);
    virtual void SetOnline(bool online);

    // One more reference (the factory, under the registry lock).
    void AddRef() { ++m_refs; }
    // One reference less; true when it was the last.
    bool DropRef() { return --m_refs == 0; }
    // The consumer shuts down: the camera is closed and no longer reaches its producer or registry.
    void Detach();
    CCameraRegistry* Registry() const { return m_registry.load(); }
    CCameraInfo* Info() const { return m_info; }

    // The one-by-one wait of the grab strategies (also the worker's).
    int32_t OneByOneWait(IImage** image, uint64_t timeoutMs);
    // Cuts a wait of the grab worker short (kills the new-buffer event).
    void WakeWaiters();

protected:
    // The GenTL open flag of an access mode: 0 control, 1 exclusive, 2 read-only, any other exclusive.
    static int32_t DeviceAccessFlags(int32_t accessMode);
    // Opens the device's first data stream as the stream port: 0, or -4 (count failed), -5 (none), -6 (its
    // identifier failed), -7 (the open failed).
    int32_t OpenFirstStream(CCti* producer, void* device);
    // 0 when the remote device's description loaded or the device names none, else kOpenDescriptionRefused.
    int32_t CheckRemoteDescription();
    // Milliseconds of the clock the connection check spaces its probes by.
    virtual int64_t NowMs();
    std::shared_ptr<Acquisition> CurrentAcquisition();
    // The remote device's node map, or null (read under the port lock).
    GenApi::INodeMap* RemoteNodeMap();
    GenApi::INodeMap* StreamNodeMap();
    // Takes every event worker out of the map (under the events lock); the caller destroys them outside it.
    std::vector<std::unique_ptr<CEventWorker>> TakeEventWorkers();
    void DestroyWorkers(std::vector<std::unique_ptr<CEventWorker>> workers);
    // Puts a port in place of one of the three (the caller holds the camera lock); the old one goes once no reader
    // off that lock uses it.
    void ReplacePort(std::unique_ptr<CCtiPort>& slot, std::unique_ptr<CCtiPort> port);

    CCameraInfo* m_info;
    std::atomic<CCameraRegistry*> m_registry;
    // Held by the open, the close, and the start and stop of an acquisition, also while they write the camera's
    // nodes, whose change callbacks then run under it: what those callbacks may call (the grab state, the
    // connection check, the node-map sources, the buffer flush, the event registration) does without it.
    std::mutex m_lock;
    std::condition_variable_any m_waitsDone;
    // The three ports change under the camera lock and this one held exclusively, and are read under either.
    mutable std::shared_mutex m_portLock;
    std::unique_ptr<CCtiPort> m_cardPort;
    std::unique_ptr<CCtiPort> m_cameraPort;
    std::unique_ptr<CCtiPort> m_streamPort;
    std::shared_ptr<Acquisition> m_acquisition;
    std::atomic<int32_t> m_grabUsers{0}; // changed under the camera lock
    std::shared_ptr<CGrab> m_grab;       // shared with the calls of GetImage in progress
    std::atomic<uint64_t> m_bufferCount{8};
    // The event workers, and those whose removal was asked on their own thread (joined later from another thread).
    std::mutex m_eventsLock;
    std::unordered_map<uint64_t, std::unique_ptr<CEventWorker>> m_eventWorkers;
    std::vector<std::unique_ptr<CEventWorker>> m_retiredWorkers;

    std::shared_ptr<DisplayConverter> m_converter = std::make_shared<DisplayConverter>();
    uint64_t m_payloadSize = 0;
    uint64_t m_width = 0;
    uint64_t m_height = 0;
    uint64_t m_pixelFormat = 0x01080001;
    int32_t m_partialImageMode = 0;

    std::atomic<bool> m_opened{false}; // an open has completed and no close begun since
    std::atomic<bool> m_online{false};
    std::mutex m_checkLock; // the connection check's own state
    int64_t m_lastCheck = 0;
    uint64_t m_failedChecks = 0;
    bool m_referenceTaken = false;
    uint32_t m_referenceValue = 0;

private:
    friend class CGenImage;
    std::atomic<uint64_t> m_refs{1};
    // The status sink: replaced atomically; a replacement waits for a notification in flight on another thread.
    std::mutex m_sinkLock;
    std::condition_variable m_sinkIdle;
    IEvent* m_sink = nullptr;
    int m_sinkCalls = 0;
};

} // namespace VYKGENICAM
