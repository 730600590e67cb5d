#pragma once

// The port information and URL information every module port answers alike. Each module passes what is its
// own (its port ID, module and port names) and keeps its own text for a command it does not know.

#include "ModuleDescriptions.h"

#include <gentl/GenTL.h>

#include <string>

namespace GenTL {

struct PortIdentity {
    std::string id;         // PORT_INFO_ID
    std::string module;     // PORT_INFO_MODULE, e.g. "TLSystem"
    std::string portName;   // PORT_INFO_PORTNAME, e.g. "TLPort"
    std::string version;    // PORT_INFO_VERSION; empty: the producer's file version
    bool bigEndian = false; // module ports are little-endian
};

// PORT_INFO_ID to PORT_INFO_PORTNAME (0 to 12); false for any other command, with nothing written.
bool AnswerPortInfo(const PortIdentity& port, PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                    size_t* piSize);
// URL_INFO_SCHEMA_VER_MAJOR to URL_INFO_FILE_VER_SUBMINOR from the description's versions, as INT32; false for
// any other command.
bool AnswerUrlVersionInfo(const ModuleDescription& description, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                          void* pBuffer, size_t* piSize);

} // namespace GenTL
