/*
 * Turns an error reported by the engine into the GenICam exception that fits its domain and code,
 * and never returns. It takes over the GError and frees it before throwing, so callers must not
 * use or free their pointer afterwards.
 */
#include "internal/EngineError.h"

#include <genapi/GCBase.h>

#include <arv.h>

#include <string>

namespace GenApi::detail {

void throwEngineError(GError* error, const char* nodeName)
{
    std::string text = nodeName && *nodeName ? std::string(nodeName) + ": " : std::string();
    text += error && error->message ? error->message : "engine error";
    // A null error gets domain 0, which matches neither domain below, and so ends as a
    // RuntimeException with the text "engine error".
    const GQuark domain = error ? error->domain : 0;
    const int code = error ? error->code : -1;
    // Message, domain and code have been copied by now; the throws below would skip any later
    // release.
    g_clear_error(&error);

    using namespace GenICam;
    const char* source = "GenApiEngine";
    // Codes are numbered per domain, so the domain has to be settled before the code means
    // anything.
    if (domain == ARV_GC_ERROR) {
        switch (code) {
        case ARV_GC_ERROR_READ_ONLY:
        case ARV_GC_ERROR_NO_DEVICE_SET:
            throw AccessException(text.c_str(), source, __LINE__);
        case ARV_GC_ERROR_OUT_OF_RANGE:
            throw OutOfRangeException(text.c_str(), source, __LINE__);
        case ARV_GC_ERROR_ENUM_ENTRY_NOT_FOUND:
            throw InvalidArgumentException(text.c_str(), source, __LINE__);
        case ARV_GC_ERROR_SET_FROM_STRING_UNDEFINED:
        case ARV_GC_ERROR_GET_AS_STRING_UNDEFINED:
            throw LogicalErrorException(text.c_str(), source, __LINE__);
        default:
            throw PropertyException(text.c_str(), source, __LINE__);
        }
    }
    if (domain == ARV_DEVICE_ERROR) {
        switch (code) {
        case ARV_DEVICE_ERROR_TIMEOUT:
            throw TimeoutException(text.c_str(), source, __LINE__);
        case ARV_DEVICE_ERROR_NOT_CONNECTED:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_WRITE_PROTECT:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_ACCESS_DENIED:
            throw AccessException(text.c_str(), source, __LINE__);
        default:
            break;
        }
    }
    throw RuntimeException(text.c_str(), source, __LINE__);
}

} // namespace GenApi::detail
