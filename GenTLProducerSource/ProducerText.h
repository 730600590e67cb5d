#pragma once

// Identity texts of the producer, shared by the info queries, the port information and the register maps.

#include <cstdint>
#include <string>

namespace GenTL {

std::string GetVendorName();
std::string GetModelName();   // "GEVTLT4R"
std::string GetTLType();      // "GEV"
std::string GetDisplayName(); // "T4R GEV TL Interface"

// The producer file's version as one 64-bit value (four 16-bit parts, most significant first).
uint64_t GetProducerVersion();
// Four dot-separated decimal numbers: bits 63-48, 47-32, 31-16, 15-0.
std::string FormatVersion(uint64_t version);

} // namespace GenTL
