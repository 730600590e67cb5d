/*
 * Locates the folder of the loaded binary holding this code and builds from it the Camera Link
 * protocol template, a path, driver file and two fixed fields joined by '#'.
 */
#include "internal/ModuleFolder.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>

namespace VYKGENICAM {

std::string ModuleFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) == 0 || !info.dli_fname)
        return {};
    // Made absolute, but links are not resolved.
    std::error_code error;
    std::string path = std::filesystem::absolute(info.dli_fname, error).string();
    if (error)
        path = info.dli_fname;
    const size_t slash = path.rfind('/');
    // Keeps the trailing slash so callers can append directly: /opt/x/libcam.so gives /opt/x/.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string GetProtocolTemplate()
{
    const std::string folder = ModuleFolder();
    const char* platform = "Linux64_x64";
    struct stat info {};
    const std::string driver = folder + "CLProtocol/" + platform + "/VykCLProtocolGenCP.so";
    // Without a driver beside the module, the parent's folder is named unchecked.
    const std::string base = ::stat(driver.c_str(), &info) == 0 ? "./CLProtocol/" : "../CLProtocol/";
    return folder + base + platform + "#VykCLProtocolGenCP.so#VYKMV#GENCP02";
}

} // namespace VYKGENICAM
