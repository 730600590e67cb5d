/*
 * Implements the top module of the producer: it lists interfaces, opens and tracks their modules,
 * and shows its own state through a register map that serves as its port. Create comes first, then
 * Open, which builds the registers. UpdateInterfaceList refreshes the list, and OpenInterface
 * turns a listed entry into a module that stays in the open list until RemoveInterface takes it
 * out. One mutex guards both lists; it is recursive because OpenInterface may run an update, and
 * through it the selector callback, while already holding it.
 */
#include "TL.h"

#include "GenTLException.h"
#include "InfoCopy.h"
#include "Interface.h"
#include "ModuleDescriptions.h"
#include "PortInfo.h"
#include "ProducerText.h"

#include <qelplatform/ModulePath.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace GenTL {

namespace {

// Byte addresses in the register map. Spans must not run into each other, because a later
// definition replaces the registers it covers: the vendor name takes 64 bytes from 0x48 and ends
// at 0x88, where the model name starts.
enum : uint64_t {
    kRegInterfaceCount = 0x04,
    kRegInterfaceSelector = 0x08,
    kRegTLType = 0x0C,
    kRegInterfaceUpdateList = 0x44,
    kRegVendorName = 0x48,
    kRegModelName = 0x88,
    kRegVersion = 0xC8,
    kRegGenTLVersionMinor = 0xD8,
    kRegGenTLVersionMajor = 0xDC,
    kRegTLID = 0x100,
    kRegTLPath = 0x200,
    kRegDisplayName = 0x600,
    kRegTLTypeText = 0x700,
    kRegInterfaceID = 0x740,
    kRegUnnamed840 = 0x840,
};

constexpr char kPathSeparator = '/';

} // namespace

std::shared_ptr<CTL> CTL::Create()
{
    // OpenInterface calls shared_from_this, which needs the object to be owned by a shared_ptr
    // from the start.
    return std::shared_ptr<CTL>(new CTL());
}

CTL::CTL() : m_errorEvent(std::make_unique<CEventError>())
{
}

CTL::~CTL()
{
    m_errorEvent->Close();
    // The modules move to a local list so that Close runs without the mutex held. A
    // RemoveInterface call made during Close finds no entry and simply returns.
    std::list<std::shared_ptr<CInterface>> interfaces;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_interfaceList.clear();
        interfaces.swap(m_openInterfaces);
    }
    for (const auto& iface : interfaces)
        iface->Close();
}

std::string CTL::ModulePath()
{
    // Passes the address of a function in this library, so that the lookup concerns the file
    // holding this code.
    return qelplatform::modulePath(reinterpret_cast<const void*>(&CTL::ModulePath));
}

