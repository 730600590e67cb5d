#pragma once

#include "Scene.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vykreadersim {

// A picture the reader plays instead of its sensor's (DeviceImageSource "Local").
struct LocalImage {
    std::string name; // the file's name
    std::shared_ptr<const Scene> scene;
};

// The images of a folder that the reader can play: PNG, JPEG and BMP files of its image size, in name order, made
// grey and read by a real decoder (zxing-cpp), so that their frames report the codes they show.
std::vector<LocalImage> loadLocalImages(const std::filesystem::path& folder, uint32_t width, uint32_t height);
// The codes a decoder finds in a grey picture (their corners as the reader reports them).
std::vector<DecodeResult> decodeImage(const uint8_t* pixels, uint32_t width, uint32_t height);

} // namespace vykreadersim
