#pragma once

// CDevice: the object behind one camera-API device handle. It owns the consumer's camera object, opens and
// closes it (and the serial link of a Camera Link camera), keeps one node-map accessor per attached node map,
// grabs and hands out payloads (pulled, or pushed to a callback from its grab and notify threads), records
// videos through the bridge plug-in, reads and writes nodes and parameter files, and forwards the camera's
// events to the user's event callback.

#include "BridgeModule.h"
#include "CallTrace.h"
#include "NodeMapAccessor.h"
#include "UseGate.h"

#include <QelCamDefines.h>
#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qelsdk {

// Makes the consumer's camera object for a device; the default asks the GenTL consumer.
using CameraFactory =
    std::function<VYKGENICAM::ICamera*(const _QEL_DEVICE_INFO_& info, VYKGENICAM::ICameraInfo* cameraInfo)>;
CameraFactory ConsumerCameraFactory();

class CDevice final : public VYKGENICAM::IEvent, public VYKGENICAM::INotify {
public:
    CDevice(const _QEL_DEVICE_INFO_& info, VYKGENICAM::ICameraInfo* cameraInfo,
            CameraFactory factory = ConsumerCameraFactory());
    ~CDevice();
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    // Creation, opening and events.
    void TryCreateCamera();
    int32_t Open();
    int32_t Close();
    bool IsDeviceOpen();
    int32_t CL_OpenCam();
    int32_t CL_CloseCam();
    bool CL_IsCamOpen();
    int32_t RegisterEventCallback(QelCamEventCallback callback, void* user);
    int32_t RegisterNodesUpdateCallBack(QelCamNodesUpdateCallback callback, void* user);
    int32_t RegisterPayloadCallBack(QelCamPayloadCallback callback, void* user, bool autoFree);
    void AttachNodeMap(int32_t kind);
    void DetachNodeMap(int32_t kind);
    void OnEvent(int32_t code, uint64_t arg1, uint64_t arg2) override;
    void OnNotify(const void* record) override;

    // Grabbing and payloads.
    int32_t SetGrabBufferCount(uint32_t count);
    int32_t SetGrabStrategy(uint32_t strategy);
    int32_t SetGrabTimeout(uint32_t milliseconds);
    int32_t LP3D_SetGrabType(int32_t mode);
    int32_t StartGrabbing();
    int32_t StopGrabbing();
    bool IsGrabbing();
    int32_t Grab(void** payload);
    int32_t FreePayload(void* payload);
    int32_t ClearPayloadBuffer();

    // Recording.
    int32_t StartRecord(const _QEL_RECORD_PARAM_* record);
    int32_t InputOneFrame(void* payload);
    int32_t StopRecord();

    // Node access.
    int32_t GetBoolValue(int32_t kind, const char* name, bool* value);
    int32_t GetIntValue(int32_t kind, const char* name, _QEL_INT_VALUE_* value);
    int32_t GetFloatValue(int32_t kind, const char* name, _QEL_FLOAT_VALUE_* value);
    int32_t GetEnumValue(int32_t kind, const char* name, _QEL_ENUM_VALUE_* value);
    int32_t GetStringValue(int32_t kind, const char* name, char* value);
    int32_t SetBoolValue(int32_t kind, const char* name, bool value);
    int32_t SetIntValue(int32_t kind, const char* name, int64_t value);
    int32_t SetFloatValue(int32_t kind, const char* name, double value);
    int32_t SetEnumValue(int32_t kind, const char* name, int64_t value);
    int32_t SetEnumValueByString(int32_t kind, const char* name, const char* value);
    int32_t SetStringValue(int32_t kind, const char* name, const char* value);
    int32_t SetCommandValue(int32_t kind, const char* name);
    int32_t GetNodeType(int32_t kind, const char* name, int* type);
    int32_t GetNodeNameSpace(int32_t kind, const char* name, int* nameSpace);
    int32_t GetNodeVisibility(int32_t kind, const char* name, int* visibility);
    int32_t GetNodeAccessMode(int32_t kind, const char* name, int* accessMode);
    int32_t EnumNode(int32_t kind, const char* name, int* type, int* nameSpace, int* visibility, int* accessMode);
    int32_t EnumAllNodes(int32_t kind, _QEL_NODE_INFO_* nodes, uint32_t* count);
    VYKGENICAM::IXml* GetXML(int32_t kind);

