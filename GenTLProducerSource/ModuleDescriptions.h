#pragma once

// The producer's own GenICam descriptions of its five module ports, embedded in the producer file at build
// time. A module copies its description into its register map when it is built and points its "Local:" URL at
// that block.

#include <cstdint>
#include <string>
#include <vector>

namespace GenTL {

class CRegisterMap;

struct ModuleDescription {
    const char* typeName;    // resource type name, e.g. "TLREGS"
    uint32_t resourceNumber; // e.g. 115
    const char* fileName;    // the file name the URL gives, e.g. "TRTL.xml"
    uint64_t address;        // block address in the module's register map
    // Versions the document declares (schema, then file), answered through URL_INFO.
    uint32_t schemaMajor, schemaMinor, schemaSubMinor;
    uint32_t fileMajor, fileMinor, fileSubMinor;
};

extern const ModuleDescription kSystemDescription;     // TLREGS
extern const ModuleDescription kInterfaceDescription;  // INTERFACEREGS
extern const ModuleDescription kDeviceDescription;     // DEVTLREGS
extern const ModuleDescription kDataStreamDescription; // DSREGS
extern const ModuleDescription kBufferDescription;     // BUFFREGS

// Copies the embedded description of that resource number and type name into `block`, zero-filled to the text
// size with its two low bits cleared plus 4 (so at least one zero byte follows the text); returns that length.
// An unknown resource throws invalid_parameter_exception "Unable to find Resource, Error %d".
uint32_t LoadXmlResource(uint32_t resourceNumber, const char* typeName, std::vector<uint8_t>& block);

// Loads the module's description and adds it read-only at its block address; returns the block length.
uint32_t AddModuleDescription(CRegisterMap& map, const ModuleDescription& description);

// The URL text "Local:<file name>;<address>;<length>;" (hexadecimal, lower case, with the final ';').
std::string FormatLocalUrl(const ModuleDescription& description, uint32_t length);

// The description text itself (without padding); empty for an unknown resource.
std::string DescriptionText(const ModuleDescription& description);

} // namespace GenTL