std::string CTL::ModuleFileName(const std::string& path)
{
    // "/a/b.cti" gives "b.cti". A path without a separator, or ending in one, gives empty text.
    const size_t slash = path.rfind(kPathSeparator);
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

uint64_t CTL::GetModuleVersion() const
{
    return GetProducerVersion();
}

std::string CTL::FormatVersion(uint64_t version)
{
    return GenTL::FormatVersion(version);
}

void CTL::InitRegisters()
{
    CRegisterMap& map = m_registerMap;
    map.AddRegister(kRegInterfaceCount, REGISTER_ACCESS_RO, 0);
    // The object itself is the callback context, which is how the static OnInterfaceSelectorWrite
    // gets back to this module on a port write.
    map.AddRegister(kRegInterfaceSelector, REGISTER_ACCESS_RW, 0, 0, &CTL::OnInterfaceSelectorWrite, this,
                    &CTL::OnInterfaceSelectorRead);
    map.AddRegister(kRegTLType, REGISTER_ACCESS_RO, 2);
    map.AddRegister(kRegInterfaceUpdateList, REGISTER_ACCESS_RW, 0);
    map.AddStringRegister(kRegVendorName, REGISTER_ACCESS_RO, GetVendorName().c_str(), 64);
    map.AddStringRegister(kRegModelName, REGISTER_ACCESS_RO, GetModelName().c_str(), 64);
    map.AddStringRegister(kRegVersion, REGISTER_ACCESS_RO, FormatVersion(GetModuleVersion()).c_str(), 16);
    map.AddStringRegister(kRegTLTypeText, REGISTER_ACCESS_RO, GetTLType().c_str(), 64);
    map.AddStringRegister(kRegDisplayName, REGISTER_ACCESS_RO, GetDisplayName().c_str(), 256);
    map.AddRegister(kRegGenTLVersionMinor, REGISTER_ACCESS_RO, GENTL_GENTL_VERSION_MINOR);
    map.AddRegister(kRegGenTLVersionMajor, REGISTER_ACCESS_RO, GENTL_GENTL_VERSION_MAJOR);
    const std::string path = ModulePath();
    map.AddStringRegister(kRegTLPath, REGISTER_ACCESS_RO, path.c_str(), 1024);
    // ModuleFileName would return empty text for such a path, so opening fails here and no empty
    // ID is published.
    if (path.find(kPathSeparator) == std::string::npos)
        throw std::runtime_error("Invalid module name.");
    map.AddStringRegister(kRegTLID, REGISTER_ACCESS_RO, ModuleFileName(path).c_str(), 256);
    map.AddStringRegister(kRegDisplayName, REGISTER_ACCESS_RO, GetDisplayName().c_str(), 64);
    map.AddStringRegister(kRegTLTypeText, REGISTER_ACCESS_RO, GetTLType().c_str(), 64);
    map.AddStringRegister(kRegInterfaceID, REGISTER_ACCESS_RO, "", 256);
    map.AddStringRegister(kRegUnnamed840, REGISTER_ACCESS_RO, "", 256);
    // Runs the write callback, which fills the interface ID text through SetString. That string
    // register must therefore be defined before this line, or the call throws.
    map.WriteRegister(kRegInterfaceSelector, 0);
    // The result is kept because FormatUrl needs it for each URL it builds.
    m_xmlLength = AddModuleDescription(map, kSystemDescription);
}

bool CTL::Open(TL_HANDLE* phSystem)
{
    InitRegisters();
    // A null phSystem skips only the handle; the registers are built either way. The handle holds
    // the ICommonBase address, so code that turns it back into an object must start from that
    // base.
    if (phSystem)
        *phSystem = static_cast<ICommonBase*>(this);
    return true;
}

void CTL::OnInterfaceSelectorWrite(uint64_t address, uint32_t* value, void* context)
{
    auto* self = static_cast<CTL*>(context);
    if (address != kRegInterfaceSelector)
        return;
    // Stays empty when the selection is out of range, and SetString then zero-fills the ID
    // register. With one listed interface, selector value 1 already does this.
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> lock(self->m_mutex);
        // A selection past the end of the list names no interface.
        if (*value < self->m_interfaceList.size())
            name = self->m_interfaceList[*value]->GetName();
    }
    self->m_registerMap.SetString(kRegInterfaceID, name);
}

// Leaves the value alone, so a read returns the selection last stored.
void CTL::OnInterfaceSelectorRead(uint64_t, uint32_t*, void*)
{
}

uint32_t CTL::GetNumInterfaces()
{
    uint32_t count;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        count = static_cast<uint32_t>(m_interfaceList.size());
    }
    // Before Open the register is absent and SetValue would throw. GetAccess returns 0 in that
    // case, and the count is still returned to the caller.
    if (m_registerMap.GetAccess(kRegInterfaceCount) != 0)
        m_registerMap.SetValue(kRegInterfaceCount, count);
    return count;
}

void CTL::GetInterfaceID(uint32_t index, std::string& id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (index >= m_interfaceList.size())
        throw invalid_index_exception(FormatString("Requested iIndex (%d) is invalid.", static_cast<int>(index)));
    // Copied while the lock is held. An index is good only until the next update, which may
    // reorder or drop entries.
    id = m_interfaceList[index]->GetID();
}

