#pragma once

// The frame of every handle-taking camera API function: the handle check (which pins the device for the call),
// the call line and the return line in the SDK log, and the one device operation in between. No exception leaves
// an exported function: one that escapes a device operation is logged and reported as 100100010.

#include "ApiContext.h"

#include "CallTrace.h"
#include "Device.h"
#include "SdkLog.h"

#include <QelCamDefines.h>

#include <exception>
#include <string>
#include <utility>

namespace qelsdk::api {

// How a null text parameter shows in a call line.
inline const char* Text(const char* text)
{
    return text ? text : "null";
}

// The two lines of a null or unregistered handle ("[--------] Name()"), and the code.
int32_t RefuseHandle(const char* function);
// The same with a bool result ("... Return: false").
bool RefuseHandleBool(const char* function);
// The fatal line of an exception that left a device operation, and 100100010.
int32_t ReportException(const char* function, const std::string& prefix, const char* what);

// The device's log prefix, built only when a call line could be written.
inline std::string TracePrefix(const CDevice& device)
{
    return CallTrace::Enabled(TraceInfo) ? device.LogPrefix() : std::string();
}

// Runs op(CDevice&) -> status code on the pinned device of the handle, between the call and return lines.
template <typename Op, typename... Params>
int32_t DeviceCall(const char* function, void* handle, Op&& op, const Params&... params) noexcept
{
    try {
        DevicePin pin = ApiContext::Instance().Pin(handle);
        if (!pin)
            return RefuseHandle(function);
        const std::string prefix = TracePrefix(*pin);
        CallTrace trace(TraceInfo, function, prefix, params...);
        trace.Log("");
        int32_t code;
        try {
            code = std::forward<Op>(op)(*pin);
        } catch (const std::exception& e) {
            code = ReportException(function, prefix, e.what());
        } catch (...) {
            code = ReportException(function, prefix, "unknown exception");
        }
        trace.SetResult(code);
        return code;
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

// The same for operations with a bool result; false for a refused handle and after an exception.
template <typename Op> bool DeviceQuery(const char* function, void* handle, Op&& op) noexcept
{
    try {
        DevicePin pin = ApiContext::Instance().Pin(handle);
        if (!pin)
            return RefuseHandleBool(function);
        const std::string prefix = TracePrefix(*pin);
        CallTrace trace(TraceInfo, function, prefix);
        trace.Log("");
        bool result = false;
        try {
            result = std::forward<Op>(op)(*pin);
        } catch (const std::exception& e) {
            ReportException(function, prefix, e.what());
        } catch (...) {
            ReportException(function, prefix, "unknown exception");
        }
        trace.SetResultText(result ? "true" : "false");
        return result;
    } catch (...) {
        return false;
    }
}

} // namespace qelsdk::api
