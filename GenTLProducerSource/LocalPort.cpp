/*
 * Serves register access and URL queries for a module out of the CRegisterMap and
 * ModuleDescription the caller passes in, keeping no state between calls. Reads and writes go
 * straight to the map once the size pointer is checked. URL text is built by FormatLocalUrl, and
 * both ways of handing it out drop its final ';'. Refused arguments leave as exceptions.
 */
#include "LocalPort.h"

#include "GenTLException.h"
#include "InfoCopy.h"
#include "PortInfo.h"
#include "RegisterMap.h"

#include <cstring>

namespace GenTL {

namespace {

void CheckSize(const size_t* size)
{
    // Both port functions dereference the pointer right after this check, so a null must be
    // stopped here.
    if (!size)
        throw invalid_parameter_exception(FormatString("Specified piSize is invalid: piSize = 0x%p.", (void*)size));
}

} // namespace

int64_t ReadLocalPort(CRegisterMap& map, uint64_t address, void* buffer, size_t* size, bool byteExact)
{
    CheckSize(size);
    if (byteExact)
        map.ReadBytes(address, buffer, *size);
    else
        map.Read(address, buffer, *size);
    return static_cast<int64_t>(*size);
}

int64_t WriteLocalPort(CRegisterMap& map, uint64_t address, const void* buffer, size_t* size, bool byteExact)
{
    CheckSize(size);
    if (byteExact)
        map.WriteBytes(address, buffer, *size);
    else
        map.Write(address, buffer, *size);
    return static_cast<int64_t>(*size);
}

uint32_t ReadLocalRegister(CRegisterMap& map, uint64_t address, uint32_t* piValue)
{
    const uint32_t value = map.ReadRegister(address);
    // The register is read before this test, so a null piValue still causes the read and returns
    // the value.
    if (piValue)
        *piValue = value;
    return value;
}

void AnswerOneUrl(uint32_t* piNumURLs)
{
    if (!piNumURLs)
        throw invalid_parameter_exception(
            FormatString("Specified piNumURLs is invalid: piNumURLs = 0x%p.", (void*)piNumURLs));
    *piNumURLs = 1;
}

void AnswerLocalUrlInfo(const ModuleDescription& description, uint32_t xmlSize, uint32_t iURLIndex,
                        URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    // The index is tested before the command, so any index but 0 is refused whatever is asked.
    if (iURLIndex != 0)
        throw invalid_parameter_exception(FormatString("Specified iURLIndex is invalid: iURLIndex = 0x%p.",
                                                       (void*)static_cast<uintptr_t>(iURLIndex)));
    if (iInfoCmd == URL_INFO_URL) {
        const std::string url = FormatLocalUrl(description, xmlSize);
        // Cutting the last character unchecked relies on FormatLocalUrl ending in ';':
        // "Local:TRDS.xml;300;c84;" becomes "Local:TRDS.xml;300;c84".
        SetInfoString(pBuffer, piSize, piType, url.substr(0, url.size() - 1));
    } else if (!AnswerUrlVersionInfo(description, iInfoCmd, piType, pBuffer, piSize)) {
        throw invalid_parameter_exception(
            FormatString("Specified iCmd is invalid: iCmd = 0x%p.", (void*)static_cast<intptr_t>(iInfoCmd)));
    }
}

void CopyPortUrl(const std::string& url, char* sURL, size_t* piSize, PortUrlRefusal refusal, const char* requiredWord)
{
    const std::string visible = url.empty() || url.back() != ';' ? url : url.substr(0, url.size() - 1);
    // Those 22 visible characters give a required size of 24.
    const size_t required = visible.size() + 2;
    if (refusal == PortUrlRefusal::InfoCopy) {
        // The text and two zero bytes, as one info value.
        std::string value = visible;
        // The added zero and the terminator of c_str() make up the two bytes that required counts
        // beyond the text.
        value.push_back('\0');
        SetInfoData(sURL, piSize, nullptr, INFO_DATATYPE_STRING, value.c_str(), required);
        return;
    }
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified iSize is invalid: iSize = 0x%p.", (void*)piSize));
    if (!sURL) {
        *piSize = required;
        return;
    }
    // A short buffer is refused before anything is written, leaving sURL and *piSize as they were.
    if (*piSize < required)
        throw invalid_parameter_exception(FormatString("Invalid Buffer Size; %s = %d, Prepared = %d.", requiredWord,
                                                       static_cast<int>(required), static_cast<int>(*piSize)));
    // Clearing first supplies both closing zeros, as the copy below moves only the text.
    std::memset(sURL, 0, required);
    std::memcpy(sURL, visible.data(), visible.size());
    *piSize = required;
}

} // namespace GenTL
