// QELSDK::QelCamera: the 2D camera handle, each member handed to the camera object behind it.

#include "FaceCall.h"
#include "HandleBinding.h"
#include "LogicCamera.h"

#include <QelSDK.h>

namespace QELSDK {

using qelsdk::FaceAction;
using qelsdk::FaceCall;
using qelsdk::FaceQuery;
using qelsdk::LogicCamera;

// Carries each call on a 2D handle to the LogicCamera at m_camera, by way of the face helpers,
// which turn an empty handle or an exception into a code, a fallback value or silence. No state is
// kept here and no argument is checked, except for the null camera in Get2DCameraNodeMap; null
// pointers and odd counts reach LogicCamera as given. The node getters all end in the same two
// LogicCamera calls, GetNode and GetNodes, and differ only in the description source they pass.
long QelCamera::Open(const char* configFile)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.Open(configFile); });
}

long QelCamera::Close()
{
    return FaceCall(m_camera, [](LogicCamera& c) { return c.Close(); });
}

// False covers a closed camera as well as an empty handle and a failed query, so use the code from
// Open to learn why opening failed.
bool QelCamera::IsOpen()
{
    return FaceQuery(m_camera, false, [](LogicCamera& c) { return c.IsOpen(); });
}

bool QelCamera::IsGrabbing()
{
    return FaceQuery(m_camera, false, [](LogicCamera& c) { return c.IsGrabbing(); });
}

long QelCamera::StartGrab(QelGrabStrategy strategy, int count)
{
    // Strategy and count go down unchanged; a zero or negative count is for LogicCamera to judge.
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.StartGrab(strategy, count); });
}

long QelCamera::StopGrab()
{
    return FaceCall(m_camera, [](LogicCamera& c) { return c.StopGrab(); });
}

long QelCamera::GrabImage(QelImage* image, QelChunkData* chunk)
{
    // Both targets are handed on as they are, so a null chunk is not filtered out at this level.
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GrabImage(image, chunk); });
}

long QelCamera::GetRawImage(void** rawImage)
{
    // The false marks the request as coming from the 2D handle, where Qel3DCamera passes true.
    // ReleaseRawImage has no such flag and is the same call for both handles.
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetRawImage(rawImage, false); });
}

void QelCamera::ReleaseRawImage(void* rawImage)
{
    // A throw during the release is swallowed, so the caller gets no sign that it failed.
    FaceAction(m_camera, [&](LogicCamera& c) { c.ReleaseRawImage(rawImage); });
}

long QelCamera::GetIimage(void** image)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetIimage(image); });
}

void QelCamera::ReleaseIimage(void* image)
{
    FaceAction(m_camera, [&](LogicCamera& c) { c.ReleaseIimage(image); });
}

long QelCamera::RegisterImageHandler(IImageHandler* handler)
{
    // The handler is passed on as a bare pointer and not owned here. Image and raw image handlers
    // have separate registrations, so setting one goes through a different LogicCamera member than
    // the other.
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.RegisterImageHandler(handler); });
}

long QelCamera::RegisterRawImageHandler(IRawImageHandler* handler)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.RegisterRawImageHandler(handler); });
}

long QelCamera::GetGrabBufferCount(unsigned int* count)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetGrabBufferCount(count); });
}

long QelCamera::SetGrabBufferCount(unsigned int count)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.SetGrabBufferCount(count); });
}

long QelCamera::SetGrabTimeout(int milliseconds)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.SetGrabTimeout(milliseconds); });
}

long QelCamera::ClearPayloadBuffer()
{
    return FaceCall(m_camera, [](LogicCamera& c) { return c.ClearPayloadBuffer(); });
}

long QelCamera::GetCLCameraParam(char* first, char* second)
{
    // Both pointers go down without a length, so the room behind them is the caller's
    // responsibility.
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetCLCameraParam(first, second); });
}

long QelCamera::SetCLCameraParam(const char* first, const char* second)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.SetCLCameraParam(first, second); });
}

long QelCamera::GetRemoteNode(const char* name, QelNode* node)
{
    // The remote node getters read the camera's own description, the same source that
    // Qel3DCamera::GetNode uses.
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNode(name, node, QelCam_DeviceXml_Camera); });
}

long QelCamera::GetDevNode(const char* name, QelNode* node)
{
    // The device getters use the source called Card, not Camera; GetDevNodes must name the same
    // one, or a node from the list could not be looked up by name here.
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNode(name, node, QelCam_DeviceXml_Card); });
}

long QelCamera::GetTLNode(const char* name, QelNode* node)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNode(name, node, QelCam_DeviceXml_TL); });
}

long QelCamera::GetIFNode(const char* name, QelNode* node)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNode(name, node, QelCam_DeviceXml_IF); });
}

long QelCamera::GetDSNode(const char* name, QelNode* node)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNode(name, node, QelCam_DeviceXml_DS); });
}

long QelCamera::GetRemoteNodes(QelNodeArray* nodes)
{
    // The list getters mirror the single lookups source by source, so a change to one mapping
    // belongs in its partner as well.
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNodes(nodes, QelCam_DeviceXml_Camera); });
}

long QelCamera::GetDevNodes(QelNodeArray* nodes)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNodes(nodes, QelCam_DeviceXml_Card); });
}

long QelCamera::GetTLNodes(QelNodeArray* nodes)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNodes(nodes, QelCam_DeviceXml_TL); });
}

long QelCamera::GetIFNodes(QelNodeArray* nodes)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNodes(nodes, QelCam_DeviceXml_IF); });
}

long QelCamera::GetDSNodes(QelNodeArray* nodes)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNodes(nodes, QelCam_DeviceXml_DS); });
}

QelCameraAttribute* QelCamera::Attribute()
{
    // Null means an empty handle or a failure, so check the result before using it. The cast gives
    // FaceQuery the pointer type it deduces its result from.
    return FaceQuery(m_camera, static_cast<QelCameraAttribute*>(nullptr), [](LogicCamera& c) { return c.Attribute(); });
}

GenApi::INodeMap* Get2DCameraNodeMap(QelCamera* camera, QelXmlSource kind)
{
    // A null camera and an empty handle both end in a null inner object, and so in a null node
    // map. Here the caller picks the source through kind, while the node getters above each fix
    // theirs.
    return FaceQuery(camera ? qelsdk::HandleBinding::Inner(*camera) : nullptr, static_cast<GenApi::INodeMap*>(nullptr),
                     [&](LogicCamera& c) { return c.GetNodeMap(kind); });
}

} // namespace QELSDK
