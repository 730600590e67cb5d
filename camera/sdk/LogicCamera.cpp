// LogicCamera: lifecycle, open and close, nodes and the configuration file.

#include "LogicCamera.h"

#include "CameraConfigFile.h"
#include "GuardedCall.h"
#include "HandleBinding.h"
#include "NameTables.h"

#include <QelCamDefines.h>

#include <fstream>
#include <thread>

using namespace VYKGENICAM;

namespace qelsdk {

// The information given here is released once, when UpdateInfo or Detach unbinds it. The 3D flag
// is read from the attribute, so the attribute must exist before the handler dispatcher is made
// with that flag.
LogicCamera::LogicCamera(ICameraInfo* info)
    : m_physic(std::make_shared<PhysicCamera>()), m_nodes(std::make_unique<NodeManager>()),
      m_attribute(std::make_shared<CameraAttribute>(this, info)),
      m_exportedAttribute(std::make_unique<QELSDK::QelCameraAttribute>())
{
    HandleBinding::Bind(*m_exportedAttribute, m_attribute.get());
    m_lastThreeD = m_attribute->IsThreeD();
    m_handlers = std::make_unique<HandlerDispatcher>(this, m_lastThreeD);
    m_statusPause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
}

LogicCamera::~LogicCamera()
{
    // Workers of a grab that ended without a stop go first: they use the camera.
    Detach();
    m_handlers->Stop();
    m_pipeline.Stop();
}

ICameraInfo* LogicCamera::Info() const
{
    std::lock_guard<std::mutex> lock(m_attributeMutex);
    return m_attribute->Info();
}

// Swaps the information inside the existing attribute object, so attribute handles given out
// earlier stay bound to it.
void LogicCamera::UpdateInfo(ICameraInfo* info)
{
    std::lock_guard<std::mutex> lock(m_attributeMutex);
    ICameraInfo* old = m_attribute->Info();
    // Other threads may be reading the old information (the handler thread asks for the transport): it goes only
    // once the attribute no longer hands it out.
    m_attribute->Bind(this, info);
    if (old)
        old->Release();
    // Without new information the last known kind is kept, and IsThreeD goes on answering with it.
    if (info)
        m_lastThreeD = m_attribute->IsThreeD();
    HandleBinding::Bind(*m_exportedAttribute, m_attribute.get());
}

// Stops grabbing, closes the device and lets go of the information. A second call finds no
// information and releases nothing, so the destructor may run it again. The grab is stopped before
// m_attributeMutex is taken, because IsThreeD locks that same non-recursive mutex.
void LogicCamera::Detach()
{
    if (IsThreeD())
        StopGrab3D();
    else
        StopGrab();
    // The result of the close is dropped: a device that fails to close must not keep the
    // information from being released.
    if (!m_handlers->OnHandlerThread())
        Guarded([&] { return m_physic->Close(); });
    std::lock_guard<std::mutex> lock(m_attributeMutex);
    ICameraInfo* old = m_attribute->Info();
    m_attribute->Bind(this, nullptr);
    if (old)
        old->Release();
}

// Gives 0 when the caller may go on. Close and Close3D ask first, since a handler closing its own
// camera would need its own thread to end, and a thread cannot join itself.
int32_t LogicCamera::RefuseOnHandlerThread() const
{
    return m_handlers->OnHandlerThread() ? QelCam_ErrCallConflict : 0;
}

bool LogicCamera::IsThreeD() const
{
    std::lock_guard<std::mutex> lock(m_attributeMutex);
    return m_attribute->Info() ? m_attribute->IsThreeD() : m_lastThreeD;
}

bool LogicCamera::IsFpOrLsSeries() const
{
    std::lock_guard<std::mutex> lock(m_attributeMutex);
    return m_attribute->IsFpOrLsSeries();
}

// Each call allocates a new handle for the caller, but all of them are bound to the one attribute
// object of this camera, so it must outlive them.
QELSDK::QelCameraAttribute* LogicCamera::Attribute()
{
    auto* attribute = new QELSDK::QelCameraAttribute();
    std::lock_guard<std::mutex> lock(m_attributeMutex);
    HandleBinding::Bind(*attribute, m_attribute.get());
    return attribute;
}

std::string LogicCamera::SerialNumber() const
{
    std::lock_guard<std::mutex> lock(m_attributeMutex);
    return m_attribute->CameraSerialNumber();
}

// Turns the physical camera's code into a yes or no: 0 is true, any other code or an exception is
// false.
bool LogicCamera::SetCameraAddress(ICameraInfo* info, const char* ip, const char* mask, const char* gateway, bool flag)
{
    try {
        return m_physic->SetCameraIp(info, ip, mask, gateway, flag) == 0;
    } catch (...) {
        return false;
    }
}

// The configuration file is applied only after a successful open; a null or empty path skips it.
// If the file cannot be read, its error is returned while the camera stays open.
int32_t LogicCamera::Open(const char* configFile)
{
    const int32_t code = Open3D();
    if (code == 0 && configFile && *configFile)
        return LoadConfigFile(configFile);
    return code;
}

int32_t LogicCamera::Open3D()
{
    // Without information (the SDK was shut down since) the camera waits for a discovery to find it again.
    if (!m_attribute->WithInfo([](ICameraInfo* info) { return info != nullptr; }))
        return QelCam_ErrCameraOffline;
    // The information is held only while the consumer camera is made of it (the camera keeps a reference of its
    // own), not for the whole open: a discovery that replaces it waits for that hold, and every other camera's
    // lookup waits for that discovery.
    bool offline = false;
    const int32_t code = Guarded([&] {
        return m_physic->Open([&]() -> ICamera* {
            return m_attribute->WithInfo([&](ICameraInfo* info) -> ICamera* {
                offline = info == nullptr;
                return info ? m_physic->MakeCamera(info) : nullptr;
            });
        });
    });
    // The information can vanish between the first check and the callback. The callback then makes
    // no camera and sets the flag, and the offline error replaces whatever code the physical open
    // gave for the null camera.
    return offline ? int32_t{QelCam_ErrCameraOffline} : code;
}

// Grabbing is stopped before the device is closed, so that the grab does not go on against a
// closed camera. The result comes from the close alone.
int32_t LogicCamera::Close()
{
    if (const int32_t refused = RefuseOnHandlerThread())
        return refused;
    StopGrab();
    return Guarded([&] { return m_physic->Close(); });
}

int32_t LogicCamera::Close3D()
{
    if (const int32_t refused = RefuseOnHandlerThread())
        return refused;
    StopGrab3D();
    return Guarded([&] { return m_physic->Close(); });
}

bool LogicCamera::IsOpen()
{
    try {
        // Only the transport is read under the information's hold: the physical camera's answer waits for an open
        // under way, which a discovery must not wait for.
        const std::optional<int32_t> transport = m_attribute->WithInfo(
            [](ICameraInfo* info) { return info ? std::optional<int32_t>(info->GetTLType()) : std::nullopt; });
        // The transport was copied out as a plain value, empty without information, so nothing
        // here refers to the information after its hold has ended.
        return m_physic->IsOpen(transport);
    } catch (...) {
        return false;
    }
}

bool LogicCamera::IsGrabbing()
{
    try {
        return m_physic->IsGrabbing();
    } catch (...) {
        return false;
    }
}

// Fails only when the file cannot be opened. Entries are applied one by one in the order read,
// each with its own catch: if the second of three throws, the third is still applied and the
// result is 0.
int32_t LogicCamera::LoadConfigFile(const char* path)
{
    std::ifstream in(path);
    if (!in)
        return QelCam_ErrConfigFile;
    for (const ConfigEntry& entry : ReadCameraConfig(in)) {
        try {
            ApplyConfigValue(entry.key, entry.value);
        } catch (...) {
            // A key that cannot be applied is passed over; nothing leaves the open.
        }
    }
    return 0;
}

// Looks the key up through GetNode, so older feature names in a file are found too, and converts
// the text by the node's type. An unknown key is passed over, and the setters' results are not
// reported.
void LogicCamera::ApplyConfigValue(const std::string& key, const std::string& value)
{
    QELSDK::QelNode handle;
    if (GetNode(key.c_str(), &handle, QelCam_DeviceXml_Card) != 0)
        return;
    // GetNode answers 0 only after binding a non-null wrapper, so the dereference holds.
    CameraNode& node = *HandleBinding::Inner(handle);
    switch (node.Type()) {
    case QelCam_NodeType_Bool:
        node.SetBool(ConfigBool(value));
        break;
    case QelCam_NodeType_Int:
        // Text that yields no number leaves the node as it is.
        if (const auto number = ConfigInt(value))
            node.SetInt(*number);
        break;
    case QelCam_NodeType_Float:
        if (const auto number = ConfigFloat(value))
            node.SetFloat(*number);
        break;
    case QelCam_NodeType_Enum:
        node.SetEnumString(value.c_str());
        break;
    case QelCam_NodeType_String:
        node.SetString(QELSDK::QelString(value.c_str()));
        break;
    case QelCam_NodeType_Register:
        node.SetRegister(QELSDK::QelString(value.c_str()));
        break;
    default: // no value to set (commands, categories)
        break;
    }
}

// Tries the name as given first, then its legacy names, and takes the first whose type can be
// read. If the first candidate fails and the second answers, the wrapper is made with the second
// name along with the requested one. When all fail, the code of the last candidate is returned.
int32_t LogicCamera::GetNode(const char* name, QELSDK::QelNode* node, int32_t kind)
{
    if (!name || !node)
        return QelCam_ErrParameter;
    std::vector<std::string> candidates{name};
    for (std::string& legacy : LegacyFeatureNames(name))
        candidates.push_back(std::move(legacy));
    int32_t code = 0;
    int32_t type = 0;
    const std::string* taken = nullptr;
    for (const std::string& candidate : candidates) {
        code = Guarded([&] { return m_physic->GetNodeType(candidate, kind, &type); });
        if (code == 0) {
            // The pointer stays valid because the candidate list no longer changes once this loop
            // begins.
            taken = &candidate;
            break;
        }
    }
    if (!taken)
        return code;
    CameraNode* wrapper = m_nodes->GetNode(this, *taken, name, type, kind);
    if (!wrapper)
        return QelCam_ErrNodeMap;
    HandleBinding::Bind(*node, wrapper);
    return 0;
}

// Can return an error and a filled array together, so a caller must not take a failure code to
// mean an empty list.
int32_t LogicCamera::GetNodes(QELSDK::QelNodeArray* nodes, int32_t kind)
{
    if (!nodes)
        return QelCam_ErrParameter;
    // Cleared before the query, so handles from an earlier call do not remain after a failure.
    nodes->clear();
    std::vector<std::pair<std::string, int32_t>> list;
    // The nodes listed before a failure are handed out all the same.
    const int32_t code = Guarded([&] { return m_physic->GetNodes(kind, list); });
    // Listed names already exist on the device, so the same name serves as both the found and the
    // requested one. A node without a wrapper is left out without changing the result.
    for (const auto& [name, type] : list)
        if (CameraNode* wrapper = m_nodes->GetNode(this, name, name, type, kind))
            nodes->push_back(BoundHandle<QELSDK::QelNode>(wrapper));
    return code;
}

// Null stands for any exception from below, so callers have to check the result. The mutex lets
// one thread at a time do the lookup.
GenApi::INodeMap* LogicCamera::GetNodeMap(int32_t kind)
{
    std::lock_guard<std::mutex> lock(m_nodeMapMutex);
    try {
        return m_physic->GetNodeMap(kind);
    } catch (...) {
        return nullptr;
    }
}

// The caller's buffers must have room for kCLDeviceIdSize and kCLPortIdSize characters, as those
// sizes are passed down as their capacities.
int32_t LogicCamera::GetCLCameraParam(char* deviceId, char* portId)
{
    if (!deviceId || !portId)
        return QelCam_ErrParameter;
    return Guarded([&] { return m_physic->GetCLCameraParam(deviceId, kCLDeviceIdSize, portId, kCLPortIdSize); });
}

int32_t LogicCamera::SetCLCameraParam(const char* deviceId, const char* portId)
{
    return Guarded([&] { return m_physic->SetCLCameraParam(deviceId, portId); });
}

// From here on the methods hand a node access to the physical camera and turn an exception into
// QelCam_ErrOperationException. The name is passed as given: this class tries legacy names only in
// GetNode.
int32_t LogicCamera::ExecuteCommand(const std::string& name, int32_t kind, int32_t timeoutMs)
{
    return Guarded([&] { return m_physic->ExecuteCommand(name, kind, timeoutMs); });
}

int32_t LogicCamera::GetBoolValue(const std::string& name, int32_t kind, bool* value)
{
    return Guarded([&] { return m_physic->GetBoolValue(name, kind, value); });
}

// Value, limits and increment are fetched in one call, and the result code covers them together.
int32_t LogicCamera::GetIntValue(const std::string& name, int32_t kind, int32_t* value, int32_t* min, int32_t* max,
                                 int32_t* inc)
{
    return Guarded([&] { return m_physic->GetIntValue(name, kind, value, min, max, inc); });
}

int32_t LogicCamera::GetFloatValue(const std::string& name, int32_t kind, float* value, float* min, float* max,
                                   float* inc)
{
    return Guarded([&] { return m_physic->GetFloatValue(name, kind, value, min, max, inc); });
}

int32_t LogicCamera::GetEnumValue(const std::string& name, int32_t kind, QELSDK::QelString* current,
                                  QELSDK::QelStringArray* entries)
{
    return Guarded([&] { return m_physic->GetEnumValue(name, kind, current, entries); });
}

int32_t LogicCamera::GetStringValue(const std::string& name, int32_t kind, QELSDK::QelString* value)
{
    return Guarded([&] { return m_physic->GetStringValue(name, kind, value); });
}

int32_t LogicCamera::GetRegisterValue(const std::string& name, int32_t kind, QELSDK::QelString* value)
{
    return Guarded([&] { return m_physic->GetRegisterValue(name, kind, value); });
}

// Asks about exactly this name, unlike GetNode, which would go on to the legacy names.
int32_t LogicCamera::GetNodeType(const std::string& name, int32_t kind, int32_t* type)
{
    return Guarded([&] { return m_physic->GetNodeType(name, kind, type); });
}

// The setters follow the same pattern as the getters: 0 or an error code comes back, and no
// exception reaches the caller.
int32_t LogicCamera::SetBoolValue(const std::string& name, int32_t kind, bool value)
{
    return Guarded([&] { return m_physic->SetBoolValue(name, kind, value); });
}

int32_t LogicCamera::SetIntValue(const std::string& name, int32_t kind, int32_t value)
{
    return Guarded([&] { return m_physic->SetIntValue(name, kind, value); });
}

int32_t LogicCamera::SetFloatValue(const std::string& name, int32_t kind, float value)
{
    return Guarded([&] { return m_physic->SetFloatValue(name, kind, value); });
}

// The entry is chosen by its text, not by a number.
int32_t LogicCamera::SetEnumValue(const std::string& name, int32_t kind, const std::string& entry)
{
    return Guarded([&] { return m_physic->SetEnumValueByString(name, kind, entry); });
}

int32_t LogicCamera::SetRegisterValue(const std::string& name, int32_t kind, const std::string& text)
{
    return Guarded([&] { return m_physic->SetRegisterValue(name, kind, text); });
}

int32_t LogicCamera::SetStringValue(const std::string& name, int32_t kind, const std::string& value)
{
    return Guarded([&] { return m_physic->SetStringValue(name, kind, value); });
}

} // namespace qelsdk
