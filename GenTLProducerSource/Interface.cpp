/*
 * Implements the GenTL interface module: it finds cameras, opens and closes their device modules
 * and shows both through a register map. A discovery fills the device list; OpenDevice picks an
 * entry, opens the camera through the engine and keeps the module among the open devices until a
 * close takes it out. Slow camera traffic runs without m_Lock, while the in-transit list makes a
 * second open of the same camera wait. Locks are taken in the order m_DiscoveryLock, m_Lock,
 * m_ListMutex. The list changes only under both m_Lock and m_ListMutex, so holding either is
 * enough to read it.
 */
#include "Interface.h"

#include "DeviceNumbers.h"
#include "GenTLException.h"
#include "GevEngineLink.h"
#include "InfoCopy.h"
#include "ModuleDescriptions.h"
#include "PortInfo.h"
#include "ProducerDebug.h"
#include "ProducerText.h"
#include "TL.h"

#include "gev/general_func.h"
#include "gev/gev_socket.h"

#include <qelplatform/Adapters.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

namespace GenTL {

namespace {

// Interface registers (the INTERFACEREGS description names the features behind them).
enum : uint64_t {
    // The addresses are spaced by the text lengths given in InitRegisters and by 8 bytes for a
    // 64-bit register. The vendor name at 0x488 takes 32 bytes and ends at 0x4A8, where the model
    // name starts, so lengthening a text means moving its neighbours.
    kRegInterfaceID = 0x0,
    kRegInterfaceDisplayName = 0x100,
    kRegInterfaceTypeText = 0x200,
    kRegUpdateDeviceList = 0x280,
    kRegIgnoreSubnet = 0x284,
    kRegDeviceID = 0x380,
    kRegDeviceCount = 0x480,
    kRegDeviceSelector = 0x484,
    kRegDeviceVendorName = 0x488,
    kRegDeviceModelName = 0x4A8,
    kRegDeviceUserID = 0x4C8,
    kRegDeviceSerialNumber = 0x4D8,
    kRegDeviceIPAddress = 0x4E8,
    kRegDeviceSubnetMask = 0x4EC,
    kRegDeviceGateway = 0x4F0,
    kRegDeviceMACAddress = 0x4F4,
    // The second half of the 64-bit register at 0x4F4, so InitRegisters adds no separate register
    // for it.
    kRegDeviceMACAddressLow = 0x4F8,
    kRegAdapterIPAddress = 0x4FC,
    kRegOpenAccessFlags = 0x528,
    kRegDeviceAccessStatus = 0x52C,
    kRegDevicesOpen = 0x530,
    kRegDeviceIsAccessible = 0x534,
    kRegTLType = 0x538,
    kRegUnnamed53C = 0x53C,
    kRegForceIp = 0x540,
    kRegForceIpAddress = 0x544,
    kRegForceIpSubnetMask = 0x548,
    kRegForceIpGateway = 0x54C,
    kRegForceIpMACAddress = 0x550,
    kRegForceIpAdapterAddress = 0x558,
    kRegForceIpStatus = 0x55C,
};

// One factory serves all interfaces of the process, so access to it needs a lock of its own, apart
// from the locks of a single interface.
std::mutex g_factoryMutex;
DeviceFactory g_deviceFactory;

DeviceFactory CurrentDeviceFactory()
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    // Returns a copy: OpenDevice then runs the factory without this mutex, and a SetDeviceFactory
    // on another thread cannot replace the function while it runs.
    return g_deviceFactory;
}

// Marks the entries that their plain identifiers cannot name (see CDeviceInfo::m_bIDNamesCameraAddress).
void NameByCameraAddressWherePlainIDsFail(std::vector<std::shared_ptr<CDeviceInfo>>& entries)
{
    // Whether an entry needs its camera address in its identifier depends only on the entries listed together,
    // not on their order: which of two alike answered first is up to them (a host claiming another's identity
    // answers first at will), and the camera a listed identifier opens must not be.
    std::map<std::string, int> plainIDs;
    // The counts must be complete before an entry is marked. With two entries of one plain
    // identifier, marking while counting would leave the first unmarked, and the result would
    // depend on the order of the answers.
    for (const auto& entry : entries)
        ++plainIDs[entry->GetPlainID()];
    // An entry without a serial number is marked even if its plain identifier is unique in this
    // list. Of the others, both or all that share an identifier are marked, not just the later
    // ones.
    for (auto& entry : entries)
        entry->m_bIDNamesCameraAddress = entry->m_strDeviceSerialNumber.empty() || plainIDs[entry->GetPlainID()] > 1;
}

// Translates the status of a discovery record into the GenTL access status. A code above 3 sets
// listed to false, and UpdateDeviceList then leaves the camera out; the 0 returned with it is not
// used.
int32_t MapDiscoveryStatus(uint8_t status, bool& listed)
{
    listed = true;
    switch (status) {
    case 0:
        return DEVICE_ACCESS_STATUS_READWRITE;
    case 1:
        return DEVICE_ACCESS_STATUS_NOACCESS;
    case 2:
        return DEVICE_ACCESS_STATUS_CUSTOM_ID; // a camera in another subnet than its adapter
    case 3:
        return DEVICE_ACCESS_STATUS_READONLY;
    default:
        listed = false;
        return 0;
    }
}

std::string UnderscoreAddress(uint32_t address)
{
    char text[20];
    std::snprintf(text, sizeof text, "%u_%u_%u_%u", address & 0xFF, (address >> 8) & 0xFF, (address >> 16) & 0xFF,
                  (address >> 24) & 0xFF);
    return text;
}

} // namespace

void CInterface::SetDeviceFactory(DeviceFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    // An empty factory is allowed and brings back CreateDeviceModule, which OpenDevice uses when
    // it finds none set.
    g_deviceFactory = std::move(factory);
}

std::shared_ptr<CInterface> CInterface::Create(std::shared_ptr<CInterfaceInfo> info, const std::shared_ptr<CTL>& system)
{
    // The object must belong to a shared_ptr from the start: OpenDevice hands weak_from_this() to
    // each device, and that would be empty for an interface owned in another way.
    return std::shared_ptr<CInterface>(new CInterface(std::move(info), system));
}

CInterface::CInterface(std::shared_ptr<CInterfaceInfo> info, const std::shared_ptr<CTL>& system)
    : m_pInterfaceInfo(std::move(info)), m_pSystem(system), m_Discovery(std::make_unique<GEVDiscoveryList>())
{
    // The zeroed record list has a count of 0, so OpenDevice can go through it even before the
    // first discovery.
    std::memset(m_Discovery.get(), 0, sizeof(GEVDiscoveryList));
    // Copies the identifier and the display name out of m_pInterfaceInfo, which therefore must not
    // be null here.
    InitRegisters();
    m_pErrorEvent = std::make_unique<CEventError>();
}

