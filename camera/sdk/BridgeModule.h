#pragma once

// Loader and call gate of the recording and image-saving plug-in: loaded by absolute path from the folder
// "QelBridgeModule" beside the SDK library, its three entry points resolved by name.

#include <QelCamCVBridge.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace qelsdk {

class BridgeModule {
public:
    explicit BridgeModule(std::string name);
    virtual ~BridgeModule();
    BridgeModule(const BridgeModule&) = delete;
    BridgeModule& operator=(const BridgeModule&) = delete;

    // False (and nothing loaded) when the file or one of the entry points is missing.
    bool Load();
    void Unload();
    bool IsLoaded() const { return m_module != nullptr; }

    QelVideoRecorder* CreateVideoRecorder();
    void ReleaseVideoRecorder(QelVideoRecorder* recorder);
    // Forwards the five values unchanged; QelCam_ErrInitObject when nothing is loaded.
    int32_t SaveImage(const void* data, int32_t height, int32_t width, int64_t pixelFormat, const void* path);

    // The plug-in folder: beside the SDK's code unless a test named another one.
    static std::string PluginFolder();
    static void SetPluginFolder(const std::string& folder);

private:
    std::unordered_map<std::string, void**> m_exports;
    std::string m_name;
    void* m_module = nullptr;
    QelCreateVideoRecorderFn m_createRecorder = nullptr;
    QelReleaseVideoRecorderFn m_releaseRecorder = nullptr;
    QelSaveImageFn m_saveImage = nullptr;
};

} // namespace qelsdk