// Rebuilds the list from the candidates: entries with a known ID keep their old object, new ones
// go to the end, and the rest are dropped. On the first call the old list is empty, so the one
// candidate is unmatched and *changed becomes 1.
void CTL::UpdateInterfaceList(bool8_t* changed, uint64_t)
{
    uint32_t count;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        std::vector<std::shared_ptr<CInterfaceInfo>> candidates{std::make_shared<CInterfaceInfo>("", "GigE")};
        std::vector<std::shared_ptr<CInterfaceInfo>> old;
        old.swap(m_interfaceList);
        std::vector<std::shared_ptr<CInterfaceInfo>> unmatched;
        for (auto& candidate : candidates) {
            auto same = std::find_if(old.begin(), old.end(), [&](const std::shared_ptr<CInterfaceInfo>& o) {
                return o->GetID() == candidate->GetID();
            });
            if (same == old.end()) {
                unmatched.push_back(candidate);
                continue;
            }
            // Keeps the old object and lets the candidate go, so shared pointers handed out
            // earlier still refer to the listed entry.
            m_interfaceList.push_back(*same);
            // Taking each match out leaves only vanished interfaces in old, which the change test
            // below relies on.
            old.erase(same);
        }
        const bool isChanged = !unmatched.empty() || !old.empty();
        m_interfaceList.insert(m_interfaceList.end(), unmatched.begin(), unmatched.end());
        if (changed)
            *changed = isChanged ? 1 : 0;
        count = static_cast<uint32_t>(m_interfaceList.size());
        // Tells OpenInterface that it need not run an update of its own.
        m_listUpdated = true;
    }
    // The registers exist once the module is open.
    if (m_registerMap.GetAccess(kRegInterfaceSelector) != 0) {
        // SetValue is used because the count is read-only on the port path. The selector goes
        // through WriteRegister instead, so that its callback renews the ID text for entry 0 of
        // the new list.
        m_registerMap.SetValue(kRegInterfaceCount, count);
        m_registerMap.WriteRegister(kRegInterfaceSelector, 0);
    }
}

// The answers come from fixed texts, constants and the module path, not from the register map, so
// these queries do not depend on Open.
void CTL::GetInfo(TL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    switch (iInfoCmd) {
    case TL_INFO_VENDOR:
        SetInfoString(pBuffer, piSize, piType, GetVendorName());
        break;
    case TL_INFO_MODEL:
        SetInfoString(pBuffer, piSize, piType, GetModelName());
        break;
    case TL_INFO_VERSION:
        SetInfoString(pBuffer, piSize, piType, FormatVersion(GetProducerVersion()));
        break;
    case TL_INFO_TLTYPE:
        SetInfoString(pBuffer, piSize, piType, GetTLType());
        break;
    case TL_INFO_NAME: {
        const std::string path = ModulePath();
        if (path.find(kPathSeparator) == std::string::npos)
            throw std::runtime_error("Invalid Module Name");
        SetInfoString(pBuffer, piSize, piType, ModuleFileName(path));
        break;
    }
    case TL_INFO_PATHNAME:
        SetInfoString(pBuffer, piSize, piType, ModulePath());
        break;
    case TL_INFO_DISPLAYNAME:
        SetInfoString(pBuffer, piSize, piType, "T4R GEV TL Interface Debug");
        break;
    case TL_INFO_CHAR_ENCODING:
        SetInfoInt32(pBuffer, piSize, piType, TL_CHAR_ENCODING_ASCII);
        break;
    case TL_INFO_GENTL_VER_MAJOR:
        SetInfoValue(pBuffer, piSize, piType, INFO_DATATYPE_UINT32, GENTL_GENTL_VERSION_MAJOR);
        break;
    case TL_INFO_GENTL_VER_MINOR:
        SetInfoValue(pBuffer, piSize, piType, INFO_DATATYPE_UINT32, GENTL_GENTL_VERSION_MINOR);
        break;
    default:
        throw implementation_exception(
            FormatString("Requested iInfoCmd is not implemented; iInfoCmd = %d.", static_cast<int>(iInfoCmd)));
    }
}