CInterface::~CInterface()
{
    // The open devices move into a local list under the lock and are closed after it is released,
    // because closing talks to the cameras. After Close() the list is already empty and this step
    // does nothing.
    std::list<std::shared_ptr<CDeviceModule>> devices;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        devices.swap(m_OpenDevices);
    }
    for (const auto& device : devices)
        CloseOpenDevice(device);
    devices.clear();
    // An exception leaving a destructor ends the process, so whatever a register write throws is
    // dropped here.
    try {
        std::lock_guard<std::mutex> list(m_ListMutex);
        m_RegisterMap.SetValue(kRegDeviceCount, static_cast<uint32_t>(m_DeviceList.size()));
        m_RegisterMap.SetValue(kRegDeviceAccessStatus, 0);
        m_RegisterMap.SetValue(kRegOpenAccessFlags, 0);
    } catch (...) {
    }
    if (m_pErrorEvent)
        m_pErrorEvent->Close();
}

void CInterface::InitRegisters()
{
    CRegisterMap& map = m_RegisterMap;
    // Registers with both hooks: writing starts an action or checks the value, reading may replace
    // the stored value. The hooks are static functions, so `this` goes along as their context and
    // comes back to them as a void pointer.
    const auto both = [&](uint64_t address, uint32_t access, uint32_t value) {
        map.AddRegister(address, access, value, 0, &CInterface::OnRegisterWrite, this, &CInterface::OnRegisterRead);
    };
    // Registers with a read hook only: for most of the device addresses the answer comes from the
    // selected list entry at the time of the read, not from the stored number.
    const auto readHook = [&](uint64_t address, uint32_t access, uint32_t value) {
        map.AddRegister(address, access, value, 0, nullptr, this, &CInterface::OnRegisterRead);
    };
    both(kRegUpdateDeviceList, REGISTER_ACCESS_WO, 0);
    both(kRegIgnoreSubnet, REGISTER_ACCESS_RW, 0);
    map.AddStringRegister(kRegInterfaceID, REGISTER_ACCESS_RO, m_pInterfaceInfo->GetID().c_str(), 256);
    map.AddStringRegister(kRegInterfaceTypeText, REGISTER_ACCESS_RO, "GigE Vision", 32);
    map.AddStringRegister(kRegInterfaceDisplayName, REGISTER_ACCESS_RO, m_pInterfaceInfo->GetDisplayName().c_str(),
                          256);
    both(kRegDeviceCount, REGISTER_ACCESS_RO, 0);
    both(kRegDeviceSelector, REGISTER_ACCESS_RW, 0);
    map.AddStringRegister(kRegDeviceID, REGISTER_ACCESS_RO, "???", 256);
    map.AddStringRegister(kRegDeviceVendorName, REGISTER_ACCESS_RO, "???", 32);
    map.AddStringRegister(kRegDeviceModelName, REGISTER_ACCESS_RO, "???", 32);
    map.AddStringRegister(kRegDeviceUserID, REGISTER_ACCESS_RO, "???", 16);
    map.AddStringRegister(kRegDeviceSerialNumber, REGISTER_ACCESS_RO, "???", 16);
    readHook(kRegDeviceIPAddress, REGISTER_ACCESS_RO, 0);
    readHook(kRegDeviceSubnetMask, REGISTER_ACCESS_RO, 0);
    readHook(kRegDeviceGateway, REGISTER_ACCESS_RO, 0);
    // One 64-bit register covers the addresses 0x4F4 to 0x4FB, that is, both halves of the MAC
    // address.
    map.AddRegister64(kRegDeviceMACAddress, REGISTER_ACCESS_RO, 0, 0, false, nullptr, this,
                      &CInterface::OnRegisterRead);
    readHook(kRegAdapterIPAddress, REGISTER_ACCESS_RO, 0);
    map.AddRegister(kRegOpenAccessFlags, REGISTER_ACCESS_RO, 0);
    map.AddRegister(kRegDevicesOpen, REGISTER_ACCESS_RO, 0);
    readHook(kRegDeviceAccessStatus, REGISTER_ACCESS_RO, 0);
    map.AddRegister(kRegDeviceIsAccessible, REGISTER_ACCESS_RO, 0);
    map.AddRegister(kRegTLType, REGISTER_ACCESS_RO, 2);
    readHook(kRegUnnamed53C, REGISTER_ACCESS_RO, 0);
    both(kRegForceIp, REGISTER_ACCESS_WO, 0);
    both(kRegForceIpAddress, REGISTER_ACCESS_RW, 0);
    both(kRegForceIpSubnetMask, REGISTER_ACCESS_RW, 0);
    both(kRegForceIpGateway, REGISTER_ACCESS_RW, 0);
    map.AddRegister64(kRegForceIpMACAddress, REGISTER_ACCESS_RW, 0, 0, false, &CInterface::OnRegisterWrite, this,
                      &CInterface::OnRegisterRead);
    both(kRegForceIpAdapterAddress, REGISTER_ACCESS_RW, 0);
    readHook(kRegForceIpStatus, REGISTER_ACCESS_RO, 0);
    // FormatUrl needs this length, so the description is added while the interface is constructed,
    // before a caller can ask for the URL.
    m_iXmlLength = AddModuleDescription(map, kInterfaceDescription);
}

// ---- port ----------------------------------------------------------------------------------------------------

int64_t CInterface::ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize)
{
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified iSize is invalid: iSize = 0x%p.", (void*)piSize));
    // The size must be given even though it is an input here, since it bounds the read. The value
    // returned is the size after the call, not a separate count from the register map.
    m_RegisterMap.Read(iAddress, pBuffer, *piSize);
    return static_cast<int64_t>(*piSize);
}

int64_t CInterface::WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize)
{
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified iSize is invalid: iSize = 0x%p.", (void*)piSize));
    // A write to a register with a hook can do much more than store a value: kRegUpdateDeviceList
    // runs a whole discovery and kRegForceIp sends a new address to a camera, both before the
    // write returns.
    m_RegisterMap.Write(iAddress, pBuffer, *piSize);
    return static_cast<int64_t>(*piSize);
}

uint32_t CInterface::ReadRegister(uint64_t iAddress, uint32_t* piValue)
{
    const uint32_t value = m_RegisterMap.ReadRegister(iAddress);
    if (piValue)
        *piValue = value;
    // The value comes back both ways, so a caller that wants only the return value may pass a null
    // pointer.
    return value;
}

void CInterface::WriteRegister(uint64_t iAddress, uint32_t iValue)
{
    DebugOutput("w1: %08X", iValue);
    m_RegisterMap.WriteRegister(iAddress, iValue);
}

