// CDevice: saving a node map into a parameter file and loading one back.

#include "CallTrace.h"
#include "Device.h"
#include "FeatureFile.h"

using namespace VYKGENICAM;

namespace qelsdk {

// Gives both file operations one shared order of checks, so the same mistake yields the same code
// in each: null path, no camera, no such XML source, no node map. The caller may use map only when
// this returns 0.
int32_t CDevice::FileNodeMap(const char* method, int32_t kind, const char* path, GenApi::INodeMap*& map)
{
    const uint32_t shownKind = static_cast<uint32_t>(kind);
    if (!path)
        return RefuseWith(method, QelCam_ErrParameter, "", shownKind);
    if (!m_camera)
        return RefuseWith(method, QelCam_ErrNotOpen, "", shownKind);
    IXml* xml = GetXML(kind);
    if (!xml)
        return RefuseWith(method, QelCam_ErrXmlType, "", shownKind);
    map = xml->GetNodeMap();
    if (!map)
        return RefuseWith(method, QelCam_ErrNodeMap, "", shownKind);
    return 0;
}

int32_t CDevice::FeatureSave(int32_t kind, const char* path)
{
    const char* method = "CDevice::FeatureSave";
    // The pass is held until return. A missing pass is reported only when a path was given; with a
    // null path, FileNodeMap answers QelCam_ErrParameter instead, so a bad argument outranks a
    // closed device.
    const UseGate::Pass pass(m_nodeUse);
    if (!pass && path)
        return RefuseWith(method, QelCam_ErrNotOpen, "", static_cast<uint32_t>(kind));
    GenApi::INodeMap* map = nullptr;
    if (const int32_t code = FileNodeMap(method, kind, path, map))
        return code;
    GenApi::INode* start = FeatureFile::StartNode(*map);
    if (!start)
        return RefuseWith(method, QelCam_ErrNodeMap, "", static_cast<uint32_t>(kind));
    FeatureFile job;
    job.PrepareSave(start, path);
    // A file that could not be written is reported, and any earlier file at the path is left whole.
    if (job.Run() != 0)
        return RefuseWith(method, QelCam_ErrConfigFile, "", static_cast<uint32_t>(kind));
    return 0;
}

int32_t CDevice::FeatureLoad(int32_t kind, const char* path)
{
    const char* method = "CDevice::FeatureLoad";
    const UseGate::Pass pass(m_nodeUse);
    if (!pass && path)
        return RefuseWith(method, QelCam_ErrNotOpen, "", static_cast<uint32_t>(kind));
    GenApi::INodeMap* map = nullptr;
    if (const int32_t code = FileNodeMap(method, kind, path, map))
        return code;
    FeatureFileNode tree;
    FeatureXml::Read(tree, path);
    // Must stay ahead of the offset writes, so that a file yielding no nodes leaves the camera's
    // settings as they were.
    if (tree.children.empty())
        return RefuseWith(method, QelCam_ErrNodeMap, "", static_cast<uint32_t>(kind));
    // An image offset limits how large width and height may become, so both go to zero before the
    // file's sizes are applied. Their results are ignored, since a node map without these nodes
    // can still be loaded.
    SetIntValue(kind, "OffsetX", 0);
    SetIntValue(kind, "OffsetY", 0);
    FeatureFile job;
    job.PrepareLoad(&tree, map);
    if (job.Run() == 0)
        return RefuseWith(method, QelCam_ErrSetValue, "No value applied", static_cast<uint32_t>(kind));
    return 0;
}

} // namespace qelsdk
