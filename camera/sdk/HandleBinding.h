#pragma once

// How the device layer reaches into the exported handles: binds a camera, attribute or node handle to its inner
// object (no count involved), and hands a counted body to a value handle, which takes over the caller's one
// reference and gives back the body it held.

#include <QelSDK.h>

#include <vector>

namespace qelsdk {

class Img;
class RangeImage;
class ColorArray;
class LogicCamera;
class CameraAttribute;
class CameraNode;

struct HandleBinding {
    static void Bind(QELSDK::QelCamera& handle, LogicCamera* camera) { handle.m_camera = camera; }
    static void Bind(QELSDK::Qel3DCamera& handle, LogicCamera* camera) { handle.m_camera = camera; }
    static void Bind(QELSDK::QelCameraAttribute& handle, CameraAttribute* attribute) { handle.m_attribute = attribute; }
    static void Bind(QELSDK::QelNode& handle, CameraNode* node) { handle.m_node = node; }
    static LogicCamera* Inner(const QELSDK::QelCamera& handle) { return handle.m_camera; }
    static LogicCamera* Inner(const QELSDK::Qel3DCamera& handle) { return handle.m_camera; }
    static CameraAttribute* Inner(const QELSDK::QelCameraAttribute& handle) { return handle.m_attribute; }
    static CameraNode* Inner(const QELSDK::QelNode& handle) { return handle.m_node; }

    static void Adopt(QELSDK::QelImage& handle, Img* body);
    static void Adopt(QELSDK::QelRangeImage& handle, RangeImage* body);
    static void Adopt(QELSDK::QelColorArray& handle, ColorArray* body);
    static Img* Body(const QELSDK::QelImage& handle) { return handle.m_body; }
    static RangeImage* Body(const QELSDK::QelRangeImage& handle) { return handle.m_body; }
    static ColorArray* Body(const QELSDK::QelColorArray& handle) { return handle.m_body; }

    template <class T> static std::vector<T>& Items(QELSDK::QelCameraBaseArray<T>& array)
    {
        return array.m_body->items;
    }
};

// A handle bound to the object, made in one step.
template <class Handle, class Inner> Handle BoundHandle(Inner* inner)
{
    Handle handle;
    HandleBinding::Bind(handle, inner);
    return handle;
}

} // namespace qelsdk