std::string CInterface::FormatUrl() const
{
    return FormatLocalUrl(kInterfaceDescription, m_iXmlLength);
}

void CInterface::GetPortURL(char* sURL, size_t* piSize)
{
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified iSize is invalid: iSize = 0x%p.", (void*)piSize));
    const std::string url = FormatUrl();
    // Counts the full text with its final ';' and a zero. For a URL of 40 characters 41 bytes are
    // asked for, 39 characters are copied and the zero goes to index 39.
    const size_t required = url.size() + 1;
    if (!sURL) {
        *piSize = required;
        return;
    }
    // The required size is stored before the exception, so the caller can enlarge its buffer and
    // ask again without a separate size query.
    if (*piSize < required) {
        const size_t prepared = *piSize;
        *piSize = required;
        throw invalid_parameter_exception(FormatString("Invalid Buffer Size; Required = %d, Prepared = %d.",
                                                       static_cast<int>(required), static_cast<int>(prepared)));
    }
    // The text without its final ';', then a zero.
    std::memcpy(sURL, url.data(), url.size() - 1);
    sURL[url.size() - 1] = '\0';
    *piSize = required;
}

void CInterface::GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    // The identity is built anew for each query; AnswerPortInfo returns false for a command it
    // does not know, and that becomes the exception.
    const PortIdentity port{m_pInterfaceInfo->GetID(), "TLInterface", "InterfacePort", {}};
    if (!AnswerPortInfo(port, iInfoCmd, piType, pBuffer, piSize))
        throw invalid_parameter_exception(
            FormatString("Specified iCmd is invalid: iCmd = 0x%p.", (void*)static_cast<intptr_t>(iInfoCmd)));
}

void CInterface::GetNumPortURLs(uint32_t* piNumURLs)
{
    if (!piNumURLs)
        throw invalid_parameter_exception(
            FormatString("Specified piNumURLs is invalid: piNumURLs = 0x%p.", (void*)piNumURLs));
    *piNumURLs = 1;
}

void CInterface::GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                size_t* piSize)
{
    // There is one URL, as GetNumPortURLs reports, so 0 is the only valid index.
    if (iURLIndex != 0)
        throw invalid_parameter_exception(FormatString("Specified iURLIndex is invalid: iURLIndex = 0x%p.",
                                                       (void*)static_cast<uintptr_t>(iURLIndex)));
    if (iInfoCmd == URL_INFO_URL) {
        const std::string url = FormatUrl();
        // Here the ';' is cut off before the size is counted, so the 40-character URL of the
        // example in GetPortURL is reported as 40 bytes: 39 characters and the zero.
        SetInfoString(pBuffer, piSize, piType, url.substr(0, url.size() - 1));
    } else if (!AnswerUrlVersionInfo(kInterfaceDescription, iInfoCmd, piType, pBuffer, piSize)) {
        throw invalid_parameter_exception(
            FormatString("Specified iCmd is invalid: iCmd = 0x%p.", (void*)static_cast<intptr_t>(iInfoCmd)));
    }
}

ICommonBase* CInterface::GetParent()
{
    // Null once the system module is gone, since the interface refers to it only weakly. The
    // pointer returned does not keep the system alive; the caller has to.
    return m_pSystem.lock().get();
}

void CInterface::RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE*)
{
    throw implementation_exception(
        FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
}

void CInterface::UnregisterEvent(EVENT_TYPE iEventID)
{
    if (iEventID != EVENT_ERROR)
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
    m_pErrorEvent->Unregister();
}

// ---- device list ---------------------------------------------------------------------------------------------

uint32_t CInterface::GetNumDevices()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return static_cast<uint32_t>(m_DeviceList.size());
}

void CInterface::GetDeviceID(uint32_t index, std::string& deviceID)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Index and list are checked under one lock, but a discovery may shrink the list between
    // GetNumDevices and this call, so an index that was valid a moment ago can end in the
    // exception.
    if (index >= m_DeviceList.size())
        throw invalid_index_exception(FormatString("Error accessing DeviceID %d", static_cast<int>(index)));
    deviceID = m_DeviceList[index]->GetID();
}

