#pragma once

// The recording and image-saving plug-in of the camera SDK: three C entry points, found by name after the SDK
// loads the plug-in from the folder "QelBridgeModule" beside itself.

#include <cstdint>

// A video recorder made by the plug-in. The SDK calls only these three operations and gives the object back
// through QelReleaseVideoRecorder.
class QelVideoRecorder {
public:
    // Opens the video file for frames of that size; colour frames are three bytes per pixel, blue first, mono
    // frames one byte. optionA is the recording quality, 1 to 100 (any other value keeps the writer's default).
    virtual bool Open(const char* path, uint32_t width, uint32_t height, float frameRate, int32_t optionA,
                      bool colour) = 0;
    // One frame of the size and kind given to Open.
    virtual bool Write(const uint8_t* frame) = 0;
    virtual void Close() = 0;

protected:
    ~QelVideoRecorder() = default;
};

extern "C" {
using QelCreateVideoRecorderFn = QelVideoRecorder* (*)();
using QelReleaseVideoRecorderFn = void (*)(QelVideoRecorder* recorder);
// Saves one image of a PFNC pixel format to a file (UTF-8 path; the format follows the extension); 0 or an SDK
// status code.
using QelSaveImageFn = int32_t (*)(const void* data, int32_t height, int32_t width, int64_t pixelFormat,
                                   const void* path);
}
