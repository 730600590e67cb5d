#pragma once

// Text forms of node values, shared by ToString and FromString of the typed nodes.

#include <genapi/Types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace GenApi::detail {

std::string formatInteger(int64_t value, ERepresentation representation);
// Decimal, "0x" hexadecimal, dotted IPv4 or colon-separated MAC text; nullopt for anything else.
std::optional<int64_t> parseInteger(const std::string& text);
std::string formatFloat(double value, EDisplayNotation notation, int64_t precision);
std::optional<double> parseFloat(const std::string& text);
std::optional<bool> parseBoolean(const std::string& text);
std::string formatBytes(const uint8_t* data, size_t size);
// Hexadecimal digits (optionally "0x"-prefixed), two per byte, at most maxBytes bytes.
std::optional<std::string> parseBytes(const std::string& text, size_t maxBytes);

} // namespace GenApi::detail
