/*
 * Turns configuration text into key and value pairs, and value texts into numbers or Booleans.
 * ReadCameraConfig passes each line to ParseConfigLine and keeps the entries in file order,
 * repeated keys included. The Config functions convert a value later, when its type is known.
 */
#include "CameraConfigFile.h"

#include <algorithm>
#include <stdexcept>

namespace qelsdk {

namespace {

// The non-empty pieces of a text between separators.
std::vector<std::string> Pieces(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == separator) {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            // A moved-from string has an unspecified content, so it is emptied before the next
            // piece is collected.
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}

} // namespace

std::optional<ConfigEntry> ParseConfigLine(std::string line)
{
    // Removed before the tests below, so that a line holding only CR counts as empty and "True" at
    // a line end still equals "True" in ConfigBool.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty() || line[0] == ';')
        return std::nullopt;
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    const std::vector<std::string> statements = Pieces(line, ';');
    if (statements.empty())
        return std::nullopt;
    // "Gain = 2.5 ; note" has become "Gain=2.5" by now and yields Gain and 2.5; "Gain=" has one
    // part and is ignored.
    std::vector<std::string> parts = Pieces(statements.front(), '=');
    if (parts.size() != 2)
        return std::nullopt;
    return ConfigEntry{std::move(parts[0]), std::move(parts[1])};
}

std::vector<ConfigEntry> ReadCameraConfig(std::istream& in)
{
    std::vector<ConfigEntry> entries;
    std::string line;
    while (std::getline(in, line))
        if (auto entry = ParseConfigLine(line))
            entries.push_back(std::move(*entry));
    return entries;
}

std::optional<int32_t> ConfigInt(const std::string& text)
{
    try {
        // Stops at the first character that is not a digit, so "12ms" gives 12 and "1.9" gives 1.
        return std::stoi(text);
    } catch (const std::logic_error&) { // invalid_argument, out_of_range
        return std::nullopt;
    }
}

std::optional<float> ConfigFloat(const std::string& text)
{
    try {
        return std::stof(text);
    } catch (const std::logic_error&) {
        return std::nullopt;
    }
}

bool ConfigBool(const std::string& text)
{
    // The comparison is case-sensitive: "true" and "1" both give false.
    return text == "True";
}

} // namespace qelsdk