void CInterface::UpdateDeviceList(bool8_t* changed, uint64_t timeout)
{
    // The search waits for the cameras' answers (a second and more): it runs outside the interface lock, so that
    // the list operations and the opens and closes of devices go on meanwhile, and its answer replaces the
    // records and merges into the list under the lock.
    std::lock_guard<std::mutex> discovery(m_DiscoveryLock);
    // An infinite timeout becomes 200, so the search ends even if no camera answers.
    const uint32_t discoveryTimeout = timeout == GENTL_INFINITE ? 200 : static_cast<uint32_t>(timeout);
    const uint32_t ignoreSubnet = m_RegisterMap.GetValue(kRegIgnoreSubnet);
    // The engine fills a private record list, so OpenDevice can go on reading m_Discovery under
    // m_Lock until the swap below puts the new records in its place.
    auto records = std::make_unique<GEVDiscoveryList>();
    std::memset(records.get(), 0, sizeof(GEVDiscoveryList));
    const GEV_STATUS status = GevEngine().GEVDiscovery(records.get(), 0, discoveryTimeout, ignoreSubnet, 0);
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Discovery.swap(records);
    // A failed search does not throw: the device list and its registers stay as they were, and the
    // caller is told that nothing changed.
    if (status != GEV_STATUS_SUCCESS) {
        ProducerLog(2, "UpdateDeviceList", "GEVDiscovery return error:%x", status);
        if (changed)
            *changed = 0;
        return;
    }

    // Bounds the engine's count by the size of the record array, so the loop cannot read past its
    // end.
    const int count = std::min<int>(m_Discovery->count, GEV_MAX_DISCOVERY_RECORDS);
    std::vector<std::shared_ptr<CDeviceInfo>> found;
    uint32_t lastStatus = 0;
    for (int i = 0; i < count; ++i) {
        const GEVDiscoveryParam& record = m_Discovery->records[i];
        bool listed = false;
        const int32_t accessStatus = MapDiscoveryStatus(record.status, listed);
        if (!listed)
            continue;
        auto info = std::make_shared<CDeviceInfo>();
        info->FillFromDiscovery(record);
        info->m_AvailableDeviceAccessStatus = accessStatus;
        ProducerLog(2, "UpdateDeviceList",
                    "return CameraCount:%d, index:%d,adapter_name:%s,AdapterIP:%s,AdapterMask:%s,IP:%s,status:%d,"
                    "serial:%s MACAddress:%s",
                    count, i, info->m_szAdapterName.c_str(), UnderscoreAddress(record.AdapterIP).c_str(),
                    UnderscoreAddress(record.AdapterMask).c_str(), UnderscoreAddress(record.IP).c_str(), record.status,
                    info->m_strDeviceSerialNumber.c_str(), info->m_strDeviceMACAddress.c_str());
        DebugOutput("UpdateDeviceList return:CameraCount:%d, index:%d,adapter_name:%s,AdapterIP:%s,AdapterMask:%s,"
                    "IP:%s,status:%d,serial:%s MACAddress:%s",
                    count, i, info->m_szAdapterName.c_str(), UnderscoreAddress(record.AdapterIP).c_str(),
                    UnderscoreAddress(record.AdapterMask).c_str(), UnderscoreAddress(record.IP).c_str(), record.status,
                    info->m_strDeviceSerialNumber.c_str(), info->m_strDeviceMACAddress.c_str());
        lastStatus = static_cast<uint32_t>(accessStatus);
        found.push_back(std::move(info));
    }
    // Has to run before the merge: the mark decides whether GetID contains the camera address, and
    // the merge recognizes known cameras by that identifier.
    NameByCameraAddressWherePlainIDsFail(found);

    // Entries found before keep their identity (references other modules hold stay valid); new cameras are
    // appended after them, vanished ones dropped. The register hooks read the entries, so the merge runs under
    // the list mutex.
    bool isChanged = false;
    {
        std::lock_guard<std::mutex> list(m_ListMutex);
        // The old list is moved aside and rebuilt. With A, B, C listed before and C, D, A found
        // now, the result is C, A, D: known entries in the order of the answers, then the new one,
        // and B is gone.
        std::vector<std::shared_ptr<CDeviceInfo>> old = std::move(m_DeviceList);
        m_DeviceList.clear();
        isChanged = old.size() != found.size();
        std::vector<std::shared_ptr<CDeviceInfo>> fresh;
        for (auto& entry : found) {
            const std::string id = entry->GetID();
            // The adapter is compared too, because a camera reached through two adapters has an
            // entry for each.
            auto partner = std::find_if(old.begin(), old.end(), [&](const std::shared_ptr<CDeviceInfo>& o) {
                return o->m_iAdapterIPAddress == entry->m_iAdapterIPAddress && o->GetID() == id;
            });
            if (partner == old.end()) {
                fresh.push_back(entry);
                continue;
            }
            // Takes its own reference before the old entry is erased, since erasing invalidates
            // the iterator. Erasing also ensures that an old entry is matched once: a second
            // answer with the same identifier is added as a new entry.
            std::shared_ptr<CDeviceInfo> kept = *partner;
            // Only what can differ between two searches for the same camera is refreshed, in
            // place, so modules that already hold this entry see the new values.
            kept->m_iDeviceIPAddress = entry->m_iDeviceIPAddress;
            kept->m_iAdapterSubnetMask = entry->m_iAdapterSubnetMask;
            kept->m_iDeviceSubnetMask = entry->m_iDeviceSubnetMask;
            kept->m_iDeviceGateway = entry->m_iDeviceGateway;
            kept->m_AvailableDeviceAccessStatus = entry->m_AvailableDeviceAccessStatus;
            kept->m_strDeviceUserID = entry->m_strDeviceUserID;
            kept->m_strDeviceDisplayName = entry->m_strDeviceDisplayName;
            m_DeviceList.push_back(kept);
            old.erase(partner);
            isChanged = true;
        }
        if (!fresh.empty())
            isChanged = true;
        m_DeviceList.insert(m_DeviceList.end(), fresh.begin(), fresh.end());

        // An open device has an information record of its own, copied in OpenDevice, which the
        // merge above does not reach; its names are refreshed here. Address and MAC must both
        // match, so a camera whose address has changed keeps the names it was opened with.
        for (const auto& device : m_OpenDevices) {
            std::shared_ptr<CDeviceInfo> info = device->GetDeviceInfo();
            if (!info || info->m_iDeviceMACAddress == 0)
                continue;
            // The camera itself: another host claiming its MAC must not rename it.
            auto same =
                std::find_if(m_DeviceList.begin(), m_DeviceList.end(), [&](const std::shared_ptr<CDeviceInfo>& e) {
                    return e->m_iDeviceMACAddress == info->m_iDeviceMACAddress &&
                           e->m_iDeviceIPAddress == info->m_iDeviceIPAddress;
                });
            if (same != m_DeviceList.end()) {
                info->m_strDeviceDisplayName = (*same)->m_strDeviceDisplayName;
                info->m_strDeviceUserID = (*same)->m_strDeviceUserID;
            }
        }
        // The selection is an index and must stay inside the list: with index 3 selected and two
        // entries left, it falls back to 0.
        if (m_SelectedIndex >= m_DeviceList.size())
            m_SelectedIndex = 0;
        // The register takes the status of the last camera listed; if none was found, it keeps its
        // earlier value.
        if (!found.empty())
            m_RegisterMap.SetValue(kRegDeviceAccessStatus, lastStatus);
        m_RegisterMap.SetValue(kRegDeviceCount, static_cast<uint32_t>(m_DeviceList.size()));
    }
    if (changed)
        *changed = isChanged ? 1 : 0;
}

std::shared_ptr<CDeviceInfo> CInterface::GetPointerToDeviceInfo(const char* deviceID)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!deviceID || !*deviceID)
        return nullptr;
    // Open devices come first, because their records carry the access status as changed by the
    // open, while the list entry still shows what the last discovery reported. An open device
    // without a MAC address is passed over here.
    for (const auto& device : m_OpenDevices) {
        std::shared_ptr<CDeviceInfo> info = device->GetDeviceInfo();
        if (info && info->IsDevice(deviceID) && info->m_iDeviceMACAddress != 0)
            return info;
    }
    for (const auto& entry : m_DeviceList) {
        if (entry->IsDevice(deviceID))
            return entry;
    }
    return nullptr;
}

