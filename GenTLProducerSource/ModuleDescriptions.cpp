/*
 * Holds the constants that tie each module's embedded XML to a register block address and version
 * numbers, and turns them into register map content and URLs. AddModuleDescription loads the
 * padded text and places it in the map; the length it returns is what FormatLocalUrl needs, so
 * that the URL describes the same block.
 */
#include "ModuleDescriptions.h"

#include "GenTLException.h"
#include "RegisterMap.h"

#include "GenTLDescriptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace GenTL {

// After the block address come three schema numbers, then three file numbers: the device entry
// reads schema 1.1.0, file 1.0.5.
const ModuleDescription kSystemDescription{"TLREGS", 115, "TRTL.xml", 0x940, 1, 0, 1, 1, 0, 2};
const ModuleDescription kInterfaceDescription{"INTERFACEREGS", 116, "TRTLI.xml", 0x700, 1, 1, 0, 1, 1, 0};
const ModuleDescription kDeviceDescription{"DEVTLREGS", 118, "TRDEVTL.xml", 0x500, 1, 1, 0, 1, 0, 5};
const ModuleDescription kDataStreamDescription{"DSREGS", 121, "TRDS.xml", 0x300, 1, 0, 1, 1, 0, 8};
const ModuleDescription kBufferDescription{"BUFFREGS", 120, "TRGEVTLBuf.xml", 0x100, 1, 0, 1, 1, 0, 3};

namespace {

const ModuleDescription* FindDescription(uint32_t resourceNumber, const char* typeName)
{
    // Loading goes through this list even when the caller holds the description, so a new constant
    // must be added here too.
    static const ModuleDescription* const kAll[] = {&kSystemDescription, &kInterfaceDescription, &kDeviceDescription,
                                                    &kDataStreamDescription, &kBufferDescription};
    for (const ModuleDescription* description : kAll) {
        // Number and name must both match; a null name finds nothing.
        if (description->resourceNumber == resourceNumber && typeName &&
            std::strcmp(description->typeName, typeName) == 0)
            return description;
    }
    return nullptr;
}

} // namespace

std::string DescriptionText(const ModuleDescription& description)
{
    return std::string(gentl_descriptions::embeddedResource(description.fileName));
}

uint32_t LoadXmlResource(uint32_t resourceNumber, const char* typeName, std::vector<uint8_t>& block)
{
    const ModuleDescription* description = FindDescription(resourceNumber, typeName);
    const std::string_view text =
        description ? gentl_descriptions::embeddedResource(description->fileName) : std::string_view();
    // Catches an unknown resource as well as a known one whose embedded text is empty.
    if (text.empty())
        throw invalid_parameter_exception(FormatString("Unable to find Resource, Error %d", ENOENT));
    // 10 bytes of text give 8 + 4 = 12, and 12 bytes give 16, so the length stays a multiple of 4
    // with one to four zeros at the end.
    const size_t length = (text.size() & ~size_t(3)) + 4;
    block.assign(length, 0);
    std::memcpy(block.data(), text.data(), text.size());
    return static_cast<uint32_t>(length);
}

uint32_t AddModuleDescription(CRegisterMap& map, const ModuleDescription& description)
{
    std::vector<uint8_t> block;
    const uint32_t length = LoadXmlResource(description.resourceNumber, description.typeName, block);
    map.AddRegisterBlock(description.address, 1, block.data(), length);
    return length;
}

std::string FormatLocalUrl(const ModuleDescription& description, uint32_t length)
{
    char text[512];
    // Address 0x100 and length 0x20 print as "100" and "20", without a 0x prefix.
    std::snprintf(text, sizeof text, "Local:%s;%llx;%x;", description.fileName,
                  static_cast<unsigned long long>(description.address), length);
    return text;
}

} // namespace GenTL
