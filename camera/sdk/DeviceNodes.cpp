// CDevice: node access by name and type through the node-map accessors, node properties, the node-tree
// listing and the node-map sources.

#include "CallTrace.h"
#include "Device.h"
#include "SdkLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace VYKGENICAM;

namespace qelsdk {

namespace {

// Lets a refusal record show a null name as the text "null", because building a std::string from a
// null pointer is undefined.
const char* NameText(const char* name)
{
    return name ? name : "null";
}

// Copies a text into a fixed field, cut to the field's size minus one and terminated.
void CopyText(char* field, size_t size, const std::string& text)
{
    // The size must be at least 1, or size - 1 would wrap around. With size 4, "Width" is stored
    // as "Wid" and the terminator lands in field[3].
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Translates GenApi's interface numbering into the SDK's own node types, so callers don't depend
// on GenApi values. An interface without a case, such as an enumeration entry or a port, comes out
// as QelCam_NodeType_Unknown.
int32_t NodeTypeOf(int32_t interfaceType)
{
    switch (interfaceType) {
    case GenApi::intfIInteger:
        return QelCam_NodeType_Int;
    case GenApi::intfIBoolean:
        return QelCam_NodeType_Bool;
    case GenApi::intfICommand:
        return QelCam_NodeType_Cmd;
    case GenApi::intfIFloat:
        return QelCam_NodeType_Float;
    case GenApi::intfIString:
        return QelCam_NodeType_String;
    case GenApi::intfIRegister:
        return QelCam_NodeType_Register;
    case GenApi::intfICategory:
        return QelCam_NodeType_Category;
    case GenApi::intfIEnumeration:
        return QelCam_NodeType_Enum;
    default:
        return QelCam_NodeType_Unknown;
    }
}

} // namespace

// Shared lookup of the by-name methods. The name must not be null, as it is copied into a
// std::string. The shared_ptr handed back keeps the accessor alive for as long as the caller uses
// it. A kind without an accessor and an unavailable node give the same code, and this method
// records neither itself, so a caller wanting a log line must write one.
int32_t CDevice::FindNode(int32_t kind, const char* name, std::shared_ptr<NodeMapAccessor>& accessor,
                          std::string& found)
{
    accessor = Accessor(kind);
    if (!accessor)
        return QelCam_ErrNodeMap;
    found = name;
    return accessor->IsAvailable(kind, found) ? 0 : QelCam_ErrNodeMap;
}

// The typed getters: checks, cleared output, the accessor's read, and the failure record with its reason.
#define QEL_TYPED_GET_PROLOGUE(method, clear)                                                                          \
    if (!value || !name)                                                                                               \
        return RefuseWith(method, QelCam_ErrParameter, "", static_cast<uint32_t>(kind), NameText(name));               \
    const UseGate::Pass pass(m_nodeUse);                                                                               \
    if (!pass || !IsDeviceOpen())                                                                                      \
        return Refuse(method, QelCam_ErrNotOpen);                                                                      \
    clear;                                                                                                             \
    std::shared_ptr<NodeMapAccessor> accessor;                                                                         \
    std::string found;                                                                                                 \
    if (const int32_t missing = FindNode(kind, name, accessor, found))                                                 \
        return missing;

// Passes the accessor's own code and message on to the caller and the log. It uses the names kind
// and found from the surrounding function, so it works only after the prologue has declared found.
#define QEL_TYPED_FAIL(method, result)                                                                                 \
    if (!(result).ok)                                                                                                  \
        return RefuseWith(method, (result).code, (result).message, static_cast<uint32_t>(kind), found);

int32_t CDevice::GetBoolValue(int32_t kind, const char* name, bool* value)
{
    // A null argument or a closed device returns before the output is cleared, leaving the
    // caller's value untouched. From there on it is false until a read succeeds, so a missing node
    // or a failed read can't leave an old true behind.
    QEL_TYPED_GET_PROLOGUE("CDevice::GetBoolValue", *value = false)
    bool read = false;
    // The accessor writes into a local, and the caller's variable is set only once the result is
    // known to be good. The other typed getters follow the same pattern.
    const NodeResult r = accessor->GetBool(kind, found, &read);
    QEL_TYPED_FAIL("CDevice::GetBoolValue", r)
    *value = read;
    return 0;
}

int32_t CDevice::GetIntValue(int32_t kind, const char* name, _QEL_INT_VALUE_* value)
{
    QEL_TYPED_GET_PROLOGUE("CDevice::GetIntValue", *value = _QEL_INT_VALUE_{})
    int64_t v = 0, min = 0, max = 0, inc = 0;
    // Note the order: the accessor takes min before max, while the braces below fill the structure
    // by position with max before min. Changing either order alone would silently swap the limits.
    const NodeResult r = accessor->GetInt(kind, found, &v, &min, &max, &inc);
    QEL_TYPED_FAIL("CDevice::GetIntValue", r)
    *value = _QEL_INT_VALUE_{v, max, min, inc};
    return 0;
}

// The reported increment is always positive, so a caller can step by it. An increment of 0, a
// negative one or a NaN is replaced by 0.1, while 0.25 is kept. A 0.1 may therefore be this
// default and not a step the node demands.
int32_t CDevice::GetFloatValue(int32_t kind, const char* name, _QEL_FLOAT_VALUE_* value)
{
    QEL_TYPED_GET_PROLOGUE("CDevice::GetFloatValue", *value = _QEL_FLOAT_VALUE_{})
    double v = 0, min = 0, max = 0, inc = 0;
    const NodeResult r = accessor->GetFloat(kind, found, &v, &min, &max, &inc);
    QEL_TYPED_FAIL("CDevice::GetFloatValue", r)
    if (!(inc > 0)) // also for a NaN
        inc = 0.1;
    *value = _QEL_FLOAT_VALUE_{v, max, min, inc};
    return 0;
}

int32_t CDevice::GetEnumValue(int32_t kind, const char* name, _QEL_ENUM_VALUE_* value)
{
    // The two assignments are wrapped in parentheses because a bare comma would split them into
    // separate macro arguments. Only the current value and the count are reset; array slots beyond
    // nSupportedNum keep whatever they held and must not be read.
    QEL_TYPED_GET_PROLOGUE("CDevice::GetEnumValue", (value->nCurValue = 0, value->nSupportedNum = 0))
    int64_t current = 0;
    EnumEntryList entries;
    const NodeResult r = accessor->GetEnum(kind, found, &current, &entries);
    QEL_TYPED_FAIL("CDevice::GetEnumValue", r)
    value->nCurValue = current;
    // Entries beyond the fixed array are dropped without an error. The current value is stored
    // regardless, so with a cut list it may match none of the entries copied.
    const size_t count = std::min<size_t>(entries.size(), QEL_CAM_MAX_ENUM_ENTRIES);
    value->nSupportedNum = static_cast<uint32_t>(count);
    for (size_t i = 0; i < count; ++i) {
        value->stSupportValue[i].nValue = entries[i].first;
        CopyText(value->stSupportValue[i].strSymbolic, sizeof value->stSupportValue[i].strSymbolic, entries[i].second);
    }
    return 0;
}

// No buffer size is passed in, so the caller must supply at least QEL_CAM_STRING_VALUE_SIZE bytes.
// Longer text is cut to fit and still terminated, and the call returns 0 all the same.
int32_t CDevice::GetStringValue(int32_t kind, const char* name, char* value)
{
    QEL_TYPED_GET_PROLOGUE("CDevice::GetStringValue", value[0] = '\0')
    std::string read;
    const NodeResult r = accessor->GetString(kind, found, &read);
    QEL_TYPED_FAIL("CDevice::GetStringValue", r)
    CopyText(value, QEL_CAM_STRING_VALUE_SIZE, read);
    return 0;
}

#undef QEL_TYPED_GET_PROLOGUE

// The setters: checks, the accessor's write, and the failure record with the value written.
#define QEL_TYPED_SET(method, call, shownValue)                                                                        \
    if (!name)                                                                                                         \
        return RefuseWith(method, QelCam_ErrParameter, "", static_cast<uint32_t>(kind), NameText(name));               \
    const UseGate::Pass pass(m_nodeUse);                                                                               \
    if (!pass || !IsDeviceOpen())                                                                                      \
        return Refuse(method, QelCam_ErrNotOpen);                                                                      \
    std::shared_ptr<NodeMapAccessor> accessor;                                                                         \
    std::string found;                                                                                                 \
    if (const int32_t missing = FindNode(kind, name, accessor, found))                                                 \
        return missing;                                                                                                \
    const NodeResult r = accessor->call;                                                                               \
    if (!r.ok)                                                                                                         \
        return RefuseWith(method, r.code, r.message, static_cast<uint32_t>(kind), found, shownValue);                  \
    return 0;

// The macro forms the whole body, including the final return. Its second argument is pasted behind
// "accessor->", so the found in it is the local that the macro declares just before. The third
// argument is only for the failure record.
int32_t CDevice::SetBoolValue(int32_t kind, const char* name,
                              bool value){QEL_TYPED_SET("CDevice::SetBoolValue", SetBool(kind, found, value), value)}

// No limit or increment is checked here; a value the node won't take shows up as a failed accessor
// result, whose code and message are returned and logged.
int32_t CDevice::SetIntValue(int32_t kind, const char* name,
                             int64_t value){QEL_TYPED_SET("CDevice::SetIntValue", SetInt(kind, found, value), value)}

int32_t CDevice::SetFloatValue(int32_t kind, const char* name, double value){
    QEL_TYPED_SET("CDevice::SetFloatValue", SetFloat(kind, found, value), value)}

// Takes an entry's numeric value, as GetEnumValue reports it in nCurValue and nValue, not its
// position in the list. CollectEnabledChunks relies on that to put the chunk selector back after
// trying each entry.
int32_t CDevice::SetEnumValue(int32_t kind, const char* name,
                              int64_t value){QEL_TYPED_SET("CDevice::SetEnumValue", SetEnum(kind, found, value), value)}

int32_t CDevice::SetEnumValueByString(int32_t kind, const char* name, const char* value)
{
    // Checked ahead of the macro, which tests only the name. The name may be null here as well,
    // hence NameText in the record.
    if (!value)
        return RefuseWith("CDevice::SetEnumValueByString", QelCam_ErrParameter, "", static_cast<uint32_t>(kind),
                          NameText(name));
    QEL_TYPED_SET("CDevice::SetEnumValueByString", SetEnumByString(kind, found, value), value)
}

int32_t CDevice::SetStringValue(int32_t kind, const char* name, const char* value)
{
    // Has to come before shown is built, since that turns value into a std::string. The name is
    // still unchecked at that point, as the macro does it later, so the secret test guards against
    // null itself.
    if (!value)
        return RefuseWith("CDevice::SetStringValue", QelCam_ErrParameter, "", static_cast<uint32_t>(kind),
                          NameText(name));
    // Passwords and other secrets never reach the log in clear.
    const std::string shown = name && IsSecretNodeName(name) ? "***" : value;
    // The node receives the real value; shown goes only into the failure record.
    QEL_TYPED_SET("CDevice::SetStringValue", SetString(kind, found, value), shown)
}

#undef QEL_TYPED_SET
#undef QEL_TYPED_FAIL

int32_t CDevice::SetCommandValue(int32_t kind, const char* name)
{
    if (!name)
        return RefuseWith("CDevice::SetCommandValue", QelCam_ErrParameter, "", static_cast<uint32_t>(kind),
                          NameText(name));
    const UseGate::Pass pass(m_nodeUse);
    if (!pass || !IsDeviceOpen())
        return Refuse("CDevice::SetCommandValue", QelCam_ErrNotOpen);
    std::shared_ptr<NodeMapAccessor> accessor;
    std::string found;
    // Unlike the typed getters and setters, which return FindNode's code without a record of their
    // own, a command on a missing node is recorded here under the name asked for.
    if (FindNode(kind, name, accessor, found) != 0)
        return RefuseWith("CDevice::SetCommandValue", QelCam_ErrNodeMap, "No such node", static_cast<uint32_t>(kind),
                          std::string(name));
    const NodeResult r = accessor->ExecuteCommand(kind, found);
    if (!r.ok)
        return RefuseWith("CDevice::SetCommandValue", r.code, r.message, static_cast<uint32_t>(kind), found);
    return 0;
}

// Common body of the single-property getters, which differ only in the accessor method they pass
// in: GetNodeVisibility, for instance, passes &NodeMapAccessor::GetVisibility. The output is
// written only on success. A missing node gives QelCam_ErrInitObject here, not FindNode's own
// code, so callers can't expect the same code as from the typed getters.
int32_t CDevice::NodeProperty(const char* method, int32_t kind, const char* name, int* out, PropertyGetter getter)
{
    if (!name || !out)
        return RefuseWith(method, QelCam_ErrParameter, "", static_cast<uint32_t>(kind));
    const UseGate::Pass pass(m_nodeUse);
    if (!pass || !IsDeviceOpen())
        return Refuse(method, QelCam_ErrNotOpen);
    std::shared_ptr<NodeMapAccessor> accessor;
    std::string found;
    if (FindNode(kind, name, accessor, found) != 0)
        return QelCam_ErrInitObject;
    *out = ((*accessor).*getter)(kind, found);
    return 0;
}

int32_t CDevice::GetNodeType(int32_t kind, const char* name, int* type)
{
    // The raw GenApi interface type first lands in the caller's variable and is then translated in
    // place. That may happen only on success; otherwise type may be null or still hold the
    // caller's old number.
    const int32_t code = NodeProperty("CDevice::GetNodeType", kind, name, type, &NodeMapAccessor::GetInterfaceType);
    if (code == 0)
        *type = NodeTypeOf(*type);
    return code;
}

// The number is passed on just as the accessor gives it, as it is for visibility and access mode;
// only the node type is translated into SDK values.
int32_t CDevice::GetNodeNameSpace(int32_t kind, const char* name, int* nameSpace)
{
    return NodeProperty("CDevice::GetNodeNameSpace", kind, name, nameSpace, &NodeMapAccessor::GetNameSpace);
}

int32_t CDevice::GetNodeVisibility(int32_t kind, const char* name, int* visibility)
{
    return NodeProperty("CDevice::GetNodeVisibility", kind, name, visibility, &NodeMapAccessor::GetVisibility);
}

int32_t CDevice::GetNodeAccessMode(int32_t kind, const char* name, int* accessMode)
{
    return NodeProperty("CDevice::GetNodeAccessMode", kind, name, accessMode, &NodeMapAccessor::GetAccessMode);
}

// Reads all four properties under one pass and one lookup. Every output pointer is required, and
// none is written unless the node is found. A missing node gives QelCam_ErrTraverseNodes, which
// differs from the code of the single-property getters.
int32_t CDevice::EnumNode(int32_t kind, const char* name, int* type, int* nameSpace, int* visibility, int* accessMode)
{
    if (!name || !type || !nameSpace || !visibility || !accessMode)
        return RefuseWith("CDevice::EnumNode", QelCam_ErrParameter, "", static_cast<uint32_t>(kind));
    const UseGate::Pass pass(m_nodeUse);
    if (!pass || !IsDeviceOpen())
        return Refuse("CDevice::EnumNode", QelCam_ErrNotOpen);
    std::shared_ptr<NodeMapAccessor> accessor;
    std::string found;
    if (FindNode(kind, name, accessor, found) != 0)
        return QelCam_ErrTraverseNodes;
    *type = NodeTypeOf(accessor->GetInterfaceType(kind, found));
    *nameSpace = accessor->GetNameSpace(kind, found);
    *visibility = accessor->GetVisibility(kind, found);
    *accessMode = accessor->GetAccessMode(kind, found);
    return 0;
}

// Null can mean no camera, an unknown kind, or a camera without that source; only the unknown kind
// is logged here. FileNodeMap and EnumAllNodes turn a null into QelCam_ErrXmlType. Neither of them
// releases the pointer they get.
IXml* CDevice::GetXML(int32_t kind)
{
    if (!m_camera)
        return nullptr;
    switch (kind) {
    case QelCam_DeviceXml_Camera:
        return m_camera->GetCameraXml();
    case QelCam_DeviceXml_Card:
        return m_camera->GetCardXml();
    case QelCam_DeviceXml_TL:
        return m_camera->GetTLXml();
    case QelCam_DeviceXml_IF:
        return m_camera->GetIFXml();
    case QelCam_DeviceXml_DS:
        return m_camera->GetDSXml();
    default:
        Refuse("CDevice::GetXML", 0, "Unknow xml type");
        return nullptr;
    }
}

namespace {

// Works in two modes: with nodes null it only counts, otherwise it fills the array up to capacity.
// In both, index is the number of nodes taken so far, and when filling it is also the next free
// slot.
struct NodeWalk {
    _QEL_NODE_INFO_* nodes;
    uint32_t capacity;
    uint32_t index = 0;

