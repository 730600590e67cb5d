#pragma once

#include "Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace vykreadersim {

// A picture the reader plays instead of its sensor's (DeviceImageSource "Local").
struct LocalImage {
    std::string name; // the file's name
    std::shared_ptr<const Scene> scene;
};

// The pictures the reader can play out of the files of its image folder (name and bytes, in the order given): PNG,
// JPEG and BMP files of its image size, made grey and read by a real decoder (zxing-cpp), so that their frames report
// the codes they show. Anything else is left out.
std::vector<LocalImage> loadLocalImages(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                                        uint32_t width, uint32_t height);
// The codes a decoder finds in a grey picture (their corners as the reader reports them).
std::vector<DecodeResult> decodeImage(const uint8_t* pixels, uint32_t width, uint32_t height);

} // namespace vykreadersim
