/*
 * Answers information queries into a caller's buffer. CopyInfoData holds the rules and returns a
 * code; the Set functions run it and turn its failures into exceptions. Strings go through as
 * bytes with their terminating zero: "GigE Vision" has 11 characters and takes 12 bytes.
 */
#include "InfoCopy.h"

#include "GenTLException.h"

#include <cstring>

namespace GenTL {

GC_ERROR CopyInfoData(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, INFO_DATATYPE iType, const void* pValue,
                      size_t iLength) noexcept
{
    // Set before the checks, so a query that fails still tells the type.
    if (piType)
        *piType = iType;
    if (!piSize)
        return GC_ERR_INVALID_PARAMETER;
    if (!pBuffer) {
        *piSize = iLength;
        return GC_ERR_SUCCESS;
    }
    // *piSize keeps the prepared size here; only the size query and a successful copy write the
    // required one.
    if (*piSize < iLength)
        return GC_ERR_BUFFER_TOO_SMALL;
    if (iLength)
        std::memcpy(pBuffer, pValue, iLength);
    *piSize = iLength;
    return GC_ERR_SUCCESS;
}

GC_ERROR CopyInfoString(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, const std::string& text) noexcept
{
    // c_str() keeps a zero after the text, so length + 1 bytes are always readable.
    return CopyInfoData(pBuffer, piSize, piType, INFO_DATATYPE_STRING, text.c_str(), text.size() + 1);
}

void SetInfoData(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, INFO_DATATYPE iType, const void* pValue,
                 size_t iLength)
{
    // The null size is handled up front, so a buffer that is too small is the only failure left
    // for the switch below.
    if (!piSize) {
        if (piType)
            *piType = iType;
        throw invalid_parameter_exception(FormatString("Specified iDst is invalid: iDst = 0x%p.", (void*)piSize));
    }
    const size_t prepared = *piSize;
    switch (CopyInfoData(pBuffer, piSize, piType, iType, pValue, iLength)) {
    case GC_ERR_BUFFER_TOO_SMALL:
        throw buffer_too_small_exception(FormatString("Prepared buffer is too small. Required: %d. Prepared: %d.",
                                                      static_cast<int>(iLength), static_cast<int>(prepared)));
    default:
        break;
    }
}

void SetInfoString(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, const std::string& text)
{
    SetInfoData(pBuffer, piSize, piType, INFO_DATATYPE_STRING, text.c_str(), text.size() + 1);
}

void SetInfoInt32(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, int32_t value)
{
    SetInfoData(pBuffer, piSize, piType, INFO_DATATYPE_INT32, &value, sizeof value);
}

} // namespace GenTL
