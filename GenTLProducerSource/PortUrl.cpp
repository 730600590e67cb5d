/*
 * Hands a module's URL to the caller without its final ';', either as an info value or by a direct
 * copy, depending on the refusal style chosen.
 */
#include "PortUrl.h"

#include "GenTLException.h"
#include "InfoCopy.h"

#include <cstring>

namespace GenTL {

void CopyPortUrl(const std::string& url, char* sURL, size_t* piSize, PortUrlRefusal refusal, const char* requiredWord)
{
    const std::string visible = url.empty() || url.back() != ';' ? url : url.substr(0, url.size() - 1);
    // "Local:A;0;4;" has 11 visible characters, so 13 bytes are required.
    const size_t required = visible.size() + 2;
    if (refusal == PortUrlRefusal::InfoCopy) {
        // The text and two zero bytes, as one info value.
        std::string value = visible;
        value.push_back('\0');
        // Reading required bytes is within bounds: the pushed zero is followed by the string's own
        // terminator.
        SetInfoData(sURL, piSize, nullptr, INFO_DATATYPE_STRING, value.c_str(), required);
        return;
    }
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified iSize is invalid: iSize = 0x%p.", (void*)piSize));
    // The size query comes before the length check, so the incoming *piSize is ignored here.
    if (!sURL) {
        *piSize = required;
        return;
    }
    if (*piSize < required)
        throw invalid_parameter_exception(FormatString("Invalid Buffer Size; %s = %d, Prepared = %d.", requiredWord,
                                                       static_cast<int>(required), static_cast<int>(*piSize)));
    std::memset(sURL, 0, required);
    std::memcpy(sURL, visible.data(), visible.size());
    *piSize = required;
}

} // namespace GenTL
