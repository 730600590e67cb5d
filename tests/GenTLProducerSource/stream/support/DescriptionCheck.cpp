/*
 * Parses a module's XML description and looks up each register node in the live map, collecting
 * one text line per node that the map does not serve. Only the node kinds that carry an address of
 * their own in the description are looked at, and a description that fails to parse gives a single
 * problem and ends the check.
 */
#include "DescriptionCheck.h"

#include "RegisterMap.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

namespace gentltest {

std::vector<std::string> CheckDescriptionAgainstMap(const GenTL::ModuleDescription& description,
                                                    const GenTL::CRegisterMap& map)
{
    std::vector<std::string> problems;
    pugi::xml_document document;
    const std::string text = GenTL::DescriptionText(description);
    if (!document.load_buffer(text.data(), text.size())) {
        problems.push_back("description does not parse");
        return problems;
    }
    for (pugi::xml_node node : document.document_element().children()) {
        const std::string kind = node.name();
        if (kind != "IntReg" && kind != "MaskedIntReg" && kind != "StringReg")
            continue;
        const std::string name = node.attribute("Name").value();
        const uint64_t address = std::strtoull(node.child_value("Address"), nullptr, 0);
        const uint64_t length = std::strtoull(node.child_value("Length"), nullptr, 0);
        const std::string access = node.child_value("AccessMode");
        // Any access text other than RW or WO is treated as read-only.
        const uint32_t wanted = access == "RW"   ? GenTL::REGISTER_ACCESS_RW
                                : access == "WO" ? GenTL::REGISTER_ACCESS_WO
                                                 : GenTL::REGISTER_ACCESS_RO;
        // Walks the node in 4-byte registers: address 0x100 with length 8 checks 0x100 and 0x104.
        for (uint64_t at = address; at < address + length; at += 4) {
            const uint32_t held = map.GetAccess(at);
            // Extra rights in the map are accepted; only a missing one is a mismatch.
            if ((held & wanted) != wanted) {
                problems.push_back(name + " at " + std::to_string(at) + ": access " + std::to_string(held) +
                                   ", description " + access);
                // One line per node is enough, so a long string register does not repeat itself.
                break;
            }
        }
    }
    return problems;
}

} // namespace gentltest