void CInterface::GetDeviceInfo(const char* deviceID, DEVICE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                               size_t* piSize)
{
    // Held until the value is copied, so a discovery cannot change the entry's strings while they
    // are read. GetPointerToDeviceInfo takes the same lock again, which the recursive mutex
    // allows.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified iSize is invalid: iSize = 0x%p.", (void*)piSize));
    std::shared_ptr<CDeviceInfo> info = GetPointerToDeviceInfo(deviceID);
    if (!info)
        throw std::runtime_error(std::string("Unable to find device  ") + (deviceID ? deviceID : ""));
    switch (iInfoCmd) {
    case DEVICE_INFO_ID:
        SetInfoString(pBuffer, piSize, piType, info->GetID());
        break;
    case DEVICE_INFO_VENDOR:
        SetInfoString(pBuffer, piSize, piType, info->m_strDeviceVendorName);
        break;
    case DEVICE_INFO_MODEL:
        SetInfoString(pBuffer, piSize, piType, info->m_strDeviceModelName);
        break;
    case DEVICE_INFO_TLTYPE:
        SetInfoString(pBuffer, piSize, piType, GetTLType());
        break;
    case DEVICE_INFO_DISPLAYNAME:
        SetInfoString(pBuffer, piSize, piType, info->GetDisplayName());
        break;
    case DEVICE_INFO_ACCESS_STATUS:
        DebugOutput("m_iAdapterIPAddress:%x,m_AvailableDeviceAccessStatus:%d", info->m_iAdapterIPAddress,
                    info->m_AvailableDeviceAccessStatus);
        SetInfoInt32(pBuffer, piSize, piType, info->m_AvailableDeviceAccessStatus);
        break;
    case DEVICE_INFO_USER_DEFINED_NAME:
        SetInfoString(pBuffer, piSize, piType, info->m_strDeviceUserID);
        break;
    case DEVICE_INFO_SERIAL_NUMBER:
        SetInfoString(pBuffer, piSize, piType, info->m_strDeviceSerialNumber);
        break;
    case DEVICE_INFO_VERSION:
        SetInfoString(pBuffer, piSize, piType, info->m_strDeviceVersion);
        break;
    case 1001: {
        // Answers with a whole discovery record rebuilt from the entry, as a raw buffer, so the
        // caller must use the same GEVDiscoveryParam layout. The size query works as for the other
        // values.
        const GEVDiscoveryParam record = info->ToDiscoveryRecord();
        ProducerLog(2, "GetDeviceInfo", "GetDeviceInfo:MacAddress:%s,IP:%x,serial:%s",
                    info->m_strDeviceMACAddress.c_str(), record.IP, info->m_strDeviceSerialNumber.c_str());
        SetInfoData(pBuffer, piSize, piType, INFO_DATATYPE_BUFFER, &record, sizeof record);
        break;
    }
    default:
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iInfoCmd)));
    }
}

// ---- opening and closing devices ------------------------------------------------------------------------------

bool CInterface::InTransit(const CDeviceInfo& entry) const
{
    // Compares adapter, MAC address and identifier instead of pointers: OpenDevice puts a copy of
    // the entry into the in-transit list, and a discovery may meanwhile have replaced the listed
    // entry. m_Lock must be held.
    const std::string id = entry.GetID();
    return std::any_of(m_InTransit.begin(), m_InTransit.end(), [&](const std::shared_ptr<CDeviceInfo>& info) {
        return info->m_iAdapterIPAddress == entry.m_iAdapterIPAddress &&
               info->m_iDeviceMACAddress == entry.m_iDeviceMACAddress && info->GetID() == id;
    });
}

// The caller holds m_Lock and must see to it that EndTransit follows with the same pointer, or
// later opens of this camera would wait for good. A null information record is not entered, and
// EndTransit then finds nothing to remove.
void CInterface::BeginTransit(const std::shared_ptr<CDeviceInfo>& info)
{
    if (info)
        m_InTransit.push_back(info);
}

void CInterface::EndTransit(const std::shared_ptr<CDeviceInfo>& info)
{
    // Searches by pointer, so it ends exactly the transit that was begun with this record, even if
    // another entry describes the same camera.
    auto it = std::find(m_InTransit.begin(), m_InTransit.end(), info);
    if (it == m_InTransit.end())
        return;
    m_InTransit.erase(it);
    // Wakes all waiting opens, because they may wait for different cameras; each one checks again
    // whether its own is still in transit.
    m_TransitEnded.notify_all();
}

CInterface::TransitEnd::~TransitEnd()
{
    // The transit may end on a path that holds the lock or on one that gave it up, for example
    // when an exception leaves OpenDevice. Taking it only if needed serves both; the lock object
    // must outlive this guard, so it is declared before it.
    if (!lock.owns_lock())
        lock.lock();
    self.EndTransit(info);
}

