#pragma once

// LogicCamera: the persistent per-camera object behind the SDK's QelCamera and Qel3DCamera handles. The camera
// manager makes one per serial number and keeps it; it owns the physical camera (the connection to the consumer's
// camera) and adds the SDK's rules on top: open and grabbing checks, the grab timeout, the mapping of grab
// results, copies of grabbed images in SDK value objects, the handler thread, node lookup with name fallbacks,
// the configuration file read at open, and the 3D grab modes with their batch pipeline.
//
// Any thread may call any operation. A handler running on the handler thread must not stop grabbing, close the
// camera or register a handler on it: those answer 100100006 there.

#include "BatchPipeline.h"
#include "CameraAttribute.h"
#include "CameraNode.h"
#include "HandlerDispatcher.h"
#include "PhysicCamera.h"

#include <QelSDK.h>
#include <genicam/CameraInterfaces.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qelsdk {

// Grab-wait results as the SDK answers them: -11 a time-out, the consumer's grab failures 100100027, anything
// else (SDK codes, other negative values) unchanged.
int32_t MapGrabResult(int32_t code);

class LogicCamera {
public:
    explicit LogicCamera(VYKGENICAM::ICameraInfo* info);
    virtual ~LogicCamera();
    LogicCamera(const LogicCamera&) = delete;
    LogicCamera& operator=(const LogicCamera&) = delete;

    // Camera manager: a rediscovery's information (the old one released); Detach closes the camera and gives its
    // information back (the camera then answers 100100012 to Open until a new information is bound).
    void UpdateInfo(VYKGENICAM::ICameraInfo* info);
    void Detach();
    // Kept by the camera manager under its registry lock.
    std::atomic<bool> unseen{false};
    std::atomic<bool> present{true};

    // The class of the camera's model; after Detach the class it had, so that the camera keeps its place.
    bool IsThreeD() const;
    bool IsFpOrLsSeries() const;
    // A 3D camera of the line-profile series (the batch, contour and image modes are theirs alone).
    bool IsLineProfile() const { return IsThreeD() && !IsFpOrLsSeries(); }
    bool IsAttached() const { return Info() != nullptr; }
    QELSDK::QelCameraAttribute* Attribute();
    std::string SerialNumber() const;
    bool SetCameraAddress(VYKGENICAM::ICameraInfo* info, const char* ip, const char* mask, const char* gateway,
                          bool flag);

    // Open and close (2D with an optional configuration file; 3D without).
    int32_t Open(const char* configFile);
    int32_t Open3D();
    int32_t Close();
    int32_t Close3D();
    bool IsOpen();
    bool IsGrabbing();

    // 2D grabbing and the image operations shared with the 3D handle.
    int32_t StartGrab(int32_t strategy, int32_t frameCount);
    int32_t StopGrab();
    int32_t GrabImage(QELSDK::QelImage* image, QELSDK::QelChunkData* chunk);
    int32_t GetIimage(void** image);
    void ReleaseIimage(void* image);
    int32_t GetRawImage(void** rawImage, bool threeD);
    void ReleaseRawImage(void* rawImage);
    int32_t ClearPayloadBuffer();
    int32_t GetGrabBufferCount(uint32_t* count);
    int32_t SetGrabBufferCount(uint32_t count);
    int32_t SetGrabTimeout(int32_t milliseconds);
    int32_t GrabTimeout() const { return m_grabTimeout.load(); }

    // Handlers: the new one replaces any other (a running handler thread stopped first); it starts with the
    // next successful start of grabbing.
    int32_t RegisterImageHandler(QELSDK::IImageHandler* handler);
    int32_t RegisterRawImageHandler(QELSDK::IRawImageHandler* handler);
    int32_t Register3DRawImageHandler(QELSDK::I3DRawImageHandler* handler);

    // Nodes.
    int32_t GetNode(const char* name, QELSDK::QelNode* node, int32_t kind);
    int32_t GetNodes(QELSDK::QelNodeArray* nodes, int32_t kind);
    GenApi::INodeMap* GetNodeMap(int32_t kind);
    // The Camera Link identity texts into buffers of 256 and 64 bytes (the device-info record's fields).
    int32_t GetCLCameraParam(char* deviceId, char* portId);
    int32_t SetCLCameraParam(const char* deviceId, const char* portId);
    static constexpr size_t kCLDeviceIdSize = 256;
    static constexpr size_t kCLPortIdSize = 64;

