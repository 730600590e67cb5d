// Node access functions of the flat camera API: typed values, commands, node properties and the node list. The
// plain function addresses the device's default node map, its Ex twin the kind it is given.

#include "ApiFrame.h"

#include "NameTables.h"

#include <QelCamBase.h>

using namespace qelsdk;
using qelsdk::api::DeviceCall;
using qelsdk::api::Text;

namespace {

// Plain form: the call line shows the given parameters, the operation gets the default kind.
template <typename Op, typename... Params>
int OnDefaultMap(const char* function, void* handle, Op&& op, const Params&... params)
{
    // The default kind is asked for inside the callback because the device is available here only
    // as the argument DeviceCall passes in. The callback refers to this function's arguments, so
    // it must run before the call returns.
    return DeviceCall(
        function, handle, [&](CDevice& d) { return op(d, d.DefaultNodeMapKind()); }, params...);
}

// Ex form: the kind is passed on unchanged, also outside the known kinds.
template <typename Op, typename... Params>
int OnMap(const char* function, void* handle, QelXmlSource kind, Op&& op, const Params&... params)
{
    // The operation takes the same int32_t parameter that the plain form fills from
    // DefaultNodeMapKind, so one lambda shape, op(device, kind), serves both forms.
    const int32_t k = static_cast<int32_t>(kind);
    return DeviceCall(
        function, handle, [&](CDevice& d) { return op(d, k); }, params...);
}

// Serves the call line only; the device gets the number itself. Since OnMap lets kinds outside the
// known ones through, NodeMapKindName is called with those too.
const char* KindName(QelXmlSource kind)
{
    return NodeMapKindName(static_cast<int32_t>(kind));
}

// A String value as the log may show it: secrets never in clear.
const char* ShownValue(const char* name, const char* value)
{
    // Both pointers are tested first, so IsSecretNodeName sees no null name and a null value goes
    // to Text instead of being masked. An empty but non-null value of a secret node still shows as
    // ***, so the line reveals neither its text nor its length. Only the shown text changes: the
    // setters pass the original value to the device.
    return name && value && IsSecretNodeName(name) ? "***" : Text(value);
}

} // namespace

