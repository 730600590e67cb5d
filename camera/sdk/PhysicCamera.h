#pragma once

// PhysicCamera: the connection of one SDK camera object to the GenTL consumer's camera. It opens and closes the
// consumer camera, starts and stops acquisition, waits for images and reads and writes features by name in one
// of the camera's five node maps. The connection is counted: a close on one thread while another waits for an
// image or writes a feature leaves the consumer camera to the last of them.
//
// Node operations let the GenICam runtime's exceptions through; the camera object turns them into its codes.

#include <QelSDK.h>
#include <genicam/CameraInterfaces.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qelsdk {

// The SDK node type (QelCamNodeType numbers) of a GenICam principal interface type; 0 for the others.
int32_t SdkNodeType(GenApi::EInterfaceType type);

// Value adjustment before a write. Integers: clamped to the range, then down to the grid min + k * inc inside it.
// Floats: clamped, then to the nearest multiple of a fixed increment (ties to even).
int64_t AdjustIntegerValue(int64_t value, int64_t min, int64_t max, int64_t inc);
float AdjustFloatValue(float value, float min, float max, bool fixedIncrement, float inc);

class PhysicCamera {
public:
    // The IP change of the network utilities: (serial, ip, mask, gateway, flag) -> 0 or a negative code.
    using IpChange = std::function<int(const char*, const char*, const char*, const char*, int)>;
    // Makes the consumer camera: of the information when it is given, else of the serial number.
    using CameraMaker = std::function<VYKGENICAM::ICamera*(VYKGENICAM::ICameraInfo*, const std::string&)>;

    PhysicCamera();
    // Destroying does not disconnect: the owner closes first.
    virtual ~PhysicCamera() = default;
    PhysicCamera(const PhysicCamera&) = delete;
    PhysicCamera& operator=(const PhysicCamera&) = delete;

    void SetIpChange(IpChange change) { m_ipChange = std::move(change); }
    void SetCameraMaker(CameraMaker maker) { m_maker = std::move(maker); }

    // Connection.
    int32_t Open(VYKGENICAM::ICameraInfo* info);
    // The same with the consumer camera that `make` makes (null: none) where Open makes it of the information: a
    // caller whose information may be replaced meanwhile needs it only while the camera is made (the camera keeps
    // a reference of its own), not for the whole open. MakeCamera makes it as Open would.
    int32_t Open(const std::function<VYKGENICAM::ICamera*()>& make);
    VYKGENICAM::ICamera* MakeCamera(VYKGENICAM::ICameraInfo* info) { return m_maker(info, std::string()); }
    int32_t Connect(VYKGENICAM::ICameraInfo* info, const std::string& serial);
    bool Disconnect();
    int32_t Close();
    bool IsOpen(VYKGENICAM::ICameraInfo* info);
    // The same for a camera of that transport (GenTL TL type; none when not known).
    bool IsOpen(std::optional<int32_t> transport);

    // Acquisition.
    int32_t StartGrab(int32_t strategy, int32_t frameCount);
    int32_t StopGrab();
    bool IsGrabbing();
    // The consumer's own wait result; the caller releases any image it gets, whatever the result.
    int32_t GetImage(VYKGENICAM::IImage** image, int32_t timeoutMs);
    int32_t ClearBuffers();
    int32_t GetBufferCount(uint32_t* count);
    int32_t SetBufferCount(uint32_t count);

    // Nodes.
    GenApi::INodeMap* GetNodeMap(int32_t kind);
    int32_t GetNodes(int32_t kind, std::vector<std::pair<std::string, int32_t>>& list);
    int32_t GetNodeType(const std::string& name, int32_t kind, int32_t* type);
    int32_t GetBoolValue(const std::string& name, int32_t kind, bool* value);
    int32_t GetIntValue(const std::string& name, int32_t kind, int32_t* value, int32_t* min, int32_t* max,
                        int32_t* inc);
    int32_t GetFloatValue(const std::string& name, int32_t kind, float* value, float* min, float* max, float* inc);
    int32_t GetStringValue(const std::string& name, int32_t kind, QELSDK::QelString* value);
    // The register's bytes as the hexadecimal text that SetRegisterValue takes ("0x" and two digits a byte).
    int32_t GetRegisterValue(const std::string& name, int32_t kind, QELSDK::QelString* value);
    int32_t GetEnumValue(const std::string& name, int32_t kind, QELSDK::QelString* current,
                         QELSDK::QelStringArray* entries);
    int32_t SetBoolValue(const std::string& name, int32_t kind, bool value);
    int32_t SetIntValue(const std::string& name, int32_t kind, int32_t value);
    int32_t SetFloatValue(const std::string& name, int32_t kind, float value);
    int32_t SetStringValue(const std::string& name, int32_t kind, const std::string& value);
    int32_t SetEnumValueByString(const std::string& name, int32_t kind, const std::string& entry);
    int32_t SetRegisterValue(const std::string& name, int32_t kind, const std::string& text);
    // Waits (1 ms polls) until the command is done or the time is up (-1), then executes it in either case.
    int32_t ExecuteCommand(const std::string& name, int32_t kind, int32_t timeoutMs);

    // Other services.
    static int32_t Discovery(std::vector<VYKGENICAM::ICameraInfo*>& list);
    static int32_t DiscoveryByTLType(uint32_t mask, std::vector<VYKGENICAM::ICameraInfo*>& list);
    // The Camera Link identity texts (keys 28 and 29), cut to deviceIdSize and portIdSize bytes with their
    // terminator; a text the information lacks leaves its buffer as it was.
    int32_t GetCLCameraParam(char* deviceId, size_t deviceIdSize, char* portId, size_t portIdSize);
    int32_t SetCLCameraParam(const char* deviceId, const char* portId);
    int32_t SetCameraIp(VYKGENICAM::ICameraInfo* info, const char* ip, const char* mask, const char* gateway,
                        bool flag);

private:
    // The consumer camera of an open connection; the last user (the owner's close or a running operation) gives
    // it back.
    struct Connection {
        explicit Connection(VYKGENICAM::ICamera* c) : camera(c) {}
        ~Connection() { camera->Release(); }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        VYKGENICAM::ICamera* camera;
    };
    using Borrowed = std::shared_ptr<Connection>;

    Borrowed Borrow();
    int32_t ConnectMade(const std::function<VYKGENICAM::ICamera*()>& make);
    // 0 and the node, or the code; the borrowed connection keeps the node's map alive.
    int32_t FindNode(const Borrowed& connection, const std::string& name, int32_t kind, GenApi::INode*& node);
    static GenApi::INodeMap* NodeMapOf(VYKGENICAM::ICamera& camera, int32_t kind);

    std::mutex m_lock; // the connection pointer, and nothing else
    Borrowed m_connection;
    IpChange m_ipChange;
    CameraMaker m_maker;
};

} // namespace qelsdk
