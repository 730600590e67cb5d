// A module's URL and the description it names: the URL text up to the first newline, the description's bytes
// after it, loaded the way a module port loads them.
#include "internal/CtiPort.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string url = input.substr(0, newline);
    std::string bytes = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    VYKGENICAM::LocalUrl place;
    if (!VYKGENICAM::ParseLocalUrl(url, place))
        place.fileType = url.size() % 2 ? "ZIP" : "XML";
    if (bytes.size() > place.length && place.length > 0)
        bytes.resize(place.length);
    try {
        GenApi::CNodeMapRef map("Device");
        VYKGENICAM::BuildNodeMap(map, place.fileType, bytes);
        GenApi::NodeList_t nodes;
        map._GetNodeMap()->GetNodes(nodes);
    } catch (const GenICam::GenericException&) {
    }
    return 0;
}
