/*
 * Moves the register bytes of one storage class of features between device memory and a
 * FeatureValues map, and checks the names and switch commands of projects.
 */
#include "ParameterSets.h"

#include <cctype>

namespace vykreadersim {

FeatureValues captureValues(const DeviceMemory& memory, ParameterStorage storage)
{
    FeatureValues out;
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        const FeatureDef& f = kFeatures[n];
        if (f.storage != storage)
            continue;
        std::vector<uint8_t> bytes(f.length);
        memory.readRaw(f.address, bytes.data(), f.length);
        out.emplace(&f, std::move(bytes));
    }
    return out;
}

void restoreValues(DeviceMemory& memory, const FeatureValues& values)
{
    for (const auto& [f, bytes] : values)
        memory.writeRaw(f->address, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool validProjectName(const std::string& name)
{
    if (name.empty() || name.size() > 48)
        return false;
    // Read as unsigned, so the bytes of UTF-8 letters (0x80 and up) are not taken for control
    // characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos)
            return false;
    }
    return true;
}

// out changes only when the text is accepted; an empty text is accepted in both forms.
bool normaliseProjectCommand(const std::string& text, bool hex, std::string& out)
{
    if (!hex) {
        if (text.size() > 16)
            return false;
        for (unsigned char c : text) {
            if (!std::isalnum(c))
                return false;
        }
        out = text;
        return true;
    }
    if (text.size() > 32)
        return false;
    for (unsigned char c : text) {
        if (!std::isxdigit(c))
            return false;
    }
    out = text;
    // An odd count is at most 31 here, so the padding never exceeds 32; a single "7" becomes "07".
    if (out.size() % 2 == 1)
        out.insert(out.size() - 1, 1, '0');
    return out.size() <= 32;
}

} // namespace vykreadersim