std::weak_ptr<CDeviceModule> CInterface::OpenDevice(const char* deviceID, int32_t accessFlags)
{
    // The calling thread must not hold m_Lock already. The mutex is recursive, and the unlock and
    // the waits below give up one level only, so an outer hold would keep other threads out while
    // the camera opens.
    std::unique_lock<std::recursive_mutex> lock(m_Lock);
    if (accessFlags < DEVICE_ACCESS_UNKNOWN || accessFlags > DEVICE_ACCESS_EXCLUSIVE)
        throw access_exception(FormatString("Device access denied"));

    // Runs again on each pass of the loop, since another thread may have opened the device while
    // the lock was released for a discovery or a wait.
    const auto refuseOpen = [&] {
        for (const auto& device : m_OpenDevices) {
            std::shared_ptr<CDeviceInfo> info = device->GetDeviceInfo();
            if (info && info->IsDevice(deviceID))
                throw resource_in_use_exception(FormatString("Device already open"));
        }
    };
    // Returns the position along with the entry, so that after the open the selection can move to
    // it without another search.
    const auto findEntry = [&]() -> std::pair<std::shared_ptr<CDeviceInfo>, size_t> {
        std::lock_guard<std::mutex> list(m_ListMutex);
        for (size_t i = 0; i < m_DeviceList.size(); ++i) {
            if (m_DeviceList[i]->IsDevice(deviceID))
                return {m_DeviceList[i], i};
        }
        return {nullptr, 0};
    };
    std::shared_ptr<CDeviceInfo> entry;
    size_t position = 0;
    bool rediscovered = false;
    for (;;) {
        refuseOpen();
        std::tie(entry, position) = findEntry();
        if (!entry && !rediscovered) {
            // The discovery searches outside the lock; whatever changed meanwhile is looked at again.
            rediscovered = true;
            // UpdateDeviceList takes m_DiscoveryLock before m_Lock. Waiting for it with m_Lock
            // held would deadlock with a discovery that has finished its search and now wants
            // m_Lock. The flag limits this to one extra search per open.
            lock.unlock();
            UpdateDeviceList(nullptr, 200);
            lock.lock();
            continue;
        }
        if (!entry)
            throw invalid_id_exception(FormatString("Device not available or invalid id"));
        if (!InTransit(*entry))
            break;
        // Another call opens or closes this camera: this open follows it, as far as the caller's bound on its
        // calls lets it wait.
        const int64_t bound = GEVThreadDeadline();
        // A bound of 0 means that the caller set none, and the wait lasts until a transit ends. A
        // wake-up proves nothing by itself, so the loop starts over with all its checks.
        if (bound == 0) {
            m_TransitEnded.wait(lock);
            continue;
        }
        // The bound is a point in time on the clock of GEVTickCount: with a bound of 5000 and a
        // count of 4700 the wait lasts at most 300 ms, and the next pass finds the camera free or
        // the time used up.
        const int64_t left = bound - GEVTickCount();
        if (left <= 0)
            throw resource_in_use_exception(FormatString("Device already open"));
        m_TransitEnded.wait_for(lock, std::chrono::milliseconds(left));
    }

    // A copy, so the access flags and status set for this open do not alter the list entry that
    // other callers see.
    auto info = std::make_shared<CDeviceInfo>(*entry);
    const std::string displayText = info->GetDisplayName();

    const int count = std::min<int>(m_Discovery->count, GEV_MAX_DISCOVERY_RECORDS);
    for (int i = 0; i < count; ++i) {
        const GEVDiscoveryParam& r = m_Discovery->records[i];
        DebugOutput("OpenDevice Show All i:%d AdapterName:%s,AdapterIP:%08x,IP_CANCam:%08x SN:%s", i,
                    FieldText(r.AdapterName, sizeof r.AdapterName).c_str(), r.AdapterIP, r.IP,
                    FieldText(r.SN, sizeof r.SN).c_str());
    }
    // Holds the position in the records plus one, which leaves 0 free to mean "not found"; the
    // loop stops at the first match. Address, MAC and adapter must all agree, since one camera can
    // answer through several adapters.
    int indexDis = 0;
    for (int i = 0; i < count && indexDis == 0; ++i) {
        const GEVDiscoveryParam& r = m_Discovery->records[i];
        if (r.IP == info->m_iDeviceIPAddress && PackMacAddress(r.MAC) == info->m_iDeviceMACAddress &&
            r.AdapterIP == info->m_iAdapterIPAddress)
            indexDis = i + 1;
    }
    // The list can name a camera that the records lack, because a failed discovery replaces the
    // records but not the list. Without a record there is no adapter data to connect with.
    if (indexDis == 0) {
        DebugOutput("OpenDevice indexDis==0 Device not available or indexDis=0\n");
        throw invalid_id_exception(FormatString("Device not available or indexDis=0"));
    }
    DebugOutput("OpenDevice indexDis:%d", indexDis);
    // A copy: a discovery may replace the records while the camera opens.
    const GEVDiscoveryParam record = m_Discovery->records[indexDis - 1];

    uint8_t number = 0;
    AllocateDeviceNumber(&number);
    m_CurrentDevice = number;
    DebugOutput("OpenDevice GEVTL_GET_DEVICEID??m_CurrentDevice;%d indexDis:%d", number, indexDis);

    GEVConnectParam connect{};
    connect.IP_CANCam = record.IP;
    connect.AdapterIP = record.AdapterIP;
    connect.AdapterMask = record.AdapterMask;
    // The length is that of the destination, so the name field of the record must be at least as
    // long.
    std::memcpy(connect.AdapterName, record.AdapterName, sizeof connect.AdapterName);
    info->m_iDeviceAccessFlags = accessFlags;
    // Unknown and "none" open without taking the control channel, like read-only.
    uint8_t openMode = GEV_OPEN_READONLY;
    // The new status is what remains for others: with control taken they can still read, with
    // exclusive access they get nothing. The other flags leave the status from the discovery.
    if (accessFlags == DEVICE_ACCESS_CONTROL) {
        openMode = GEV_OPEN_CONTROL;
        info->m_AvailableDeviceAccessStatus = DEVICE_ACCESS_STATUS_READONLY;
    } else if (accessFlags == DEVICE_ACCESS_EXCLUSIVE) {
        openMode = GEV_OPEN_EXCLUSIVE;
        info->m_AvailableDeviceAccessStatus = DEVICE_ACCESS_STATUS_NOACCESS;
    }
    DebugOutput("m_CurrentDevice:%d indexDis:%d AdapterIP:%08x,IP_CANCam:%08x", number, indexDis, connect.AdapterIP,
                connect.IP_CANCam);

    // Number 0 counts as having obtained none. The failure goes to the error event and to the
    // caller; no transit has begun and no camera is open yet, so there is nothing to undo.
    if (number == 0) {
        constexpr GEV_STATUS kNoDeviceNumber = 0xC006;
        m_pErrorEvent->AddError("Unable to open the device: " + displayText, kNoDeviceNumber, GC_ERR_CUSTOM_ID);
        throw access_exception(FormatString("Unable to open the device %s. Error %04X", displayText.c_str(),
                                            static_cast<unsigned>(kNoDeviceNumber)));
    }

    // The camera opens outside the lock: it may answer slowly, and discoveries and the opens and closes of other
    // cameras must not wait for it. Another open of this camera waits until this one is done, however it ends.
    BeginTransit(info);
    const TransitEnd transitEnd{*this, lock, info};
    lock.unlock();
    // Both failure paths call this with m_Lock taken again, since m_CurrentDevice is shared by all
    // opens of this interface.
    const auto releaseNumber = [&] {
        ReleaseDeviceNumber(&number);
        if (m_CurrentDevice == number)
            m_CurrentDevice = 0;
    };

    // Captures nothing, so it converts to the plain function pointer the engine expects.
    const auto textCallback = [](uint8_t, const char* text) { DebugOutput("%s\n", text ? text : ""); };
    const GEV_STATUS status = GevEngine().GEVInit(number, &connect, textCallback, 0, openMode);
    if (status != GEV_STATUS_SUCCESS) {
        DebugOutput(" GEVInit failed, DevIndex(%d); error: %04X(if 0xC02B, it's GEV_STATUS_ALREADY_OPEN; the device "
                    "will be inaccessible)",
                    number, status);
        lock.lock();
        releaseNumber();
        // An already open camera is not reported by an exception: the result is an empty
        // reference, which callers must test for, and the registers show the device as not
        // accessible.
        if (status == GEV_STATUS_ALREADY_OPEN) {
            m_RegisterMap.SetValue(kRegDeviceAccessStatus, DEVICE_ACCESS_STATUS_NOACCESS);
            m_RegisterMap.SetValue(kRegDeviceIsAccessible, 0);
            return {};
        }
        m_pErrorEvent->AddError("Unable to open the device: " + displayText, status, GC_ERR_CUSTOM_ID);
        throw access_exception(FormatString("Unable to open the device %s. Error %04X", displayText.c_str(),
                                            static_cast<unsigned>(status)));
    }

    DeviceModuleParams params;
    params.system = m_pSystem;
    params.iface = weak_from_this();
    params.deviceText = displayText;
    params.info = info;
    params.deviceNumber = number;
    params.accessFlags = accessFlags;
    params.adapterIP = record.AdapterIP;
    std::shared_ptr<CDeviceModule> device;
    try {
        DeviceFactory factory = CurrentDeviceFactory();
        // A factory that is not set gives way to the standard one. One that returns null is
        // treated like one that throws, so both end in the same clean-up.
        if (!factory)
            factory = CreateDeviceModule;
        device = factory(params);
        if (!device)
            throw std::runtime_error("Unable to open the device: no device module");
    } catch (...) {
        // The camera is closed before its number is released. In the other order, another open
        // could receive the number while the engine still has this camera under it.
        GevEngine().GEVClose(number);
        lock.lock();
        releaseNumber();
        throw;
    }

    lock.lock();
    // Close() can run while the lock is released; it has already emptied the list of open devices
    // and will not look at it again.
    if (m_Closed) {
        // The interface closed while the camera opened: nobody would close this device, so it goes at once.
        lock.unlock();
        CloseOpenDevice(device);
        device.reset();
        throw invalid_handle_exception(
            FormatString("The interface was closed while the device %s opened.", displayText.c_str()));
    }
    // This list holds the reference that keeps the device open; the caller gets only a weak one,
    // which expires after a close.
    m_OpenDevices.push_back(device);

    {
        std::lock_guard<std::mutex> list(m_ListMutex);
        // The opened device becomes the selected one, so the per-device registers describe it.
        if (position < m_DeviceList.size() && m_DeviceList[position] == entry)
            m_SelectedIndex = static_cast<uint32_t>(position);
        m_RegisterMap.SetValue(kRegDeviceSelector, m_SelectedIndex);
        m_RegisterMap.SetValue(kRegDeviceCount, static_cast<uint32_t>(m_DeviceList.size()));
    }
    // The registers now describe the opened device from its own record, so the access status shows
    // the effect of this open and not the result of the last discovery.
    m_RegisterMap.SetValue(kRegDevicesOpen, static_cast<uint32_t>(m_OpenDevices.size()));
    m_RegisterMap.SetValue(kRegDeviceAccessStatus, static_cast<uint32_t>(info->m_AvailableDeviceAccessStatus));
    m_RegisterMap.SetValue(kRegOpenAccessFlags, static_cast<uint32_t>(accessFlags));
    m_RegisterMap.SetString(kRegDeviceID, info->m_strDeviceIDPrefix);
    m_RegisterMap.SetString(kRegDeviceVendorName, info->m_strDeviceVendorName);
    m_RegisterMap.SetString(kRegDeviceModelName, info->m_strDeviceModelName);
    m_RegisterMap.SetString(kRegDeviceUserID, info->m_strDeviceUserID);
    m_RegisterMap.SetString(kRegDeviceSerialNumber, info->m_strDeviceSerialNumber);
    m_RegisterMap.SetValue(kRegDeviceIPAddress, info->m_iDeviceIPAddress);
    m_RegisterMap.SetValue(kRegDeviceSubnetMask, info->m_iDeviceSubnetMask);
    m_RegisterMap.SetValue(kRegDeviceGateway, info->m_iDeviceGateway);
    m_RegisterMap.SetValue64(kRegDeviceMACAddress, info->m_iDeviceMACAddress, false);
    return device;
}

