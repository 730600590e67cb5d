#pragma once

#include <cstdint>

// Address plan of the virtual reader's device memory, shared by the build-time description generator and the
// device. GigE Vision bootstrap registers sit at the bottom; the reader features live in their own window, the
// GenICam description (plain and zipped) in two read-only windows above it.
namespace vykreadersim::memmap {

constexpr uint32_t kBootstrapSize = 0x00010000;
// Feature registers; a few are pinned at fixed addresses below kFeatureAutoBase (the trigger command the
// producer watches at 0x10001028), the rest are laid out from kFeatureAutoBase in table order.
constexpr uint32_t kFeatureBase = 0x10000000;
// One 32-bit state register per rule of the feature table (0 or 1), below the automatic window.
constexpr uint32_t kRuleBase = 0x10008000;
constexpr uint32_t kFeatureAutoBase = 0x10010000;
constexpr uint32_t kFeatureSize = 0x00100000;
constexpr uint32_t kXmlBase = 0x20000000;
constexpr uint32_t kZipBase = 0x30000000;
constexpr uint32_t kDescriptionWindow = 0x01000000;

constexpr const char* kXmlFileName = "VykReader.xml";
constexpr const char* kZipFileName = "VykReader.zip";

} // namespace vykreadersim::memmap
