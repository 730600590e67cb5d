/*
 * Builds one interface entry's ID, display name and info answers from a prefix and a name fixed at
 * construction. GetInfo turns a query command into text that SetInfoString writes out, and Matches
 * uses ToUpper to compare without regard to ASCII case.
 */
#include "InterfaceInfo.h"

#include "GenTLException.h"
#include "InfoCopy.h"
#include "ProducerText.h"

namespace GenTL {

std::string ToUpper(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

CInterfaceInfo::CInterfaceInfo(const std::string& prefix, const std::string& name)
    : m_prefix(ToUpper(prefix)), m_name(name), m_displayName(name + " Interface")
{
}

// The TL type is not taken from the source entry but read from GetTLType, because the main
// constructor leaves it empty.
CInterfaceInfo::CInterfaceInfo(const CInterfaceInfo& other)
    : m_prefix(other.GetPrefix()), m_name(other.GetName()), m_displayName(other.GetDisplayName()),
      m_tlType(GenTL::GetTLType())
{
}

std::string CInterfaceInfo::GetID() const
{
    return m_prefix + m_name + " Interface";
}

// A substring test, so the full ID "GEV_ETH0 Interface" finds the name "eth0"; a null request
// matches nothing.
bool CInterfaceInfo::Matches(const char* request) const
{
    if (!request)
        return false;
    return ToUpper(request).find(ToUpper(m_name)) != std::string::npos;
}

void CInterfaceInfo::GetInfo(INTERFACE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) const
{
    switch (iInfoCmd) {
    case INTERFACE_INFO_ID:
        SetInfoString(pBuffer, piSize, piType, GetID());
        break;
    case INTERFACE_INFO_DISPLAYNAME:
        SetInfoString(pBuffer, piSize, piType, m_displayName);
        break;
    case INTERFACE_INFO_TLTYPE:
        SetInfoString(pBuffer, piSize, piType, GenTL::GetTLType());
        break;
    default:
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iInfoCmd)));
    }
}

} // namespace GenTL