void CInterface::CloseOpenDevice(const std::shared_ptr<CDeviceModule>& device)
{
    // The events end first, so that waiting threads are released and no queued event remains when
    // the camera goes. A device's remote events have to be closed before its camera number is
    // given back.
    device->CloseEvents();
    device->CloseCamera();
}

void CInterface::CloseTakenDevice(const std::shared_ptr<CDeviceModule>& device)
{
    // Starts without the lock. The guard takes it when the function ends and removes the transit,
    // even if closing throws, so a waiting open of this camera goes on in either case.
    std::unique_lock<std::recursive_mutex> lock(m_Lock, std::defer_lock);
    const TransitEnd transitEnd{*this, lock, device->GetDeviceInfo()};
    CloseOpenDevice(device);
}

void CInterface::CloseDevice(const std::weak_ptr<CDeviceModule>& reference)
{
    std::shared_ptr<CDeviceModule> device = reference.lock();
    if (!device)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        auto it = std::find(m_OpenDevices.begin(), m_OpenDevices.end(), device);
        // A device that is no longer in the list has been taken by another close, so of two
        // concurrent calls only one closes the camera.
        if (it == m_OpenDevices.end())
            return;
        m_OpenDevices.erase(it);
        // Begins under the same lock that removed the device. An open arriving in between would
        // otherwise find it neither open nor in transit and try a camera that is still closing.
        BeginTransit(device->GetDeviceInfo());
    }
    // The camera closes outside the interface's lock, as it opened; the last reference may go here (or with the
    // last call in flight).
    CloseTakenDevice(device);
}

void CInterface::CloseDeviceByID(const std::string& deviceID)
{
    std::shared_ptr<CDeviceModule> removed;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        for (auto it = m_OpenDevices.begin(); it != m_OpenDevices.end(); ++it) {
            std::shared_ptr<CDeviceInfo> info = (*it)->GetDeviceInfo();
            // Needs the complete identifier, unlike the IsDevice test used for opening. At most
            // one device is taken out, and the loop ends at once because erasing has invalidated
            // the iterator.
            if (info && info->GetID() == deviceID) {
                removed = std::move(*it);
                m_OpenDevices.erase(it);
                BeginTransit(info);
                break;
            }
        }
    }
    if (removed)
        CloseTakenDevice(removed);
}

std::vector<std::shared_ptr<CDeviceModule>> CInterface::GetOpenDevices()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // A snapshot: the shared pointers keep the modules alive for the caller, but a device in it
    // may be closed by another thread at any time.
    return {m_OpenDevices.begin(), m_OpenDevices.end()};
}

void CInterface::Close()
{
    std::list<std::shared_ptr<CDeviceModule>> devices;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        // Set together with emptying the list: an open still in progress finds the mark when it
        // takes the lock again and closes its device itself. The devices taken out here are closed
        // after the lock is released. Removing the interface from the system has to stay the last
        // step, because it may destroy this object.
        m_Closed = true;
        devices.swap(m_OpenDevices);
        std::lock_guard<std::mutex> list(m_ListMutex);
        m_DeviceList.clear();
        m_SelectedIndex = 0;
    }
    for (const auto& device : devices)
        CloseOpenDevice(device);
    devices.clear();
    m_pErrorEvent->Close();
    // The system module holds the interface; dropping it there destroys the interface unless a call in flight
    // still holds it.
    if (std::shared_ptr<CTL> system = m_pSystem.lock())
        system->RemoveInterface(this);
}

// ---- register hooks -------------------------------------------------------------------------------------------

