#pragma once

// The camera configuration file read when a 2D camera is opened with a path: one "name = value" a line, applied
// to the local device (Card) node map. A line whose first character is ';' is a comment; spaces are removed; text
// from the first ';' on is dropped; a line that then splits at '=' into exactly two non-empty parts sets a value
// (empty parts between '=' signs are dropped, so "a==b" sets a). Other lines are ignored.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace qelsdk {

struct ConfigEntry {
    std::string key;
    std::string value;
};

// The entry a line sets, if any. A line end of a Windows text (CR) is not part of the value.
std::optional<ConfigEntry> ParseConfigLine(std::string line);
std::vector<ConfigEntry> ReadCameraConfig(std::istream& in);

// The value texts as the nodes take them. Integers and floats as the standard conversions read them (leading
// digits; a text without digits, or out of range, is refused); a Boolean is true exactly for "True".
std::optional<int32_t> ConfigInt(const std::string& text);
std::optional<float> ConfigFloat(const std::string& text);
bool ConfigBool(const std::string& text);

} // namespace qelsdk
