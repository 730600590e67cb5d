#pragma once

// The port operations of the modules that serve their port from a register map of their own (device, data
// stream, buffer): register access, and the "Local:" URL of the module's description with its information.

#include "ModuleDescriptions.h"

#include <gentl/GenTL.h>

#include <cstddef>
#include <string>

namespace GenTL {

class CRegisterMap;

// ReadPort and WritePort over the map. Block access moves whole registers; with byteExact, an access of 1 to 3
// bytes moves exactly those bytes of one register. The result is the size.
int64_t ReadLocalPort(CRegisterMap& map, uint64_t address, void* buffer, size_t* size, bool byteExact);
int64_t WriteLocalPort(CRegisterMap& map, uint64_t address, const void* buffer, size_t* size, bool byteExact);
// ReadRegister: the value, also stored through piValue when given.
uint32_t ReadLocalRegister(CRegisterMap& map, uint64_t address, uint32_t* piValue);
// GetNumPortURLs: one URL.
void AnswerOneUrl(uint32_t* piNumURLs);
// GetPortURLInfo of the module's one URL: the URL text and the description's versions.
void AnswerLocalUrlInfo(const ModuleDescription& description, uint32_t xmlSize, uint32_t iURLIndex,
                        URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);

// Handing out a "Local:" URL through GetPortURL: the text is formatted with a final ';', the caller receives it
// without that ';' and with a terminating zero, and the size counts both (two more than the text the caller
// sees). The ports differ only in how they refuse a missing size pointer and a short buffer.

enum class PortUrlRefusal {
    // The info-copy form: "Specified iDst is invalid: iDst = 0x%p." and buffer_too_small_exception.
    InfoCopy,
    // invalid_parameter_exception "Specified iSize is invalid: iSize = 0x%p." and "Invalid Buffer Size;
    // <required word> = %d, Prepared = %d." with the word given.
    InvalidParameter,
};

// `url` ends with its ';'. A null sURL only stores the size.
void CopyPortUrl(const std::string& url, char* sURL, size_t* piSize, PortUrlRefusal refusal,
                 const char* requiredWord = "Required");

} // namespace GenTL
