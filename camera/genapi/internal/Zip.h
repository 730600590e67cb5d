#pragma once

#include "internal/XmlModel.h"

#include <cstddef>
#include <string>

namespace GenApi::detail {

// The description inside a zip archive: its first member named *.xml (or its only member). Refuses archives
// and members larger than a description may be (zipped or not), naming the device and the bound, so that a
// hostile archive cannot exhaust memory: the member's stated size is not believed, at most one byte more than
// the bound is inflated.
std::string extractDescription(const void* data, size_t size, const std::string& device = "Device");

constexpr size_t kMaxDescriptionSize = kMaxDescriptionBytes;
// An archive holding a description has a member or two; one with a large directory is no description.
constexpr long long kMaxZipMembers = 1024;

} // namespace GenApi::detail
