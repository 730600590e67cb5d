// PhysicCamera: features by name in one of the camera's node maps. Every operation keeps the connection borrowed
// while it uses a node, since the node map goes with the consumer camera.

#include "PhysicCamera.h"

#include "NodeValueNarrowing.h"

#include <QelCamDefines.h>
#include <genapi/GenApi.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace VYKGENICAM;
using namespace GenApi;

namespace qelsdk {

namespace {

// GetIntValue, SetIntValue and SetFloatValue read through Attempt; the other operations call the
// node once and let the first exception out.
constexpr int kAttempts = 3;

// The GenICam runtime's exceptions count as a failed attempt; everything else reaches the caller.
template <class Action> bool Attempt(Action action)
{
    // The attempts follow one another without a pause, and each runs the action from its
    // beginning. An action must therefore bear repetition, and after a false result the variables
    // it writes may hold a partial reading.
    for (int i = 0; i < kAttempts; ++i) {
        try {
            action();
            return true;
        } catch (const GenICam::GenericException&) {
        }
    }
    return false;
}

} // namespace

int32_t SdkNodeType(EInterfaceType type)
{
    // GetNodes leaves out a node that maps to QelCam_NodeType_Unknown and GetNodeType reports it
    // as an error, so a type added here shows up in both. Ports and enumeration entries are among
    // those that reach the default.
    switch (type) {
    case intfIInteger:
        return QelCam_NodeType_Int;
    case intfIBoolean:
        return QelCam_NodeType_Bool;
    case intfICommand:
        return QelCam_NodeType_Cmd;
    case intfIFloat:
        return QelCam_NodeType_Float;
    case intfIString:
        return QelCam_NodeType_String;
    case intfIRegister:
        return QelCam_NodeType_Register;
    case intfICategory:
        return QelCam_NodeType_Category;
    case intfIEnumeration:
        return QelCam_NodeType_Enum;
    default:
        return QelCam_NodeType_Unknown;
    }
}

int64_t AdjustIntegerValue(int64_t value, int64_t min, int64_t max, int64_t inc)
{
    // Clamping to min first and to max second means that a range with max below min yields max.
    // That value lies below min, so the next test returns it before the unsigned subtraction could
    // wrap round.
    value = std::max(value, min);
    value = std::min(value, max);
    if (inc <= 0 || value < min)
        return value;
    // On the grid that starts at the minimum, towards the minimum; unsigned, so no extreme range overflows.
    uint64_t above = static_cast<uint64_t>(value) - static_cast<uint64_t>(min);
    // With min 3, max 20 and inc 5, a value of 100 is clamped to 20, lies 17 above min, drops to
    // 15 above and comes back as 18. The result cannot pass max, because this step only goes down.
    above -= above % static_cast<uint64_t>(inc);
    return static_cast<int64_t>(static_cast<uint64_t>(min) + above);
}

float AdjustFloatValue(float value, float min, float max, bool fixedIncrement, float inc)
{
    value = std::max(value, min);
    value = std::min(value, max);
    if (fixedIncrement && inc != 0.0f) {
        // std::remainder gives the signed distance to the nearest multiple, so subtracting it
        // rounds either way. With inc 0.5, 0.75 lies midway; the even quotient 2 wins, the
        // remainder is -0.25 and the result is 1.0.
        const float remainder = std::remainder(value, inc);
        if (remainder != 0.0f)
            value -= remainder;
    }
    return value;
}

GenApi::INodeMap* PhysicCamera::NodeMapOf(ICamera& camera, int32_t kind)
{
    IXml* xml = nullptr;
    switch (kind) {
    case QelCam_DeviceXml_Camera:
        xml = camera.GetCameraXml();
        break;
    case QelCam_DeviceXml_Card:
        xml = camera.GetCardXml();
        break;
    case QelCam_DeviceXml_TL:
        xml = camera.GetTLXml();
        break;
    case QelCam_DeviceXml_IF:
        xml = camera.GetIFXml();
        break;
    case QelCam_DeviceXml_DS:
        xml = camera.GetDSXml();
        break;
    default:
        return nullptr;
    }
    return xml ? xml->GetNodeMap() : nullptr;
}

int32_t PhysicCamera::FindNode(const Borrowed& connection, const std::string& name, int32_t kind, INode*& node)
{
    // Callers pass in a pointer they have not initialised. Clearing it before the first check
    // makes it null on every error return.
    node = nullptr;
    if (!connection || !connection->camera->IsOpen())
        return QelCam_ErrNotOpen;
    INodeMap* map = NodeMapOf(*connection->camera, kind);
    if (!map)
        return QelCam_ErrNodeMap;
    node = map->GetNode(name);
    return node ? 0 : QelCam_ErrNodeName;
}

INodeMap* PhysicCamera::GetNodeMap(int32_t kind)
{
    // The borrow ends when this method returns, so the returned pointer does not keep the camera
    // alive. The caller must see that the connection stays open for as long as it uses the map.
    Borrowed connection = Borrow();
    if (!connection || !connection->camera->IsOpen())
        return nullptr;
    return NodeMapOf(*connection->camera, kind);
}

int32_t PhysicCamera::GetNodes(int32_t kind, std::vector<std::pair<std::string, int32_t>>& list)
{
    Borrowed connection = Borrow();
    if (!connection || !connection->camera->IsOpen())
        return QelCam_ErrNotOpen;
    INodeMap* map = NodeMapOf(*connection->camera, kind);
    if (!map)
        return QelCam_ErrNodeMap;
    NodeList_t nodes;
    map->GetNodes(nodes);
    for (INode* node : nodes) {
        // Nodes outside the feature tree are left out, and so are those of Invisible visibility;
        // >= also takes in the undefined visibility, which GenApi numbers higher.
        if (!node->IsFeature() || node->GetVisibility() >= Invisible)
            continue;
        const int32_t type = SdkNodeType(node->GetPrincipalInterfaceType());
        // Nodes are appended, so whatever the caller's list already holds stays in front.
        if (type != QelCam_NodeType_Unknown)
            list.emplace_back(node->GetName(), type);
    }
    return 0;
}

int32_t PhysicCamera::GetNodeType(const std::string& name, int32_t kind, int32_t* type)
{
    if (type)
        *type = QelCam_NodeType_Unknown;
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    const int32_t mapped = SdkNodeType(node->GetPrincipalInterfaceType());
    if (mapped == QelCam_NodeType_Unknown)
        return QelCam_ErrNodeTypeInvalid;
    if (type)
        *type = mapped;
    return 0;
}

int32_t PhysicCamera::GetBoolValue(const std::string& name, int32_t kind, bool* value)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CBooleanPtr p(node);
    // The smart pointer is a cast and stays empty when the node has another interface. A node of
    // the wrong type therefore gives the same code as one that cannot be read now; the value
    // getters below test in the same way.
    if (!p.IsValid() || !IsReadable(p))
        return QelCam_ErrNodeNotReadable;
    const bool read = p->GetValue(false, false);
    if (value)
        *value = read;
    return 0;
}

