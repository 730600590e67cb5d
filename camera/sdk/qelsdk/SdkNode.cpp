// QELSDK::QelNode: one feature of a camera's node map, each member handed to the node object behind it.

#include "CameraNode.h"
#include "FaceCall.h"

#include <QelSDK.h>

namespace QELSDK {

using qelsdk::CameraNode;
using qelsdk::FaceCall;
using qelsdk::FaceQuery;

QelNodeType QelNode::Type()
{
    // The cast is made inside the lambda so that its result has the same type as
    // QelNodeType_Unknown, the other value given to FaceQuery.
    return FaceQuery(m_node, QelNodeType_Unknown, [](CameraNode& n) { return static_cast<QelNodeType>(n.Type()); });
}

const char* QelNode::Name()
{
    // The caller gets a bare pointer and no storage of its own, so a name that is to be kept
    // should be copied.
    return FaceQuery(m_node, "", [](CameraNode& n) { return n.Name(); });
}

long QelNode::GetBool(bool* value)
{
    // The lambda captures this method's parameters by reference, here and below, so it must run
    // before FaceCall returns and must not be stored for later.
    return FaceCall(m_node, [&](CameraNode& n) { return n.GetBool(value); });
}

long QelNode::SetBool(bool value)
{
    return FaceCall(m_node, [&](CameraNode& n) { return n.SetBool(value); });
}

long QelNode::GetInt(int* value, int* min, int* max, int* increment)
{
    // The pointers go on as given, with no null test at this level.
    return FaceCall(m_node, [&](CameraNode& n) { return n.GetInt(value, min, max, increment); });
}

long QelNode::GetFloat(float* value, float* min, float* max, float* increment)
{
    return FaceCall(m_node, [&](CameraNode& n) { return n.GetFloat(value, min, max, increment); });
}

long QelNode::SetInt(int value)
{
    // No range check is made here; GetInt is the way to learn the limits and the step beforehand.
    return FaceCall(m_node, [&](CameraNode& n) { return n.SetInt(value); });
}

long QelNode::SetFloat(float value)
{
    return FaceCall(m_node, [&](CameraNode& n) { return n.SetFloat(value); });
}

long QelNode::GetEnumIndex(int* index, QelStringArray* entries)
{
    return FaceCall(m_node, [&](CameraNode& n) { return n.GetEnumIndex(index, entries); });
}

long QelNode::SetEnumIndex(int index)
{
    return FaceCall(m_node, [&](CameraNode& n) { return n.SetEnumIndex(index); });
}

long QelNode::GetEnumString(QelString* text, QelStringArray* entries)
{
    return FaceCall(m_node, [&](CameraNode& n) { return n.GetEnumString(text, entries); });
}

long QelNode::SetEnumString(const QelString& text)
{
    // Passes a plain C string, unlike SetString, so the node sees the text only up to its first
    // zero byte. The pointer belongs to the caller's string, which outlives the call.
    return FaceCall(m_node, [&](CameraNode& n) { return n.SetEnumString(text.getStr()); });
}

long QelNode::GetString(QelString* text)
{
    return FaceCall(m_node, [&](CameraNode& n) { return n.GetString(text); });
}

long QelNode::SetString(const QelString& text)
{
    return FaceCall(m_node, [&](CameraNode& n) { return n.SetString(text); });
}

long QelNode::GetRegister(QelString* text)
{
    return FaceCall(m_node, [&](CameraNode& n) { return n.GetRegister(text); });
}

long QelNode::SetRegister(const QelString& text)
{
    // Passes the QelString itself, so its length travels along with the characters.
    return FaceCall(m_node, [&](CameraNode& n) { return n.SetRegister(text); });
}

long QelNode::Execute(int timeoutMs)
{
    return FaceCall(m_node, [&](CameraNode& n) { return n.Execute(timeoutMs); });
}

} // namespace QELSDK