extern "C" {

// Typed getters. -------------------------------------------------------------------------------------------------

QEL_CAM_BASE_API int QelCamBase_GetIntValue(void* handle, const char* name, _QEL_INT_VALUE_* value)
{
    // The name travels twice: raw in the lambda for the device, and through Text for the call
    // line. The output pointer reaches CDevice::GetIntValue as given and is not among the line's
    // parameters. The function name is a plain literal, so it must be kept in step with the
    // exported name by hand.
    return OnDefaultMap(
        "QelCamBase_GetIntValue", handle, [&](CDevice& d, int32_t k) { return d.GetIntValue(k, name, value); },
        Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetIntValueEx(void* handle, QelXmlSource kind, const char* name, _QEL_INT_VALUE_* value)
{
    // The arguments after the lambda become the line's parameters in this order, kind before name.
    return OnMap(
        "QelCamBase_GetIntValueEx", handle, kind, [&](CDevice& d, int32_t k) { return d.GetIntValue(k, name, value); },
        KindName(kind), Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetFloatValue(void* handle, const char* name, _QEL_FLOAT_VALUE_* value)
{
    return OnDefaultMap(
        "QelCamBase_GetFloatValue", handle, [&](CDevice& d, int32_t k) { return d.GetFloatValue(k, name, value); },
        Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetFloatValueEx(void* handle, QelXmlSource kind, const char* name,
                                                _QEL_FLOAT_VALUE_* value)
{
    // The lambda takes the converted kind as k rather than capturing kind, which keeps its body
    // identical to the plain form's.
    return OnMap(
        "QelCamBase_GetFloatValueEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.GetFloatValue(k, name, value); }, KindName(kind), Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetBoolValue(void* handle, const char* name, bool* value)
{
    return OnDefaultMap(
        "QelCamBase_GetBoolValue", handle, [&](CDevice& d, int32_t k) { return d.GetBoolValue(k, name, value); },
        Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetBoolValueEx(void* handle, QelXmlSource kind, const char* name, bool* value)
{
    return OnMap(
        "QelCamBase_GetBoolValueEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.GetBoolValue(k, name, value); }, KindName(kind), Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetEnumValue(void* handle, const char* name, _QEL_ENUM_VALUE_* value)
{
    // Enum values are read through a structure, while the setters take a bare int64_t or an
    // entry's text, so what is read here cannot be passed back as it is.
    return OnDefaultMap(
        "QelCamBase_GetEnumValue", handle, [&](CDevice& d, int32_t k) { return d.GetEnumValue(k, name, value); },
        Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetEnumValueEx(void* handle, QelXmlSource kind, const char* name,
                                               _QEL_ENUM_VALUE_* value)
{
    return OnMap(
        "QelCamBase_GetEnumValueEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.GetEnumValue(k, name, value); }, KindName(kind), Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetStringValue(void* handle, const char* name, char* value)
{
    // The signature carries no buffer size, so the room needed is a matter between the caller and
    // CDevice::GetStringValue. The text read is not handed to the call line, which is why
    // ShownValue plays no part here.
    return OnDefaultMap(
        "QelCamBase_GetStringValue", handle, [&](CDevice& d, int32_t k) { return d.GetStringValue(k, name, value); },
        Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetStringValueEx(void* handle, QelXmlSource kind, const char* name, char* value)
{
    return OnMap(
        "QelCamBase_GetStringValueEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.GetStringValue(k, name, value); }, KindName(kind), Text(name));
}

// Setters and commands. ------------------------------------------------------------------------------------------

QEL_CAM_BASE_API int QelCamBase_SetIntValue(void* handle, const char* name, int64_t value)
{
    // The value goes to the device through the lambda and again as a parameter, so the line shows
    // what was requested, whatever the device makes of it.
    return OnDefaultMap(
        "QelCamBase_SetIntValue", handle, [&](CDevice& d, int32_t k) { return d.SetIntValue(k, name, value); },
        Text(name), value);
}

QEL_CAM_BASE_API int QelCamBase_SetIntValueEx(void* handle, QelXmlSource kind, const char* name, int64_t value)
{
    return OnMap(
        "QelCamBase_SetIntValueEx", handle, kind, [&](CDevice& d, int32_t k) { return d.SetIntValue(k, name, value); },
        KindName(kind), Text(name), value);
}

QEL_CAM_BASE_API int QelCamBase_SetFloatValue(void* handle, const char* name, double value)
{
    // The double is handed over as a number, not as text, so its formatting is left to DeviceCall.
    return OnDefaultMap(
        "QelCamBase_SetFloatValue", handle, [&](CDevice& d, int32_t k) { return d.SetFloatValue(k, name, value); },
        Text(name), value);
}

QEL_CAM_BASE_API int QelCamBase_SetFloatValueEx(void* handle, QelXmlSource kind, const char* name, double value)
{
    return OnMap(
        "QelCamBase_SetFloatValueEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.SetFloatValue(k, name, value); }, KindName(kind), Text(name), value);
}

QEL_CAM_BASE_API int QelCamBase_SetBoolValue(void* handle, const char* name, bool value)
{
    return OnDefaultMap(
        "QelCamBase_SetBoolValue", handle, [&](CDevice& d, int32_t k) { return d.SetBoolValue(k, name, value); },
        Text(name), value);
}

QEL_CAM_BASE_API int QelCamBase_SetBoolValueEx(void* handle, QelXmlSource kind, const char* name, bool value)
{
    return OnMap(
        "QelCamBase_SetBoolValueEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.SetBoolValue(k, name, value); }, KindName(kind), Text(name), value);
}

QEL_CAM_BASE_API int QelCamBase_SetEnumValue(void* handle, const char* name, int64_t value)
{
    return OnDefaultMap(
        "QelCamBase_SetEnumValue", handle, [&](CDevice& d, int32_t k) { return d.SetEnumValue(k, name, value); },
        Text(name), value);
}

QEL_CAM_BASE_API int QelCamBase_SetEnumValueEx(void* handle, QelXmlSource kind, const char* name, int64_t value)
{
    return OnMap(
        "QelCamBase_SetEnumValueEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.SetEnumValue(k, name, value); }, KindName(kind), Text(name), value);
}

QEL_CAM_BASE_API int QelCamBase_SetEnumValueByString(void* handle, const char* name, const char* entry)
{
    // The entry is shown through Text as given: ShownValue serves the String setters only, so an
    // enum entry is not masked even under a name that IsSecretNodeName knows.
    return OnDefaultMap(
        "QelCamBase_SetEnumValueByString", handle,
        [&](CDevice& d, int32_t k) { return d.SetEnumValueByString(k, name, entry); }, Text(name), Text(entry));
}

QEL_CAM_BASE_API int QelCamBase_SetEnumValueByStringEx(void* handle, QelXmlSource kind, const char* name,
                                                       const char* entry)
{
    return OnMap(
        "QelCamBase_SetEnumValueByStringEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.SetEnumValueByString(k, name, entry); }, KindName(kind), Text(name),
        Text(entry));
}

QEL_CAM_BASE_API int QelCamBase_SetStringValue(void* handle, const char* name, const char* value)
{
    // ShownValue is evaluated before DeviceCall starts, so masking depends neither on the handle
    // nor on the outcome. For a secret name the line gets *** while the lambda still sends the
    // real text; using Text(value) here would put the secret into the call line.
    return OnDefaultMap(
        "QelCamBase_SetStringValue", handle, [&](CDevice& d, int32_t k) { return d.SetStringValue(k, name, value); },
        Text(name), ShownValue(name, value));
}

QEL_CAM_BASE_API int QelCamBase_SetStringValueEx(void* handle, QelXmlSource kind, const char* name, const char* value)
{
    // Masking goes by the node name alone, whichever kind is given, so a secret name is treated
    // alike in every node map.
    return OnMap(
        "QelCamBase_SetStringValueEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.SetStringValue(k, name, value); }, KindName(kind), Text(name),
        ShownValue(name, value));
}

QEL_CAM_BASE_API int QelCamBase_SetCommandValue(void* handle, const char* name)
{
    // A command carries no value, so the name is the only parameter to show.
    return OnDefaultMap(
        "QelCamBase_SetCommandValue", handle, [&](CDevice& d, int32_t k) { return d.SetCommandValue(k, name); },
        Text(name));
}

QEL_CAM_BASE_API int QelCamBase_SetCommandValueEx(void* handle, QelXmlSource kind, const char* name)
{
    return OnMap(
        "QelCamBase_SetCommandValueEx", handle, kind, [&](CDevice& d, int32_t k) { return d.SetCommandValue(k, name); },
        KindName(kind), Text(name));
}

// Node properties: the call lines show the name alone, also for the Ex twins. ------------------------------------

QEL_CAM_BASE_API int QelCamBase_GetNodeType(void* handle, const char* name, int* type)
{
    // The type comes back as a plain int in the numbering CDevice::GetNodeType uses; nothing is
    // translated here.
    return OnDefaultMap(
        "QelCamBase_GetNodeType", handle, [&](CDevice& d, int32_t k) { return d.GetNodeType(k, name, type); },
        Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetNodeTypeEx(void* handle, QelXmlSource kind, const char* name, int* type)
{
    // The kind still selects the map although the line leaves it out: the same name asked for in
    // two maps gives the same parameter text.
    return OnMap(
        "QelCamBase_GetNodeTypeEx", handle, kind, [&](CDevice& d, int32_t k) { return d.GetNodeType(k, name, type); },
        Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetNodeNameSpace(void* handle, const char* name, int* nameSpace)
{
    return OnDefaultMap(
        "QelCamBase_GetNodeNameSpace", handle,
        [&](CDevice& d, int32_t k) { return d.GetNodeNameSpace(k, name, nameSpace); }, Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetNodeNameSpaceEx(void* handle, QelXmlSource kind, const char* name, int* nameSpace)
{
    return OnMap(
        "QelCamBase_GetNodeNameSpaceEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.GetNodeNameSpace(k, name, nameSpace); }, Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetNodeVisibility(void* handle, const char* name, int* visibility)
{
    return OnDefaultMap(
        "QelCamBase_GetNodeVisibility", handle,
        [&](CDevice& d, int32_t k) { return d.GetNodeVisibility(k, name, visibility); }, Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetNodeVisibilityEx(void* handle, QelXmlSource kind, const char* name, int* visibility)
{
    return OnMap(
        "QelCamBase_GetNodeVisibilityEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.GetNodeVisibility(k, name, visibility); }, Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetNodeAccessMode(void* handle, const char* name, int* accessMode)
{
    // The mode is asked of the device on each call; no earlier answer is kept at this level.
    return OnDefaultMap(
        "QelCamBase_GetNodeAccessMode", handle,
        [&](CDevice& d, int32_t k) { return d.GetNodeAccessMode(k, name, accessMode); }, Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetNodeAccessModeEx(void* handle, QelXmlSource kind, const char* name, int* accessMode)
{
    return OnMap(
        "QelCamBase_GetNodeAccessModeEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.GetNodeAccessMode(k, name, accessMode); }, Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetNode(void* handle, const char* name, int* type, int* nameSpace, int* visibility,
                                        int* accessMode)
{
    // Fetches the four properties in one framed operation instead of four. The outputs are passed
    // on in the order type, name space, visibility, access mode; as they all are int pointers, a
    // swap would compile unnoticed.
    return OnDefaultMap(
        "QelCamBase_GetNode", handle,
        [&](CDevice& d, int32_t k) { return d.EnumNode(k, name, type, nameSpace, visibility, accessMode); },
        Text(name));
}

QEL_CAM_BASE_API int QelCamBase_GetNodeEx(void* handle, QelXmlSource kind, const char* name, int* type, int* nameSpace,
                                          int* visibility, int* accessMode)
{
    return OnMap(
        "QelCamBase_GetNodeEx", handle, kind,
        [&](CDevice& d, int32_t k) { return d.EnumNode(k, name, type, nameSpace, visibility, accessMode); },
        Text(name));
}

// The node list, in two calls: count, then fill. ------------------------------------------------------------------

QEL_CAM_BASE_API int QelCamBase_GetNodes(void* handle, _QEL_NODE_INFO_* nodes, unsigned int* count)
{
    // Both steps of the two-call protocol come through here with nodes and count passed on as
    // given. Telling the count from the fill is left to CDevice::EnumAllNodes, and nothing is kept
    // here between the two calls. No argument follows the lambda, so the line gets no parameter.
    return OnDefaultMap("QelCamBase_GetNodes", handle,
                        [&](CDevice& d, int32_t k) { return d.EnumAllNodes(k, nodes, count); });
}

QEL_CAM_BASE_API int QelCamBase_GetNodesEx(void* handle, QelXmlSource kind, _QEL_NODE_INFO_* nodes, unsigned int* count)
{
    // Unlike the Ex twins of the node properties, this one shows the kind: without a node name it
    // is the line's only parameter.
    return OnMap(
        "QelCamBase_GetNodesEx", handle, kind, [&](CDevice& d, int32_t k) { return d.EnumAllNodes(k, nodes, count); },
        KindName(kind));
}

} // extern "C"