int32_t PhysicCamera::GetIntValue(const std::string& name, int32_t kind, int32_t* value, int32_t* min, int32_t* max,
                                  int32_t* inc)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CIntegerPtr p(node);
    if (!p.IsValid() || !IsReadable(p))
        return QelCam_ErrNodeNotReadable;
    int64_t v = 0, lo = 0, hi = 0, step = 0;
    // The four readings form one attempt, so a failure at the increment repeats the value too. The
    // outputs are written only after all four have succeeded and stay as they were when
    // QelCam_ErrOperationException is returned.
    if (!Attempt([&] {
            v = p->GetValue(false, false);
            lo = p->GetMin();
            hi = p->GetMax();
            step = p->GetInc();
        }))
        return QelCam_ErrOperationException;
    if (value)
        *value = SaturatedInt32(v);
    if (min)
        *min = SaturatedInt32(lo);
    if (max)
        *max = SaturatedInt32(hi);
    if (inc)
        *inc = SaturatedInt32(step);
    return 0;
}

int32_t PhysicCamera::GetFloatValue(const std::string& name, int32_t kind, float* value, float* min, float* max,
                                    float* inc)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CFloatPtr p(node);
    if (!p.IsValid() || !IsReadable(p))
        return QelCam_ErrNodeNotReadable;
    const double v = p->GetValue(false, false), lo = p->GetMin(), hi = p->GetMax();
    // GetInc is asked only for a fixed increment; a float without one, or with a list of valid
    // values, reports 1.0.
    const double step = p->HasInc() && p->GetIncMode() == fixedIncrement ? p->GetInc() : 1.0;
    if (value)
        *value = SaturatedFloat(v);
    if (min)
        *min = SaturatedFloat(lo);
    if (max)
        *max = SaturatedFloat(hi);
    if (inc)
        *inc = SaturatedFloat(step);
    return 0;
}

int32_t PhysicCamera::GetStringValue(const std::string& name, int32_t kind, QELSDK::QelString* value)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CStringPtr p(node);
    if (!p.IsValid() || !IsReadable(p))
        return QelCam_ErrNodeNotReadable;
    if (value) {
        value->clear();
        *value = p->GetValue(false, false).c_str();
    }
    return 0;
}

