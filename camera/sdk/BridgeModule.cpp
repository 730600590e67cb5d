/*
 * Opens the plug-in library by absolute path and passes calls on to the three functions it
 * exports. Load builds the path from PluginFolder, opens the library and fills the function
 * pointers, all of them or none. The call methods test their pointer first, so without a loaded
 * plug-in they return a null recorder, do nothing, or return an error code.
 */
#include "BridgeModule.h"

#include <QelCamDefines.h>

#include <dlfcn.h>
#include <mutex>

namespace qelsdk {

namespace {

std::mutex g_folderMutex;
std::string g_folderOverride;

std::string OwnFolder()
{
    // dladdr maps this function's own address to the file that contains it, so the folder is that
    // of the binary this code is linked into. The trailing slash is kept: "/opt/sdk/libx.so" gives
    // "/opt/sdk/".
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string BridgeModule::PluginFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_folderMutex);
        if (!g_folderOverride.empty())
            return g_folderOverride;
    }
    const std::string own = OwnFolder();
    return own.empty() ? std::string() : own + "QelBridgeModule";
}

void BridgeModule::SetPluginFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_folderOverride = folder;
}

BridgeModule::BridgeModule(std::string name) : m_name(std::move(name))
{
}

BridgeModule::~BridgeModule()
{
    Unload();
}

bool BridgeModule::Load()
{
    if (m_name.empty() || m_module)
        return false;
    const std::string folder = PluginFolder();
    // Only an absolute path: the plug-in is never searched for, and its own dependencies come from its RUNPATH,
    // so loading it changes no search path of the process.
    if (folder.empty() || folder[0] != '/')
        return false;
    const std::string file = folder + "/lib" + m_name + ".so";
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the plug-in's symbols out of the lookup for libraries loaded later.
    m_module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module)
        return false;
    m_exports = {{"QelCreateVideoRecorder", reinterpret_cast<void**>(&m_createRecorder)},
                 {"QelReleaseVideoRecorder", reinterpret_cast<void**>(&m_releaseRecorder)},
                 {"QelSaveImage", reinterpret_cast<void**>(&m_saveImage)}};
    for (const char* name : {"QelCreateVideoRecorder", "QelReleaseVideoRecorder", "QelSaveImage"}) {
        void* symbol = dlsym(m_module, name);
        if (!symbol) {
            // Also clears the pointers that earlier rounds of the loop filled, so a failed Load
            // leaves none set.
            Unload();
            return false;
        }
        *m_exports[name] = symbol;
    }
    return true;
}

void BridgeModule::Unload()
{
    if (!m_module)
        return;
    // The pointers are cleared along with the handle, because after dlclose they may refer to
    // unmapped code.
    m_createRecorder = nullptr;
    m_releaseRecorder = nullptr;
    m_saveImage = nullptr;
    dlclose(m_module);
    m_module = nullptr;
}

QelVideoRecorder* BridgeModule::CreateVideoRecorder()
{
    return m_createRecorder ? m_createRecorder() : nullptr;
}

void BridgeModule::ReleaseVideoRecorder(QelVideoRecorder* recorder)
{
    if (recorder && m_releaseRecorder)
        m_releaseRecorder(recorder);
}

int32_t BridgeModule::SaveImage(const void* data, int32_t height, int32_t width, int64_t pixelFormat, const void* path)
{
    return m_saveImage ? m_saveImage(data, height, width, pixelFormat, path) : QelCam_ErrInitObject;
}

} // namespace qelsdk
