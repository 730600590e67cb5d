/*
 * Typed reads and writes on one camera feature pass through here on their way to the camera. A
 * call checks its arguments and the node's fixed type, converts between int, float and enum index
 * where the types allow it, and forwards the camera-side name and the node-map kind to the
 * LogicCamera. No value is kept, so a read asks the camera each time. The nodes themselves are
 * made on demand and kept by kind and requested name.
 */
#include "CameraNode.h"

#include "LogicCamera.h"
#include "NodeValueNarrowing.h"

#include <QelCamDefines.h>

namespace qelsdk {

// The camera is a plain pointer that is not owned, so it has to outlive the node.
CameraNode::CameraNode(LogicCamera* camera, std::string cameraName, std::string requestedName, int32_t type,
                       int32_t kind)
    : m_camera(camera), m_cameraName(std::move(cameraName)), m_requestedName(std::move(requestedName)), m_type(type),
      m_kind(kind)
{
}

int32_t CameraNode::Execute(int32_t timeoutMs)
{
    if (m_type != QelCam_NodeType_Cmd)
        return QelCam_ErrNodeTypeMismatch;
    return m_camera->ExecuteCommand(m_cameraName, m_kind, timeoutMs);
}

int32_t CameraNode::GetBool(bool* value)
{
    if (!value)
        return QelCam_ErrParameter;
    if (m_type != QelCam_NodeType_Bool)
        return QelCam_ErrNodeTypeMismatch;
    return m_camera->GetBoolValue(m_cameraName, m_kind, value);
}

// Reads an Int node directly and a Float node by converting its value, limits and step; other
// types are a mismatch. Only value is required, and the other pointers may be null.
int32_t CameraNode::GetInt(int32_t* value, int32_t* min, int32_t* max, int32_t* inc)
{
    if (!value)
        return QelCam_ErrParameter;
    if (m_type == QelCam_NodeType_Int)
        return m_camera->GetIntValue(m_cameraName, m_kind, value, min, max, inc);
    if (m_type != QelCam_NodeType_Float)
        return QelCam_ErrNodeTypeMismatch;
    // Zeros are in place in case the camera call fails before it fills them, since the conversions
    // below run in that case too.
    float v = 0, lo = 0, hi = 0, step = 0;
    int32_t code = m_camera->GetFloatValue(m_cameraName, m_kind, &v, &lo, &hi, &step);
    bool numbers = TruncatedInt32(v, *value);
    int32_t scratch;
    // The &= does not short-circuit, so the remaining outputs are still written when an earlier
    // conversion has failed.
    numbers &= TruncatedInt32(lo, min ? *min : scratch);
    numbers &= TruncatedInt32(hi, max ? *max : scratch);
    numbers &= TruncatedInt32(step, inc ? *inc : scratch);
    // The camera's own error code takes precedence; a failed conversion is reported only after a
    // successful read.
    if (code == 0 && !numbers)
        code = QelCam_ErrParameter; // a NaN has no integer to stand for it
    return code;
}

int32_t CameraNode::GetFloat(float* value, float* min, float* max, float* inc)
{
    if (!value)
        return QelCam_ErrParameter;
    if (m_type == QelCam_NodeType_Float)
        return m_camera->GetFloatValue(m_cameraName, m_kind, value, min, max, inc);
    if (m_type != QelCam_NodeType_Int)
        return QelCam_ErrNodeTypeMismatch;
    int32_t v = 0, lo = 0, hi = 0, step = 0;
    // The int results become floats, which hold whole numbers exactly only up to 16777216: a value
    // of 16777217 reaches the caller as 16777216. The outputs are written even when the code is an
    // error.
    const int32_t code = m_camera->GetIntValue(m_cameraName, m_kind, &v, &lo, &hi, &step);
    *value = static_cast<float>(v);
    if (min)
        *min = static_cast<float>(lo);
    if (max)
        *max = static_cast<float>(hi);
    if (inc)
        *inc = static_cast<float>(step);
    return code;
}

int32_t CameraNode::GetString(QELSDK::QelString* value)
{
    if (!value)
        return QelCam_ErrParameter;
    if (m_type != QelCam_NodeType_String)
        return QelCam_ErrNodeTypeMismatch;
    return m_camera->GetStringValue(m_cameraName, m_kind, value);
}

int32_t CameraNode::GetRegister(QELSDK::QelString* value)
{
    if (!value)
        return QelCam_ErrParameter;
    if (m_type != QelCam_NodeType_Register)
        return QelCam_ErrNodeTypeMismatch;
    return m_camera->GetRegisterValue(m_cameraName, m_kind, value);
}

int32_t CameraNode::GetEnumString(QELSDK::QelString* current, QELSDK::QelStringArray* entries)
{
    if (!current)
        return QelCam_ErrParameter;
    if (m_type != QelCam_NodeType_Enum)
        return QelCam_ErrNodeTypeMismatch;
    // Stands in when the caller does not want the entries, so the camera is given a real array
    // either way.
    QELSDK::QelStringArray scratch;
    return m_camera->GetEnumValue(m_cameraName, m_kind, current, entries ? entries : &scratch);
}

// Finds the current entry's position by comparing names: with entries Off and On and On current,
// the index is 1. If a name occurs twice, the first position counts. A failed read and a current
// name missing from the list both answer with a type mismatch and leave the index at -1.
int32_t CameraNode::GetEnumIndex(int32_t* index, QELSDK::QelStringArray* entries)
{
    if (!index)
        return QelCam_ErrParameter;
    if (m_type != QelCam_NodeType_Enum)
        return QelCam_ErrNodeTypeMismatch;
    *index = -1;
    QELSDK::QelString current;
    QELSDK::QelStringArray scratch;
    QELSDK::QelStringArray* names = entries ? entries : &scratch;
    if (m_camera->GetEnumValue(m_cameraName, m_kind, &current, names) != 0)
        return QelCam_ErrNodeTypeMismatch;
    for (int i = 0; i < names->length(); ++i) {
        if ((*names)[i] == current) {
            *index = i;
            return 0;
        }
    }
    return QelCam_ErrNodeTypeMismatch;
}

int32_t CameraNode::SetBool(bool value)
{
    if (m_type != QelCam_NodeType_Bool)
        return QelCam_ErrNodeTypeMismatch;
    return m_camera->SetBoolValue(m_cameraName, m_kind, value);
}

int32_t CameraNode::SetInt(int32_t value)
{
    // For an Enum node the integer is a position in its entry list, not a numeric value of the
    // entry.
    switch (m_type) {
    case QelCam_NodeType_Int:
        return m_camera->SetIntValue(m_cameraName, m_kind, value);
    case QelCam_NodeType_Float:
        return m_camera->SetFloatValue(m_cameraName, m_kind, static_cast<float>(value));
    case QelCam_NodeType_Enum:
        return SetEnumIndex(value);
    default:
        return QelCam_ErrNodeTypeMismatch;
    }
}

int32_t CameraNode::SetFloat(float value)
{
    if (m_type == QelCam_NodeType_Int) {
        int32_t whole;
        // A value that cannot be converted is refused before the camera is touched.
        if (!TruncatedInt32(value, whole))
            return QelCam_ErrParameter;
        return m_camera->SetIntValue(m_cameraName, m_kind, whole);
    }
    if (m_type == QelCam_NodeType_Float)
        return m_camera->SetFloatValue(m_cameraName, m_kind, value);
    return QelCam_ErrNodeTypeMismatch;
}

int32_t CameraNode::SetString(const QELSDK::QelString& value)
{
    // Tested before the type, so an empty value on a node of another type reports the parameter
    // error and not the mismatch.
    if (value == QELSDK::QelString())
        return QelCam_ErrParameter;
    if (m_type != QelCam_NodeType_String)
        return QelCam_ErrNodeTypeMismatch;
    return m_camera->SetStringValue(m_cameraName, m_kind, value.getStr());
}

int32_t CameraNode::SetRegister(const QELSDK::QelString& value)
{
    if (value == QELSDK::QelString())
        return QelCam_ErrParameter;
    if (m_type != QelCam_NodeType_Register)
        return QelCam_ErrNodeTypeMismatch;
    return m_camera->SetRegisterValue(m_cameraName, m_kind, value.getStr());
}

int32_t CameraNode::SetEnumString(const char* entry)
{
    if (!entry)
        return QelCam_ErrParameter;
    if (m_type != QelCam_NodeType_Enum)
        return QelCam_ErrNodeTypeMismatch;
    return m_camera->SetEnumValue(m_cameraName, m_kind, entry);
}

// Turns the position into the entry's name and sets by name, counting as GetEnumIndex does. With
// three entries, 0 to 2 are accepted, while -1 and 3 are parameter errors.
int32_t CameraNode::SetEnumIndex(int32_t index)
{
    if (m_type != QelCam_NodeType_Enum)
        return QelCam_ErrNodeTypeMismatch;
    // Read afresh: the index counts the entries the camera offers now.
    QELSDK::QelString current;
    QELSDK::QelStringArray names;
    // A failed read ends the call with the camera's own code, before the index is judged against
    // an unfilled list.
    if (const int32_t code = m_camera->GetEnumValue(m_cameraName, m_kind, &current, &names))
        return code;
    if (index < 0 || index >= names.length())
        return QelCam_ErrParameter;
    return m_camera->SetEnumValue(m_cameraName, m_kind, names[index].getStr());
}

CameraNode* NodeManager::GetNode(LogicCamera* camera, const std::string& cameraName, const std::string& requestedName,
                                 int32_t type, int32_t kind)
{
    // Keeps kind within the five maps, since it is used directly as the array index below.
    if (kind < 0 || kind > 4)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    // Creates an empty slot for a new name, which is filled under the same lock, so another caller
    // does not see it half made. The key is the requested name: a node asked for as Gain and sent
    // to the camera as GainRaw is filed under Gain.
    std::unique_ptr<CameraNode>& slot = m_maps[kind][requestedName];
    if (!slot)
        slot = std::make_unique<CameraNode>(camera, cameraName, requestedName, type, kind);
    // The map holds the node through a unique_ptr, so this pointer stays valid when later
    // insertions rehash the map.
    return slot.get();
}

} // namespace qelsdk
