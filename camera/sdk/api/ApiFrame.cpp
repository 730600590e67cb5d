/*
 * Answers the calls that cannot finish in a device operation: it writes their log lines and
 * returns the error code, or false, which the frames in ApiFrame.h pass to the caller.
 */
#include "ApiFrame.h"

namespace qelsdk::api {

int32_t RefuseHandle(const char* function)
{
    CallTrace trace(TraceInfo, function, MakeLogPrefix(nullptr));
    trace.Log("");
    trace.SetResult(QelCam_ErrParameter);
    return QelCam_ErrParameter;
}

bool RefuseHandleBool(const char* function)
{
    CallTrace trace(TraceInfo, function, MakeLogPrefix(nullptr));
    trace.Log("");
    trace.SetResultText("false");
    return false;
}

int32_t ReportException(const char* function, const std::string& prefix, const char* what)
{
    CallTrace trace(TraceFatal, function, prefix);
    trace.LogException("std::exception", what, "");
    return QelCam_ErrOperationException;
}

} // namespace qelsdk::api
