#include <genicam/VykGeniCam.h>

namespace VYKGENICAM {

void Init()
{
}

void UnInit()
{
}

std::vector<ICameraInfo*> Discovery(const char*)
{
    return {};
}

std::vector<ICameraInfo*> DiscoveryByTLType(uint64_t)
{
    return {};
}

ICamera* CreateCamera(ICameraInfo*)
{
    return nullptr;
}

ICamera* CreateCameraBySN(const char*)
{
    return nullptr;
}

ICamera* CreateCameraWithCLCamOnly()
{
    return nullptr;
}

std::vector<std::string> GetCLProtocols()
{
    return {};
}

std::vector<std::string> GetCLSerials()
{
    return {};
}

} // namespace VYKGENICAM