void CTL::RemoveInterface(CInterface* iface)
{
    // Takes over the list's reference. If it is the last one, the interface is destroyed at the
    // end of the method, when the mutex is no longer held.
    std::shared_ptr<CInterface> removed;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // The pointer is only compared, never dereferenced, so an unknown interface is harmlessly
        // ignored.
        auto it = std::find_if(m_openInterfaces.begin(), m_openInterfaces.end(),
                               [&](const std::shared_ptr<CInterface>& open) { return open.get() == iface; });
        if (it == m_openInterfaces.end())
            return;
        removed = std::move(*it);
        m_openInterfaces.erase(it);
    }
    // Wakes OpenInterface calls that wait for a closing module to leave the list.
    m_interfaceRemoved.notify_all();
}

std::shared_ptr<CInterface> CTL::OpenInterface(const char* id)
{
    // The wait below gives up one level of the recursive mutex. A caller must not hold the mutex
    // already, or RemoveInterface on another thread could not get in and the wait would not end.
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    // Lets a consumer open an interface without having updated the list first.
    if (!m_listUpdated)
        UpdateInterfaceList(nullptr, 200);
    const std::string requested = id ? id : "";
    // Any request that names an open interface gets that module, the ID included: a consumer that opens the
    // interface again and again must not pile up modules the registry never sees. A module being closed is never
    // handed out (its handle dies with the close); the open waits until the close has taken it from the list.
    for (;;) {
        auto open = std::find_if(
            m_openInterfaces.begin(), m_openInterfaces.end(),
            [&](const std::shared_ptr<CInterface>& iface) { return iface->GetInterfaceInfo()->Matches(id); });
        if (open == m_openInterfaces.end())
            break;
        if (!(*open)->IsClosed())
            return *open;
        // Kept as a bare address for comparison only, since the module may be destroyed while the
        // wait has released the mutex.
        const CInterface* const closing = open->get();
        // Afterwards the loop searches again from the start, because another thread may have
        // opened the same interface in the meantime.
        m_interfaceRemoved.wait(lock, [&] {
            return std::none_of(m_openInterfaces.begin(), m_openInterfaces.end(),
                                [&](const std::shared_ptr<CInterface>& iface) { return iface.get() == closing; });
        });
    }
    auto entry = std::find_if(m_interfaceList.begin(), m_interfaceList.end(),
                              [&](const std::shared_ptr<CInterfaceInfo>& info) { return info->Matches(id); });
    if (entry == m_interfaceList.end())
        throw invalid_id_exception(FormatString("Requested interface name '%s' is invalid.", requested.c_str()));
    // The module gets its own copy of the listed info, so later list updates do not replace what
    // it was opened with.
    auto iface = CInterface::Create(std::make_shared<CInterfaceInfo>(**entry), shared_from_this());
    // Added under the same lock as the search, so a second open of this interface finds the module
    // and does not create another.
    m_openInterfaces.push_back(iface);
    return iface;
}

void CTL::GetInterfaceInfo(const char* id, INTERFACE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                           size_t* piSize)
{
    std::shared_ptr<CInterfaceInfo> info;
    const std::string requested = id ? id : "";
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Open modules come first, so an open interface answers from its own copy of the info. The
        // ID must be equal here, while OpenInterface leaves the comparison to Matches.
        for (const auto& open : m_openInterfaces) {
            if (open->GetInterfaceInfo()->GetID() == requested) {
                info = open->GetInterfaceInfo();
                break;
            }
        }
        if (!info) {
            for (const auto& entry : m_interfaceList) {
                if (entry->GetID() == requested) {
                    info = entry;
                    break;
                }
            }
        }
    }
    if (!info)
        throw invalid_id_exception(FormatString("Requested strIfaceID '%s' is invalid.", requested.c_str()));
    // Runs without the mutex; the shared pointer keeps the info alive even if an update drops it
    // from the list.
    info->GetInfo(iInfoCmd, piType, pBuffer, piSize);
}