    // Lists a node before its children, depth first. If Root holds category A with x and y, then
    // category B, the records are Root 0, A 1, x 2, y 2, B 1, and index ends at 5. No visited
    // nodes are remembered, so a feature linked from two categories appears twice.
    void Visit(GenApi::INode* node, int32_t depth)
    {
        if (!node)
            return;
        // Each node has its own try block, so an exception ends only that node's branch and its
        // siblings are still visited.
        try {
            const int32_t interfaceType = node->GetPrincipalInterfaceType();
            if (nodes) {
                // Once the array is full, the remaining nodes return here without being counted.
                // With capacity 3, the example above stores Root, A and x and ends with index 3,
                // not 5.
                if (index >= capacity)
                    return;
                _QEL_NODE_INFO_& record = nodes[index];
                record.nNodeType = NodeTypeOf(interfaceType);
                record.nLevel = depth;
                record.nNameSpace = node->GetNameSpace();
                record.nVisibility = node->GetVisibility();
                record.nAccessMode = node->GetAccessMode();
                // Passing false asks for the plain name without its namespace prefix, the form in
                // which nodes are normally looked up.
                CopyText(record.strName, sizeof record.strName, node->GetName(false));
                CopyText(record.strDescription, sizeof record.strDescription, node->GetDescription());
            }
            // Advances only after the whole record is filled, so a node that throws while being
            // read leaves its slot to the next one. Counting mode reads just the interface type,
            // so it may count a node that filling later skips; the second count can then be lower
            // than the first.
            ++index;
            // Only categories are descended into, so the entries of an enumeration don't show up
            // as nodes of their own.
            if (interfaceType == GenApi::intfICategory) {
                GenApi::NodeList_t children;
                node->GetChildren(children, GenApi::ctReadingChildren);
                for (GenApi::INode* child : children)
                    Visit(child, depth + 1);
            }
        } catch (...) {
            // That node (and what lies below it) stays out of the listing; the walk goes on.
        }
    }
};

} // namespace

// Meant to be called twice: with nodes null to learn the number, then with an array and its
// capacity in count. On success count is overwritten with the nodes counted or stored; a refusal
// leaves it unchanged.
int32_t CDevice::EnumAllNodes(int32_t kind, _QEL_NODE_INFO_* nodes, uint32_t* count)
{
    if (!count)
        return RefuseWith("CDevice::EnumAllNodes", QelCam_ErrParameter, "", static_cast<uint32_t>(kind));
    const UseGate::Pass pass(m_nodeUse);
    if (!pass || !IsDeviceOpen())
        return Refuse("CDevice::EnumAllNodes", QelCam_ErrNotOpen);
    IXml* xml = GetXML(kind);
    if (!xml)
        return RefuseWith("CDevice::EnumAllNodes", QelCam_ErrXmlType, "", static_cast<uint32_t>(kind));
    GenApi::INodeMap* map = xml->GetNodeMap();
    if (!map)
        return RefuseWith("CDevice::EnumAllNodes", QelCam_ErrNodeMap, "", static_cast<uint32_t>(kind));
    // The walk begins at the standard top category, so a node that no category under it links to
    // is not listed.
    GenApi::INode* root = map->GetNode("Root");
    if (!root)
        return RefuseWith("CDevice::EnumAllNodes", QelCam_ErrRootNode, "", static_cast<uint32_t>(kind));
    // The capacity is read as a signed count, as callers pass what a first call returned.
    const int32_t capacity = static_cast<int32_t>(*count);
    // A count of 0xFFFFFFFF reads as -1 and becomes capacity 0, so nothing is written to the
    // array. When only counting, the capacity plays no part.
    NodeWalk walk{nodes, capacity > 0 ? static_cast<uint32_t>(capacity) : 0u};
    walk.Visit(root, 0);
    *count = walk.index;
    return 0;
}

} // namespace qelsdk
