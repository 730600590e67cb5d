#pragma once

#include <cstddef>
#include <string>

namespace GenApi::detail {

// The description inside a zip archive: its first member named *.xml (or its only member). Refuses
// members larger than the limit, so a hostile archive cannot exhaust memory.
std::string extractDescription(const void* data, size_t size);

constexpr size_t kMaxDescriptionSize = 64u * 1024u * 1024u;

} // namespace GenApi::detail