    // Parameter files.
    int32_t FeatureSave(int32_t kind, const char* path);
    int32_t FeatureLoad(int32_t kind, const char* path);

    // Queries.
    int32_t GetNetTransInfo(_QEL_NET_TRANS_INFO_* info);
    int32_t GetGrabBufferCount(int* count);
    int32_t GetGrabStrategy(int* strategy);
    int32_t GetGrabTimeout(int* milliseconds);
    int32_t GetPayloadMode();
    const _QEL_DEVICE_INFO_& GetDeviceInfo() const { return m_info; }
    // The node map the camera API's functions without a kind address and opening attaches: Card for Camera Link,
    // Camera otherwise.
    int32_t DefaultNodeMapKind() const;

    // Read by the camera API's payload functions.
    bool ChunkActive() const { return m_chunkActive; }
    std::vector<std::string> EnabledChunkNames() const;
    int32_t Lp3dGrabType() const { return m_lp3dGrabType; }
    int32_t DepthDataType() const { return m_depthDataType; }
    int64_t Scaler() const { return m_scaler; }

    // True while the running thread is inside one of this device's callbacks (events, node changes, payloads).
    bool InOwnCallback() const;

    // The serial text of the log prefix, chosen by the transport type.
    std::string LogSerial() const;
    std::string LogPrefix() const;

private:
    struct NodesUpdate {
        QelCamNodesUpdateCallback callback;
        void* user;
    };
    struct EventRegistration {
        QelCamEventCallback callback;
        void* user;
    };

    bool HasCamera() const { return m_camera != nullptr; }
    bool IsOnOwnThread() const;
    int32_t Refuse(const char* method, int32_t code, const std::string& message = {});
    // A failure record of a method, with its arguments, and the code it returns.
    template <typename... Params>
    int32_t RefuseWith(const char* method, int32_t code, const std::string& message, const Params&... params)
    {
        CallTrace trace(TraceError, method, LogPrefix(), params...);
        trace.Log(message);
        trace.SetResult(code);
        return code;
    }
    std::shared_ptr<NodeMapAccessor> Accessor(int32_t kind);
    // Usable-device test and accessor lookup of the typed operations: 0 with the accessor and (possibly legacy)
    // name, or the code to return.
    int32_t FindNode(int32_t kind, const char* name, std::shared_ptr<NodeMapAccessor>& accessor, std::string& found);
    using PropertyGetter = int32_t (NodeMapAccessor::*)(int32_t, const std::string&);
    int32_t NodeProperty(const char* method, int32_t kind, const char* name, int* out, PropertyGetter getter);
    void OnNodeChanged(const NodeChangedEventArgs& args);
    void DetachCameraNodeMaps();
    // The checks the parameter-file operations share: 0 with the node map of the kind, or the code to return.
    int32_t FileNodeMap(const char* method, int32_t kind, const char* path, GenApi::INodeMap*& map);
    void RegisterSinks(bool on);
    void RaiseEvent(uint64_t id, uint64_t value1, uint64_t value2);

