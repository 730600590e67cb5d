/*
 * Drives one GenTL producer library: it loads the module, resolves its functions, opens the system
 * with its interfaces and turns the devices found there into reference-counted information
 * objects. Load has to succeed before any discovery, since the interface ports it creates are what
 * the later queries go through. Each successful discovery replaces the stored camera list under a
 * lock and hands the caller references of its own. Destruction runs the other way: infos,
 * interfaces, system, library, module.
 */
#include "internal/Cti.h"

#include "internal/CameraInfo.h"
#include "internal/CtiPort.h"
#include "internal/ModuleFolder.h"
#include "internal/TLType.h"

#include <cstring>

namespace VYKGENICAM {

using namespace GenTL;

namespace {

constexpr size_t kIdBuffer = 1024;
constexpr size_t kInfoBuffer = 256;
constexpr uint64_t kUpdateTimeoutMs = 1000;

} // namespace

CCti::CCti(std::string name) : m_name(std::move(name))
{
}

CCti::~CCti()
{
    if (m_module.isLoaded()) {
        // The order matters: the close functions live inside the module, so it is unloaded last,
        // and the handles are closed while the library is still initialised.
        ReleaseCameraInfos();
        CloseModules();
        GCCloseLib();
        m_module.unload();
    }
}

void CCti::CloseModules()
{
    // Without a system port nothing was opened. Interfaces go before the system that they were
    // opened from. This also cleans up after an Open that stopped halfway: if the third interface
    // failed, the first two are closed here.
    if (!m_systemPort)
        return;
    for (auto& port : m_interfacePorts)
        if (port)
            IFClose(port->Handle());
    m_interfacePorts.clear();
    TLClose(m_systemPort->Handle());
    m_systemPort.reset();
}

bool CCti::Load()
{
    if (!m_module.load(ModuleFolder() + m_name))
        return false;
    // Both tables share the index i. A missing optional function leaves a null entry, while a
    // missing required one fails the load. The module stays loaded on failure, and the destructor
    // does the unloading.
    for (size_t i = 0; i < Fn_Count; ++i) {
        m_functions[i] = m_module.symbol(kCtiFunctions[i].name);
        if (!m_functions[i] && kCtiFunctions[i].required)
            return false;
    }
    return Open() == 0;
}

// Zero is success; -1 to -7 name the step that failed, in the order of the steps. Load only looks
// at whether the result is zero.
int32_t CCti::Open()
{
    if (GCInitLib() != GC_ERR_SUCCESS)
        return -1;
    void* system = nullptr;
    if (TLOpen(&system) != GC_ERR_SUCCESS)
        return -2;
    // Stored at once, so that CloseModules can close the system if a later step fails.
    m_systemPort = std::make_unique<CCtiPort>(this, system);
    bool8_t changed = 0;
    if (TLUpdateInterfaceList(system, &changed, kUpdateTimeoutMs) != GC_ERR_SUCCESS)
        return -3;
    uint32_t count = 0;
    if (TLGetNumInterfaces(system, &count) != GC_ERR_SUCCESS)
        return -4;
    // A producer without interfaces counts as failed, because every device query needs an
    // interface port.
    if (count == 0)
        return -5;
    m_interfacePorts.clear();
    for (uint32_t i = 0; i < count; ++i) {
        char id[kIdBuffer] = {};
        // The size goes in as the buffer's capacity and may come back changed, so it is set anew
        // for each interface.
        size_t size = sizeof id;
        if (TLGetInterfaceID(system, i, id, &size) != GC_ERR_SUCCESS)
            return -6;
        id[sizeof id - 1] = '\0';
        void* iface = nullptr;
        if (TLOpenInterface(system, id, &iface) != GC_ERR_SUCCESS)
            return -7;
        m_interfacePorts.push_back(std::make_unique<CCtiPort>(this, iface));
    }
    return 0;
}

// Appends one new info per device, each with the single reference it was created with, which
// passes to the caller. On false the list may already hold infos from earlier interfaces, and the
// caller must release those too.
bool CCti::UpdateDeviceList(std::vector<CCameraInfo*>& list)
{
    if (m_interfacePorts.empty())
        return false;
    for (auto& port : m_interfacePorts) {
        if (!port)
            continue;
        void* iface = port->Handle();
        bool8_t changed = 0;
        if (IFUpdateDeviceList(iface, &changed, kUpdateTimeoutMs) != GC_ERR_SUCCESS)
            return false;
        uint32_t count = 0;
        if (IFGetNumDevices(iface, &count) != GC_ERR_SUCCESS || count == 0)
            return false;
        for (uint32_t j = 0; j < count; ++j) {
            char id[kIdBuffer] = {};
            size_t size = sizeof id;
            // A size that leaves no room for the terminating zero means a text cut short: that device cannot
            // be named, so it is skipped like one whose identifier could not be read.
            if (IFGetDeviceID(iface, j, id, &size) != GC_ERR_SUCCESS || size >= sizeof id)
                continue;
            id[size] = '\0';
            auto* info = new CCameraInfo(this);
            // Has to come before FillCameraInfo, which returns at once without a port. The pointer
            // is borrowed from m_interfacePorts; CCameraInfo::DetachAll clears it before the
            // producers are destroyed.
            info->SetInterfacePort(port.get());
            info->m_deviceId = id;
            FillCameraInfo(info, info->m_deviceId);
            if (GetTLType() == TLType_CXP) {
                char name[kIdBuffer] = {};
                // The result is not checked, so the entry exists for every CXP device, even when
                // the producer gives no name.
                QueryDeviceInfo(port.get(), info->m_deviceId, DEVICE_INFO_DISPLAYNAME, name, sizeof name);
                name[sizeof name - 1] = '\0';
                info->SetExtInfo(InfoKey_CXPDisplayName, name);
            }
            list.push_back(info);
        }
    }
    return true;
}

GC_ERROR CCti::QueryDeviceInfo(CCtiPort* iface, const std::string& deviceId, int32_t command, void* buffer, size_t size)
{
    // Zeroing the whole buffer lets callers read a short answer: a text ends in zeros and a small
    // integer has zero bytes after it. The size is a copy, so the length that the producer returns
    // does not reach the caller.
    std::memset(buffer, 0, size);
    int32_t type = 0;
    return IFGetDeviceInfo(iface->Handle(), deviceId.c_str(), command, &type, buffer, &size);
}

std::string CCti::QueryDeviceText(CCtiPort* iface, const std::string& deviceId, int32_t command, bool* ok)
{
    char text[kInfoBuffer];
    const bool success = QueryDeviceInfo(iface, deviceId, command, text, sizeof text) == GC_ERR_SUCCESS;
    if (ok)
        *ok = success;
    // A text that fills all 256 bytes would have no end, so the last byte is given up for the
    // zero. A failed query gives an empty string, which only the ok flag tells apart from an empty
    // answer.
    text[sizeof text - 1] = '\0';
    return success ? std::string(text) : std::string();
}

void CCti::FillCameraInfo(CCameraInfo* info, const std::string& deviceId)
{
    CCtiPort* iface = info->InterfacePort();
    if (!iface)
        return;
    // In the order the producer is asked; the TL type is kept as its bit.
    std::string tlTypeName;
    // Each row pairs a query with the field it fills. A failed query leaves its field as it was.
    const struct {
        int32_t command;
        std::string* field;
    } texts[] = {{DEVICE_INFO_VENDOR, &info->m_vendorName},
                 {DEVICE_INFO_TLTYPE, &tlTypeName},
                 {DEVICE_INFO_MODEL, &info->m_modelName},
                 {DEVICE_INFO_DISPLAYNAME, &info->m_displayName},
                 {DEVICE_INFO_USER_DEFINED_NAME, &info->m_userDefinedName},
                 {DEVICE_INFO_SERIAL_NUMBER, &info->m_serialNumber},
                 {DEVICE_INFO_VERSION, &info->m_deviceVersion}};
    bool ok = false;
    std::string text;
    for (const auto& t : texts) {
        text = QueryDeviceText(iface, deviceId, t.command, &ok);
        if (!ok)
            continue;
        *t.field = text;
        // The row is recognised by its address, not its content; the name itself is only needed to
        // work out the type.
        if (t.field == &tlTypeName)
            info->m_tlType = TLTypeFromName(text);
    }
    uint8_t value[kInfoBuffer];
    if (QueryDeviceInfo(iface, deviceId, DEVICE_INFO_ACCESS_STATUS, value, sizeof value) == GC_ERR_SUCCESS) {
        int32_t status = 0;
        // Copied instead of cast, because a byte array need not be aligned for a 32-bit integer.
        std::memcpy(&status, value, sizeof status);
        // The producer's custom "no access" code reads as the standard one.
        info->m_accessStatus = status == DEVICE_ACCESS_STATUS_CUSTOM_ID ? DEVICE_ACCESS_STATUS_NOACCESS : status;
    }
    if (QueryDeviceInfo(iface, deviceId, DEVICE_INFO_TIMESTAMP_FREQUENCY, value, sizeof value) == GC_ERR_SUCCESS)
        std::memcpy(&info->m_timestampFrequency, value, sizeof info->m_timestampFrequency);

    // Eight bytes are copied whatever width the producer wrote. With the buffer zeroed beforehand,
    // a 4-byte answer of 5 still reads as 5 on a little-endian machine. A failed query gives 0 and
    // success false.
    auto number = [&](int32_t command, size_t size, bool* success = nullptr) -> uint64_t {
        uint64_t n = 0;
        const bool good = QueryDeviceInfo(iface, deviceId, command, value, size) == GC_ERR_SUCCESS;
        if (good)
            std::memcpy(&n, value, sizeof n);
        if (success)
            *success = good;
        return n;
    };
    // The producer's own type chooses the extra queries, not the type read from the device above.
    const int32_t tlType = GetTLType();
    if (tlType == TLType_U3V) {
        // The part after the first blank is kept: "AB12 XYZ" gives "XYZ". An identifier without a
        // blank sets no entry.
        const size_t blank = deviceId.find(' ');
        if (blank != std::string::npos)
            info->SetExtInfo(InfoKey_U3VGuid, deviceId.substr(blank + 1));
        bool good = false;
        uint64_t n = number(1101, kInfoBuffer, &good);
        if (good)
            info->SetExtInfo(InfoKey_U3VInfo1101, std::to_string(n));
        n = number(1100, kInfoBuffer, &good);
        if (good)
            info->SetExtInfo(InfoKey_U3VInfo1100, std::to_string(n));
        n = number(1102, kInfoBuffer, &good);
        // Only the low byte is kept, so 0x103 is stored as "3".
        if (good)
            info->SetExtInfo(InfoKey_U3VSpeedSupport, std::to_string(static_cast<unsigned>(n & 0xff)));
    } else if (tlType == TLType_CL) {
        bool good = false;
        uint64_t n = number(1201, 8, &good);
        if (good)
            info->SetExtInfo(InfoKey_CLInfo1201, std::to_string(n));
        n = number(1230, 8, &good);
        if (good)
            info->SetExtInfo(InfoKey_CLBaudRate, std::to_string(n));
        const uint64_t serialPresent = number(1202, 8, &good);
        if (good)
            info->SetExtInfo(InfoKey_CLSerialPresent, std::to_string(serialPresent));
        const struct {
            int32_t command;
            int32_t key;
        } texts[] = {{1205, InfoKey_CLModel},
                     {1203, InfoKey_CLManufacturer},
                     {1207, InfoKey_CLSerialNumber},
                     {1231, InfoKey_CLInfo1231}};
        for (const auto& t : texts) {
            text = QueryDeviceText(iface, deviceId, t.command, &ok);
            if (ok)
                info->SetExtInfo(t.key, text);
        }
        // Here good still belongs to query 1202, because the text loop reports through ok. Reusing
        // good in that loop would break this test.
        if (good && serialPresent == 1) {
            // Only the success of query 1209 counts; its text is dropped and the protocol template
            // is stored in its place.
            QueryDeviceText(iface, deviceId, 1209, &ok);
            if (ok)
                info->SetExtInfo(InfoKey_CLProtocolDeviceId, GetProtocolTemplate());
            // The answer becomes the end of the port name: "2" gives "VYKMV#CL_GRABBER#SERIAL2".
            text = QueryDeviceText(iface, deviceId, 1208, &ok);
            if (ok)
                info->SetExtInfo(InfoKey_CLPortId, "VYKMV#CL_GRABBER#SERIAL" + text);
        }
    }
}

// The type is taken from the first interface and then cached. Zero means unknown and is not
// cached, so a later call asks again.
int32_t CCti::GetTLType()
{
    int32_t type = m_tlType.load();
    if (type != 0 || m_interfacePorts.empty() || !m_interfacePorts.front())
        return type;
    char text[kIdBuffer] = {};
    size_t size = sizeof text;
    int32_t infoType = 0;
    IFGetInfo(m_interfacePorts.front()->Handle(), INTERFACE_INFO_TLTYPE, &infoType, text, &size);
    text[sizeof text - 1] = '\0';
    type = TLTypeFromName(text);
    if (type != 0)
        m_tlType = type;
    return type;
}

void CCti::Discover(std::vector<ICameraInfo*>* out)
{
    std::vector<CCameraInfo*> found;
    // A failed pass frees what it gathered, keeps the previous camera list and adds nothing to the
    // caller's.
    if (!UpdateDeviceList(found)) {
        for (CCameraInfo* info : found)
            info->Release();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_camerasLock);
        // Only the producer's own references go; an info that someone else still holds lives on
        // outside the list.
        for (CCameraInfo* info : m_cameras)
            info->Release();
        m_cameras = found;
        // The caller's references are taken under the lock, so that a concurrent pass cannot drop the last
        // reference of a camera between the swap and the caller's count.
        if (out)
            for (CCameraInfo* info : found)
                if (info->AddRef())
                    out->push_back(info);
    }
}

// The result carries an added reference that the caller must release. An info whose AddRef fails
// is passed over.
CCameraInfo* CCti::FindCameraBySerial(const std::string& serial)
{
    std::lock_guard<std::mutex> lock(m_camerasLock);
    for (CCameraInfo* info : m_cameras)
        if (info->m_serialNumber == serial && info->AddRef())
            return info;
    return nullptr;
}

void CCti::ReleaseCameraInfos()
{
    // The list is swapped out so that destructors started by these releases do not run under
    // m_camerasLock.
    std::vector<CCameraInfo*> cameras;
    {
        std::lock_guard<std::mutex> lock(m_camerasLock);
        cameras.swap(m_cameras);
    }
    for (CCameraInfo* info : cameras)
        info->Release();
}

CCtiPort* CCti::GetFirstInterfacePort()
{
    return m_interfacePorts.empty() ? nullptr : m_interfacePorts.front().get();
}

} // namespace VYKGENICAM
