#pragma once

// Checks a module's live register map against its own description: every register node the description names
// (IntReg, MaskedIntReg, StringReg) must lie on registers the map holds, with the access the node declares.

#include "ModuleDescriptions.h"
#include "RegisterMap.h"

#include <string>
#include <vector>

namespace gentltest {

// One line per mismatch; empty when the map serves the whole description.
std::vector<std::string> CheckDescriptionAgainstMap(const GenTL::ModuleDescription& description,
                                                    const GenTL::CRegisterMap& map);

} // namespace gentltest
