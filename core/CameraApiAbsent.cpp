// The table of a build without the camera API library: discovery finds nothing and every camera call fails, so
// the rest of the core (and the modules above it) work and can be tested.
#include "CameraApi.h"
#include "SteadyClock.h"

namespace LxViewer {

namespace {

// Callers such as Device::open test for 0 and pass any other code on, so one shared code is enough
// for every failing stub.
constexpr int kAbsent = QelCam_ErrInitObject;

int discoveryDevices(_QEL_DEVICE_INFO_LIST_*, unsigned int)
{
    return 0;
}
int createDevice(void** handle, const _QEL_DEVICE_INFO_*)
{
    // The Device constructor ignores the return code and looks at the handle alone: null here
    // means that no holder is counted and its destructor deletes nothing.
    if (handle)
        *handle = nullptr;
    return kAbsent;
}
// Serves the calls that take just a handle: delete, open, close, start and stop.
int withHandle(void*)
{
    return kAbsent;
}
bool isOpen(void*)
{
    return false;
}
int modifyCamIpEx(const char*, const char*, const char*, const char*)
{
    return kAbsent;
}
int setGrabStrategy(void*, QelCamGrabStrategy)
{
    return kAbsent;
}
int grab(void*, void** payload)
{
    // Device::freePayload skips null, so a failed grab leaves nothing to release.
    if (payload)
        *payload = nullptr;
    return kAbsent;
}
int freePayload(void*, void*)
{
    return kAbsent;
}
int getAttribute(void*, _QEL_PAYLOAD_ATTRIBUTE_*)
{
    return kAbsent;
}
int getImage(void*, unsigned char**)
{
    return kAbsent;
}
int getImageSize(void*, uint64_t*)
{
    return kAbsent;
}
int getChunkList(void*, _QEL_CHUNK_LIST_*)
{
    return kAbsent;
}
int convertImage(const void*, const void*, unsigned int, void*, size_t*, uint8_t)
{
    return kAbsent;
}
int getNodes(void*, _QEL_NODE_INFO_*, unsigned int*)
{
    return kAbsent;
}
int getNodeType(void*, const char*, int*)
{
    return kAbsent;
}
int getAccessMode(void*, QelXmlSource, const char*, int*)
{
    return kAbsent;
}
template <typename T> int getValue(void*, QelXmlSource, const char*, T*)
{
    return kAbsent;
}
// T comes from the table slot: int64_t serves both the integer and the enum setter, const char*
// the string one.
template <typename T> int setValue(void*, QelXmlSource, const char*, T)
{
    return kAbsent;
}
int command(void*, QelXmlSource, const char*)
{
    return kAbsent;
}

} // namespace

const CameraApi& libraryCameraApi()
{
    // Filled by position, so the order must follow the fields of CameraApi; withHandle fits
    // several slots, and a mix-up among those would still compile. The last two entries are real
    // even here: the clock and the 1000 ms between lost checks.
    static const CameraApi api = {
        discoveryDevices,
        createDevice,
        withHandle,
        modifyCamIpEx,
        withHandle,
        withHandle,
        isOpen,
        withHandle,
        withHandle,
        isOpen,
        setGrabStrategy,
        withHandle,
        withHandle,
        grab,
        freePayload,
        getAttribute,
        getImage,
        getImageSize,
        getChunkList,
        convertImage,
        getNodes,
        getNodeType,
        getAccessMode,
        getValue<bool>,
        setValue<bool>,
        getValue<_QEL_INT_VALUE_>,
        setValue<int64_t>,
        getValue<_QEL_FLOAT_VALUE_>,
        setValue<double>,
        getValue<_QEL_ENUM_VALUE_>,
        setValue<int64_t>,
        getValue<char>,
        setValue<const char*>,
        command,
        steadyNowNs,
        1000,
    };
    return api;
}

} // namespace LxViewer
