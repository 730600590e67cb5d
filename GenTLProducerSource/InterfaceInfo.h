#pragma once

// One entry of the system module's interface list. The interface module keeps a copy of its entry, which
// answers IFGetInfo.

#include <gentl/GenTL.h>

#include <string>

namespace GenTL {

class CInterfaceInfo {
public:
    // The prefix is upper-cased; the display name is the name followed by " Interface".
    CInterfaceInfo(const std::string& prefix, const std::string& name);
    // The copy an interface module holds carries the TL type "GEV".
    CInterfaceInfo(const CInterfaceInfo& other);
    CInterfaceInfo& operator=(const CInterfaceInfo&) = delete;
    virtual ~CInterfaceInfo() = default;

    void GetInfo(INTERFACE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) const;
    // prefix + name + " Interface"
    std::string GetID() const;
    // Whether the request, upper-cased, contains the name, upper-cased.
    bool Matches(const char* request) const;
    std::string GetDisplayName() const { return m_displayName; }
    std::string GetName() const { return m_name; }
    std::string GetPrefix() const { return m_prefix; }
    std::string GetTLType() const { return m_tlType; }

private:
    std::string m_prefix;
    std::string m_name;
    std::string m_displayName;
    std::string m_tlType;
};

// A copy with the letters a to z upper-cased.
std::string ToUpper(const std::string& text);

} // namespace GenTL
