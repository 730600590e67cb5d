/*
 * Writes the log lines of failed payload calls: an error call with its result code, or one fatal
 * line naming the exception's type.
 */
#include "PayloadFrame.h"

#include "CallTrace.h"
#include "SdkLog.h"

#include <QelCamDefines.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace qelsdk::api {

namespace {

const std::string& PayloadPrefix()
{
    static const std::string prefix = MakeLogPrefix("Payload");
    return prefix;
}

// Demangles the dynamic type, falling back to the raw name when that fails; the buffer comes from
// malloc, hence std::free.
std::string TypeName(const std::exception& e)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(e).name());
}

} // namespace

int32_t PayloadFailure(const char* function, int32_t code)
{
    CallTrace trace(TraceError, function, PayloadPrefix());
    trace.Log("");
    trace.SetResult(code);
    return code;
}

int32_t PayloadException(const char* function, const std::exception& e)
{
    CallTrace trace(TraceFatal, function, PayloadPrefix());
    // The check spares the demangling when fatal lines are off.
    if (CallTrace::Enabled(TraceFatal))
        trace.LogException(TypeName(e), e.what(), "");
    return QelCam_ErrOperationException;
}

} // namespace qelsdk::api