    int32_t GrabAction(void** payload);
    void GrabbingThread(uint64_t session);
    void GrabbingNotifyThread(uint64_t session);
    bool KeepDelivering(uint64_t session);
    void Deliver(VYKGENICAM::IImage* image);
    void ReleasePayload(VYKGENICAM::IImage* image);
    bool CollectEnabledChunks();
    void WaitRunningStatus(int64_t wanted);
    // The camera stops grabbing; the callback threads then end by themselves.
    void HaltCamera();
    // Joins the grab and notify threads and gives back a payload left in the mailbox; the caller holds
    // m_grabControl.
    void ReapThreads();
    // The stop itself; the caller holds m_grabControl.
    int32_t StopGrabbingHeld();
    // What a start or stop answers where it cannot be made: on the grab and notify threads, and in a node-change
    // callback.
    int32_t RefuseStartOrStop(const char* method, bool start);
    bool StartOrStopRefusedHere() const;
    int32_t LoadBridge(const char* name);

    CameraFactory m_factory;
    // One open or close at a time: a second open waits for the first and then finds the camera open.
    std::mutex m_lifeMutex;
    // Node calls in flight hold a pass; an open or close bars them before the node maps go.
    UseGate m_nodeUse;
    std::shared_ptr<BridgeModule> m_bridge;
    QelVideoRecorder* m_recorder = nullptr;
    std::unordered_map<int32_t, std::shared_ptr<NodeMapAccessor>> m_nodeMaps;
    std::shared_mutex m_nodeMapLock;
    mutable std::mutex m_chunksMutex;
    std::vector<std::pair<bool, std::string>> m_enabledChunks;
    std::atomic<bool> m_chunkActive{false};
    _QEL_DEVICE_INFO_ m_info;
    VYKGENICAM::ICameraInfo* m_cameraInfo;
    VYKGENICAM::ICamera* m_camera = nullptr;
    std::mutex m_createMutex;
    std::atomic<QelCamPayloadCallback> m_payloadCallback{nullptr};
    std::atomic<void*> m_payloadUser{nullptr};
    std::atomic<bool> m_autoFree{true};
    std::thread m_grabThread;
    std::shared_ptr<const NodesUpdate> m_nodesUpdate; // swapped as one pair (std::atomic_load/store)
    std::atomic<bool> m_mailboxMode{false};
    std::thread m_notifyThread;
    VYKGENICAM::IImage* m_mailbox = nullptr;
    std::mutex m_mailboxMutex;
    std::condition_variable m_mailboxCond;
    std::atomic<uint32_t> m_grabStrategy{QelCam_GrabStrategy_OneByOne};
    std::atomic<uint32_t> m_grabTimeout{5000};
    // Frames of this grab that the device layer dropped as their image did not fit the bytes received.
    std::atomic<uint32_t> m_unfitFrames{0};
    std::atomic<int64_t> m_scaler{65536};
    std::atomic<int32_t> m_lp3dGrabType{QelCam_GrabMode_LP3D_None};
    std::atomic<int32_t> m_depthDataType{2};
    std::shared_ptr<const EventRegistration> m_event; // swapped as one pair (std::atomic_load/store)
    std::atomic<bool> m_eventCallbackSet{false};
    // Held while the event callback runs; a registration from outside the device's callbacks waits for it.
    std::recursive_mutex m_eventMutex;
    // Serialises the camera's sink registrations; never taken together with m_eventMutex by a registering
    // thread, as a callback running under m_eventMutex may register too.
    std::recursive_mutex m_sinkMutex;
    std::atomic<bool> m_sinksRegistered{false};
    std::shared_mutex m_grabLock;
    // One start or stop of grabbing at a time, the join of the threads included: a second stop waits for the
    // first and then finds the grab stopped, and a start never gives the threads new objects while a stop joins
    // them. Never taken by the grab and notify threads, which a stop holding it joins, nor by a node-change
    // callback, whose thread holds the node map's lock that a start or stop holding it takes.
    std::mutex m_grabControl;
    // Set by a close from its stop until the camera is closed, so that no start slips in between.
    std::atomic<bool> m_grabClosing{false};
    std::atomic<uint64_t> m_grabSession{0}; // each start of grabbing begins a new one
};

} // namespace qelsdk