void CInterface::LoadSelectedDevice(uint32_t index)
{
    // Called with m_ListMutex held.
    if (index >= m_DeviceList.size())
        return;
    // Copies the entry into the registers. The addresses are stored in network byte order; a read
    // of the address registers goes through SelectedDeviceValue, which answers in host order.
    const CDeviceInfo& entry = *m_DeviceList[index];
    m_RegisterMap.SetString(kRegDeviceID, entry.m_strDeviceIDPrefix);
    m_RegisterMap.SetString(kRegDeviceVendorName, entry.m_strDeviceVendorName);
    m_RegisterMap.SetString(kRegDeviceModelName, entry.m_strDeviceModelName);
    m_RegisterMap.SetString(kRegDeviceUserID, entry.m_strDeviceUserID);
    m_RegisterMap.SetString(kRegDeviceSerialNumber, entry.m_strDeviceSerialNumber);
    m_RegisterMap.SetValue(kRegDeviceIPAddress, entry.m_iDeviceIPAddress);
    m_RegisterMap.SetValue(kRegDeviceSubnetMask, entry.m_iDeviceSubnetMask);
    m_RegisterMap.SetValue(kRegDeviceGateway, entry.m_iDeviceGateway);
    m_RegisterMap.SetValue(kRegAdapterIPAddress, entry.m_iAdapterIPAddress);
    m_RegisterMap.SetValue64(kRegDeviceMACAddress, entry.m_iDeviceMACAddress, false);
    const auto status = static_cast<uint32_t>(entry.m_AvailableDeviceAccessStatus);
    m_RegisterMap.SetValue(kRegDeviceAccessStatus, status);
    // Accessible is 1 for read-write and read-only and 0 for the rest, which includes a camera in
    // another subnet.
    m_RegisterMap.SetValue(kRegDeviceIsAccessible,
                           status == DEVICE_ACCESS_STATUS_READWRITE || status == DEVICE_ACCESS_STATUS_READONLY);
}

uint32_t CInterface::SelectedDeviceValue(uint64_t address)
{
    // Called with m_ListMutex held; 0 while no entry is selected.
    if (m_SelectedIndex >= m_DeviceList.size())
        return 0;
    const CDeviceInfo& entry = *m_DeviceList[m_SelectedIndex];
    switch (address) {
    case kRegDeviceIPAddress:
        return ntohl(entry.m_iDeviceIPAddress);
    case kRegDeviceSubnetMask:
        return ntohl(entry.m_iDeviceSubnetMask);
    case kRegDeviceGateway:
        return ntohl(entry.m_iDeviceGateway);
    case kRegAdapterIPAddress:
        return ntohl(entry.m_iAdapterIPAddress);
    case kRegDeviceMACAddress:
        return static_cast<uint32_t>(entry.m_iDeviceMACAddress >> 32);
    case kRegDeviceMACAddressLow:
        // The lower half has its bytes reversed: 0x0000ABCD is returned as 0xCDAB0000. The upper
        // half above is returned as it is held.
        return __builtin_bswap32(static_cast<uint32_t>(entry.m_iDeviceMACAddress));
    default:
        return 0;
    }
}

void CInterface::OnRegisterWrite(uint64_t address, uint32_t* value, void* context)
{
    // The context is the interface pointer given in InitRegisters. The value is passed by pointer
    // so that the hook can change what the register keeps.
    auto* self = static_cast<CInterface*>(context);
    switch (address) {
    case kRegUpdateDeviceList:
        // Runs the whole search before the write returns, so the device count is up to date for
        // the next read. A thread that holds m_ListMutex must not get here, since the merge takes
        // that mutex.
        self->UpdateDeviceList(nullptr, 200);
        break;
    case kRegDeviceSelector: {
        std::lock_guard<std::mutex> list(self->m_ListMutex);
        if (self->m_DeviceList.empty())
            break;
        // A selection past the end of the list is ignored; the register keeps the current selection.
        if (*value >= self->m_DeviceList.size()) {
            *value = self->m_SelectedIndex;
            break;
        }
        self->m_SelectedIndex = *value;
        self->LoadSelectedDevice(*value);
        break;
    }
    case kRegForceIp:
        self->ForceIP();
        break;
    default:
        break;
    }
}

void CInterface::OnRegisterRead(uint64_t address, uint32_t* value, void* context)
{
    auto* self = static_cast<CInterface*>(context);
    switch (address) {
    case kRegDeviceSelector: {
        std::lock_guard<std::mutex> list(self->m_ListMutex);
        // Reading the selector reloads the registers of that device from the list, so they show
        // what the last discovery brought. An index past the end leaves them unchanged.
        self->LoadSelectedDevice(*value);
        break;
    }
    case kRegDeviceIPAddress:
    case kRegDeviceSubnetMask:
    case kRegDeviceGateway:
    case kRegAdapterIPAddress:
    case kRegDeviceMACAddress:
    case kRegDeviceMACAddressLow: {
        std::lock_guard<std::mutex> list(self->m_ListMutex);
        *value = self->SelectedDeviceValue(address);
        break;
    }
    default:
        break;
    }
}

void CInterface::ForceIP()
{
    // The five values are read separately, so they all have to be written before the write to
    // kRegForceIp that starts this function.
    const uint64_t mac = m_RegisterMap.GetValue64(kRegForceIpMACAddress, false);
    const uint32_t ip = m_RegisterMap.GetValue(kRegForceIpAddress);
    const uint32_t mask = m_RegisterMap.GetValue(kRegForceIpSubnetMask);
    const uint32_t gateway = m_RegisterMap.GetValue(kRegForceIpGateway);
    const uint32_t adapter = m_RegisterMap.GetValue(kRegForceIpAdapterAddress);
    // A broadcast, multicast or zero address would leave the camera unreachable: refused like a missing value.
    if (mac == 0 || ip == 0 || mask == 0 || adapter == 0 || !qelplatform::isUsableHostAddress(htonl(ip), htonl(mask))) {
        // The reason goes to the status register, since a register write has no result of its own
        // for it: GC_ERR_INVALID_PARAMETER, -1009, is read there as 0xFFFFFC0F.
        m_RegisterMap.SetValue(kRegForceIpStatus, static_cast<uint32_t>(GC_ERR_INVALID_PARAMETER));
        return;
    }
    // Takes the first four bytes of the MAC from the upper half, lowest byte first, and the last
    // two from the lower half. A value of 0x3322110000005544 gives 00:11:22:33:44:55; bits 16 to
    // 31 are not used.
    const uint8_t bytes[6] = {static_cast<uint8_t>(mac >> 32), static_cast<uint8_t>(mac >> 40),
                              static_cast<uint8_t>(mac >> 48), static_cast<uint8_t>(mac >> 56),
                              static_cast<uint8_t>(mac),       static_cast<uint8_t>(mac >> 8)};
    const GEV_STATUS status = GevEngine().GEVInitWinsock(htonl(ip), htonl(mask), htonl(gateway), bytes, htonl(adapter));
    // Overwrites the status of an earlier attempt with the engine's own code, so one register
    // serves both kinds of failure.
    m_RegisterMap.SetValue(kRegForceIpStatus, status);
}

} // namespace GenTL
