#pragma once

#include <string>

namespace VYKGENICAM {

// The folder of the consumer library itself (with a trailing '/'), as the loader found it: a library reached
// through a symbolic link takes the link's folder, so producers are looked for beside the link.
std::string ModuleFolder();

// The Camera Link protocol device-identifier template naming the suite's GenCP protocol driver.
std::string GetProtocolTemplate();

} // namespace VYKGENICAM