int32_t PhysicCamera::GetRegisterValue(const std::string& name, int32_t kind, QELSDK::QelString* value)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CRegisterPtr p(node);
    if (!p.IsValid() || !IsReadable(p))
        return QelCam_ErrNodeNotReadable;
    // A negative length counts as zero, since the cast to size_t would turn it into a huge size.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(p->GetLength(), 0)));
    p->Get(bytes.data(), static_cast<int64_t>(bytes.size()), false, false);
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x";
    text.reserve(2 + 2 * bytes.size());
    // High digit first, in the order of the register's bytes: 0x0A followed by 0xFF gives 0x0aff,
    // and no bytes give 0x alone.
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0xf];
    }
    if (value)
        *value = text.c_str();
    return 0;
}

int32_t PhysicCamera::GetEnumValue(const std::string& name, int32_t kind, QELSDK::QelString* current,
                                   QELSDK::QelStringArray* entries)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CEnumerationPtr p(node);
    if (!p.IsValid() || !IsReadable(p))
        return QelCam_ErrNodeNotReadable;
    // The outputs are emptied only once the node is known to be readable. Earlier error returns
    // leave them untouched; a later exception leaves them empty or partly filled.
    if (current)
        current->clear();
    if (entries)
        entries->clear();
    const gcstring text = p->ToString(false, false);
    if (current)
        *current = text.c_str();
    NodeList_t all;
    p->GetEntries(all);
    for (INode* entryNode : all) {
        CEnumEntryPtr entry(entryNode);
        if (!entry.IsValid())
            continue;
        const EAccessMode mode = entry->GetAccessMode();
        // Entries that are not implemented or not available at the moment are left out, so the
        // list can differ from one call to the next.
        if ((mode == WO || mode == RO || mode == RW) && entries)
            entries->push_back(QELSDK::QelString(entry->GetSymbolic().c_str()));
    }
    return 0;
}

int32_t PhysicCamera::SetBoolValue(const std::string& name, int32_t kind, bool value)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CBooleanPtr p(node);
    p->SetValue(value, false);
    // The value just written is read back past the cache and discarded; what counts is the access,
    // whose failure reaches the caller as an exception after the write has been issued. The
    // integer, float, string and enumeration setters end in the same way.
    p->GetValue(true, true);
    return 0;
}

int32_t PhysicCamera::SetIntValue(const std::string& name, int32_t kind, int32_t value)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CIntegerPtr p(node);
    int64_t adjusted = value;
    // The range can be taken only from a readable node. For any other, and when all attempts fail,
    // the requested value goes out unchanged: adjusted is assigned only after min, max and inc
    // have been read.
    if (p.IsValid() && IsReadable(p))
        Attempt([&] { adjusted = AdjustIntegerValue(value, p->GetMin(), p->GetMax(), p->GetInc()); });
    p->SetValue(adjusted, false);
    p->GetValue(true, true);
    return 0;
}

int32_t PhysicCamera::SetFloatValue(const std::string& name, int32_t kind, float value)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CFloatPtr p(node);
    float adjusted = value;
    if (p.IsValid() && IsReadable(p))
        Attempt([&] {
            adjusted = AdjustFloatValue(value, SaturatedFloat(p->GetMin()), SaturatedFloat(p->GetMax()),
                                        p->HasInc() && p->GetIncMode() == fixedIncrement, SaturatedFloat(p->GetInc()));
        });
    p->SetValue(adjusted, false);
    p->GetValue(true, true);
    return 0;
}

int32_t PhysicCamera::SetStringValue(const std::string& name, int32_t kind, const std::string& value)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CStringPtr p(node);
    p->SetValue(value, false);
    p->GetValue(true, true);
    return 0;
}

int32_t PhysicCamera::SetEnumValueByString(const std::string& name, int32_t kind, const std::string& entry)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CEnumerationPtr p(node);
    p->FromString(entry, false);
    p->GetIntValue(true, true);
    return 0;
}

int32_t PhysicCamera::SetRegisterValue(const std::string& name, int32_t kind, const std::string& text)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CRegisterPtr p(node);
    // The runtime parses the text, in the form GetRegisterValue returns. No read-back follows
    // here.
    p->FromString(text, false);
    return 0;
}

int32_t PhysicCamera::ExecuteCommand(const std::string& name, int32_t kind, int32_t timeoutMs)
{
    Borrowed connection = Borrow();
    INode* node;
    if (const int32_t code = FindNode(connection, name, kind, node))
        return code;
    CCommandPtr p(node);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int32_t result = 0;
    while (!p->IsDone(true)) {
        // The time is checked after a poll and before the sleep, so a timeout of 0 or less polls
        // once and goes straight on to Execute.
        if (Clock::now() - start >= std::chrono::milliseconds(timeoutMs)) {
            // -1 tells only that the wait for the earlier run timed out. It is returned even when
            // Execute below succeeds, and nothing here waits for the new run to finish.
            result = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A command whose previous run never completed is executed all the same.
    p->Execute(true);
    return result;
}

} // namespace qelsdk
