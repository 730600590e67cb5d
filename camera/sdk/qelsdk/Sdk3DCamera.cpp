// QELSDK::Qel3DCamera: the 3D camera handle, each member handed to the camera object behind it.

#include "FaceCall.h"
#include "HandleBinding.h"
#include "LogicCamera.h"

#include <QelSDK.h>

namespace QELSDK {

using qelsdk::FaceAction;
using qelsdk::FaceCall;
using qelsdk::FaceQuery;
using qelsdk::LogicCamera;

// Carries each call on a 3D handle to the LogicCamera at m_camera, by way of the face helpers.
// Operations that report a code give QelCam_ErrInitObject for an empty handle and
// QelCam_ErrOperationException for a throw; queries give a fallback value and the release calls
// give nothing. Opening, closing, starting and stopping use the 3D variants of LogicCamera, while
// the state, buffer and timeout calls use the same LogicCamera members as the 2D handle. The
// helpers run the lambda before they return, so capturing parameters by reference is enough.
long Qel3DCamera::Open()
{
    return FaceCall(m_camera, [](LogicCamera& c) { return c.Open3D(); });
}

long Qel3DCamera::Close()
{
    return FaceCall(m_camera, [](LogicCamera& c) { return c.Close3D(); });
}

// False can mean a closed camera, an empty handle or a failed query; the caller cannot tell these
// apart here.
bool Qel3DCamera::IsOpen()
{
    return FaceQuery(m_camera, false, [](LogicCamera& c) { return c.IsOpen(); });
}

bool Qel3DCamera::IsGrabbing()
{
    return FaceQuery(m_camera, false, [](LogicCamera& c) { return c.IsGrabbing(); });
}

long Qel3DCamera::StartGrab(Qel3DGrabType type)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.StartGrab3D(type); });
}

long Qel3DCamera::StopGrab()
{
    return FaceCall(m_camera, [](LogicCamera& c) { return c.StopGrab3D(); });
}

// Qel3DGrabType_None is also the answer for an empty handle or a throw, so it does not prove that
// the camera itself reported it.
Qel3DGrabType Qel3DCamera::GetGrabType()
{
    return FaceQuery(m_camera, Qel3DGrabType_None,
                     [](LogicCamera& c) { return static_cast<Qel3DGrabType>(c.GetGrabType()); });
}

long Qel3DCamera::GrabData(QelImage* image, Qel3DIntArray* heights, QelImage* intensity)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GrabData(image, heights, intensity); });
}

long Qel3DCamera::GrabContour(Qel3DIntArray* heights, QelImage* intensity)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GrabContour(heights, intensity); });
}

long Qel3DCamera::GrabBatchData(QelRangeImage* data, QelImage* intensity)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GrabBatchData(data, intensity); });
}

long Qel3DCamera::GetRawImage(void** rawImage)
{
    // The true marks the request as coming from the 3D handle; QelCamera::GetRawImage makes the
    // same call with false.
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetRawImage(rawImage, true); });
}

// A failed release stays invisible to the caller, since there is no return value and FaceAction
// swallows the exception.
void Qel3DCamera::ReleaseRawImage(void* rawImage)
{
    FaceAction(m_camera, [&](LogicCamera& c) { c.ReleaseRawImage(rawImage); });
}

long Qel3DCamera::GetIimage(void** image)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetIimage(image); });
}

void Qel3DCamera::ReleaseIimage(void* image)
{
    FaceAction(m_camera, [&](LogicCamera& c) { c.ReleaseIimage(image); });
}

long Qel3DCamera::RegisterRawImageHandler(I3DRawImageHandler* handler)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.Register3DRawImageHandler(handler); });
}

long Qel3DCamera::GetGrabBufferCount(unsigned int* count)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetGrabBufferCount(count); });
}

long Qel3DCamera::SetGrabBufferCount(unsigned int count)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.SetGrabBufferCount(count); });
}

long Qel3DCamera::SetGrabTimeout(int milliseconds)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.SetGrabTimeout(milliseconds); });
}

long Qel3DCamera::ClearPayloadBuffer()
{
    return FaceCall(m_camera, [](LogicCamera& c) { return c.ClearPayloadBuffer(); });
}

long Qel3DCamera::GetBatchCount(int* count)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetBatchCount(count); });
}

long Qel3DCamera::SetBatchCount(int count)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.SetBatchCount(count); });
}

long Qel3DCamera::GetGrabDataAccuracy(QelDataType* accuracy)
{
    // The two returns need one common type, which the explicit long fixes whatever type
    // LogicCamera returns.
    return FaceCall(m_camera, [&](LogicCamera& c) -> long {
        // A null target is still passed down, so LogicCamera decides which code answers it.
        if (!accuracy)
            return c.GetGrabDataAccuracy(nullptr);
        // LogicCamera writes an int32_t while the caller holds a QelDataType, so the value passes
        // through a local and is converted. Starting at 0 keeps it defined if the call returns
        // without writing; the caller's variable is then set to 0 even when the code reports a
        // failure. Only a throw leaves it untouched.
        int32_t value = 0;
        const int32_t code = c.GetGrabDataAccuracy(&value);
        *accuracy = static_cast<QelDataType>(value);
        return code;
    });
}

long Qel3DCamera::SetGrabDataAccuracy(QelDataType accuracy)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.SetGrabDataAccuracy(accuracy); });
}

// Looks only in the camera's own description; a caller that needs another source has to name it to
// Get3DCameraNodeMap.
long Qel3DCamera::GetNode(const char* name, QelNode* node)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNode(name, node, QelCam_DeviceXml_Camera); });
}

long Qel3DCamera::GetNodes(QelNodeArray* nodes)
{
    return FaceCall(m_camera, [&](LogicCamera& c) { return c.GetNodes(nodes, QelCam_DeviceXml_Camera); });
}

QelCameraAttribute* Qel3DCamera::Attribute()
{
    // The cast gives the fallback its pointer type: FaceQuery deduces its result from this
    // argument, and a bare nullptr would deduce std::nullptr_t.
    return FaceQuery(m_camera, static_cast<QelCameraAttribute*>(nullptr), [](LogicCamera& c) { return c.Attribute(); });
}

GenApi::INodeMap* Get3DCameraNodeMap(Qel3DCamera* camera, QelXmlSource kind)
{
    // A null camera becomes a null inner object and so takes the same fallback path as an empty
    // handle. Inner is evaluated before FaceQuery starts, hence outside its try block.
    return FaceQuery(camera ? qelsdk::HandleBinding::Inner(*camera) : nullptr, static_cast<GenApi::INodeMap*>(nullptr),
                     [&](LogicCamera& c) { return c.GetNodeMap(kind); });
}

} // namespace QELSDK