std::vector<std::shared_ptr<CInterface>> CTL::GetOpenInterfaces()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The caller gets a snapshot of shared pointers that it can walk without the mutex. The
    // modules stay alive that long, though they may be closed meanwhile.
    return {m_openInterfaces.begin(), m_openInterfaces.end()};
}

// ---- port ----------------------------------------------------------------------------------------------------

int64_t CTL::ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize)
{
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified iSize is invalid: iSize = 0x%p.", (void*)piSize));
    // Read moves the whole span or throws, so on return *piSize is already the number of bytes
    // moved.
    m_registerMap.Read(iAddress, pBuffer, *piSize);
    return static_cast<int64_t>(*piSize);
}

int64_t CTL::WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize)
{
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified iSize is invalid: iSize = 0x%p.", (void*)piSize));
    m_registerMap.Write(iAddress, pBuffer, *piSize);
    return static_cast<int64_t>(*piSize);
}

uint32_t CTL::ReadRegister(uint64_t iAddress, uint32_t* piValue)
{
    // If this throws, the caller's value is left untouched.
    const uint32_t value = m_registerMap.ReadRegister(iAddress);
    if (piValue)
        *piValue = value;
    return value;
}

void CTL::WriteRegister(uint64_t iAddress, uint32_t iValue)
{
    m_registerMap.WriteRegister(iAddress, iValue);
}

std::string CTL::FormatUrl() const
{
    // InitRegisters sets m_xmlLength, so Open has to come before any URL query.
    return FormatLocalUrl(kSystemDescription, m_xmlLength);
}

void CTL::GetPortURL(char* sURL, size_t* piSize)
{
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Invalid Buffer Size"));
    const std::string url = FormatUrl();
    // A URL of 50 characters, final ';' included, needs 51 bytes: 49 characters and two zeros.
    const size_t required = url.size() + 1;
    if (!sURL) {
        *piSize = required;
        return;
    }
    // The needed size is reported even though the call fails, so the caller can retry with a
    // larger buffer.
    if (*piSize < required) {
        *piSize = required;
        throw invalid_parameter_exception(FormatString("Invalid Buffer Size"));
    }
    // The text without its final ';', which becomes a zero: the caller reads the URL and two zero bytes.
    std::memcpy(sURL, url.c_str(), url.size() + 1);
    sURL[url.size() - 1] = '\0';
    *piSize = required;
}

void CTL::GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    // A false result means the command got no answer, and the caller sees that as an invalid
    // parameter.
    if (!AnswerPortInfo(PortIdentity{"0", "TLSystem", "TLPort", {}}, iInfoCmd, piType, pBuffer, piSize))
        throw invalid_parameter_exception(FormatString("Invalid parameter"));
}

void CTL::GetNumPortURLs(uint32_t* piNumURLs)
{
    if (!piNumURLs)
        throw invalid_parameter_exception(FormatString("Invalid parameter"));
    *piNumURLs = 1;
}

void CTL::GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                         size_t* piSize)
{
    // Index 0 is the only valid one, in step with the count of 1 from GetNumPortURLs.
    if (iURLIndex != 0)
        throw invalid_index_exception(FormatString("Specified iURLIndex is invalid: iURLIndex = 0x%p.",
                                                   (void*)static_cast<uintptr_t>(iURLIndex)));
    if (iInfoCmd == URL_INFO_URL) {
        const std::string url = FormatUrl();
        // Drops the final ';' as GetPortURL does, here by cutting the text before it is copied
        // out.
        SetInfoString(pBuffer, piSize, piType, url.substr(0, url.size() - 1));
    } else if (!AnswerUrlVersionInfo(kSystemDescription, iInfoCmd, piType, pBuffer, piSize)) {
        throw invalid_parameter_exception(FormatString("Invalid parameter"));
    }
}

void CTL::RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE*)
{
    throw implementation_exception(
        FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
}

void CTL::UnregisterEvent(EVENT_TYPE iEventID)
{
    // The error event is the only one unregistered here; other types are refused before it is
    // touched.
    if (iEventID != EVENT_ERROR)
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
    m_errorEvent->Unregister();
}

} // namespace GenTL