    // Node values, for the node wrappers: the physical camera's operations with its errors as 100100010.
    int32_t ExecuteCommand(const std::string& name, int32_t kind, int32_t timeoutMs);
    int32_t GetBoolValue(const std::string& name, int32_t kind, bool* value);
    int32_t GetIntValue(const std::string& name, int32_t kind, int32_t* value, int32_t* min, int32_t* max,
                        int32_t* inc);
    int32_t GetFloatValue(const std::string& name, int32_t kind, float* value, float* min, float* max, float* inc);
    int32_t GetEnumValue(const std::string& name, int32_t kind, QELSDK::QelString* current,
                         QELSDK::QelStringArray* entries);
    int32_t GetStringValue(const std::string& name, int32_t kind, QELSDK::QelString* value);
    int32_t GetRegisterValue(const std::string& name, int32_t kind, QELSDK::QelString* value);
    int32_t GetNodeType(const std::string& name, int32_t kind, int32_t* type);
    int32_t SetBoolValue(const std::string& name, int32_t kind, bool value);
    int32_t SetIntValue(const std::string& name, int32_t kind, int32_t value);
    int32_t SetFloatValue(const std::string& name, int32_t kind, float value);
    int32_t SetEnumValue(const std::string& name, int32_t kind, const std::string& entry);
    int32_t SetRegisterValue(const std::string& name, int32_t kind, const std::string& text);
    int32_t SetStringValue(const std::string& name, int32_t kind, const std::string& value);

    // 3D grabbing.
    int32_t StartGrab3D(int32_t type);
    int32_t StopGrab3D();
    int32_t GetGrabType();
    int32_t GetBatchCount(int32_t* count);
    int32_t SetBatchCount(int32_t count);
    int32_t GetGrabDataAccuracy(int32_t* accuracy);
    int32_t SetGrabDataAccuracy(int32_t accuracy);
    int32_t GrabData(QELSDK::QelImage* image, QELSDK::Qel3DIntArray* positions, QELSDK::QelImage* grey);
    int32_t GrabContour(QELSDK::Qel3DIntArray* depths, QELSDK::QelImage* intensity);
    int32_t GrabBatchData(QELSDK::QelRangeImage* range, QELSDK::QelImage* intensity);

    // Internal grabs with their own time limit (the handler loops wait in slices).
    int32_t GrabImageWithin(QELSDK::QelImage* image, QELSDK::QelChunkData* chunk, int32_t timeoutMs);
    int32_t GetRawImageWithin(void** rawImage, bool threeD, int32_t timeoutMs);
    // One grab of the batch pipeline's grab thread.
    lp3d::Packet GrabPacket(const lp3d::Geometry& geometry);

    PhysicCamera& Physic() { return *m_physic; }
    BatchPipeline& Pipeline() { return m_pipeline; }
    // The pause between two "RunningStatus" reads (10 ms); tests shorten it.
    void SetStatusPollPause(std::function<void()> pause) { m_statusPause = std::move(pause); }

private:
    VYKGENICAM::ICameraInfo* Info() const;
    // 0 when the operation may go on, 100100006 on the camera's own handler thread.
    int32_t RefuseOnHandlerThread() const;
    int32_t LoadConfigFile(const char* path);
    void ApplyConfigValue(const std::string& key, const std::string& value);
    // Waits for one image with the time limit; errors of the runtime give 100100010.
    int32_t WaitImage(VYKGENICAM::IImage** image, int32_t timeoutMs);
    // The open and grabbing checks of the 3D grabs: 0, 100100016 or 100100021.
    int32_t CheckGrabbing();
    void WaitRunningStatus(int32_t wanted);
    int32_t ReadBatchGeometry(BatchPipeline::Settings& settings);
    int32_t StopGrabWith(bool threeD);

    std::mutex m_nodeMapMutex;
    std::shared_ptr<PhysicCamera> m_physic;
    std::unique_ptr<NodeManager> m_nodes;
    mutable std::mutex m_attributeMutex;
    std::shared_ptr<CameraAttribute> m_attribute;
    bool m_lastThreeD = false;
    std::unique_ptr<QELSDK::QelCameraAttribute> m_exportedAttribute;
    std::unique_ptr<HandlerDispatcher> m_handlers;
    std::atomic<int32_t> m_grabTimeout{5000};
    std::mutex m_accuracyMutex;
    std::mutex m_grabMutex;
    std::atomic<int32_t> m_grabType{0};
    std::atomic<int32_t> m_pointsPerLine{2000};
    std::atomic<double> m_scaler{0.001};
    BatchPipeline m_pipeline;
    std::function<void()> m_statusPause;
};

} // namespace qelsdk
