#pragma once

// Copying typed information values into a caller's (buffer, size, type) triple, the way every GenTL info query
// answers: a null buffer asks only for the size, a size too small fails, texts count their terminating zero.

#include <gentl/GenTL.h>

#include <cstddef>
#include <string>

namespace GenTL {

// Throwing forms. A buffer given with a size of 0 is refused as too small, so nothing is written past it.
void SetInfoData(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, INFO_DATATYPE iType, const void* pValue,
                 size_t iLength);
void SetInfoString(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, const std::string& text);
void SetInfoInt32(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, int32_t value);

template <class T>
void SetInfoValue(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, INFO_DATATYPE iType, const T& value)
{
    SetInfoData(pBuffer, piSize, piType, iType, &value, sizeof value);
}

// Code-returning forms: GC_ERR_SUCCESS, GC_ERR_INVALID_PARAMETER for a null size, GC_ERR_BUFFER_TOO_SMALL.
GC_ERROR CopyInfoData(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, INFO_DATATYPE iType, const void* pValue,
                      size_t iLength) noexcept;
GC_ERROR CopyInfoString(void* pBuffer, size_t* piSize, INFO_DATATYPE* piType, const std::string& text) noexcept;

} // namespace GenTL
