#pragma once

// Texts of the SDK's status codes, used only in the SDK log, and the maps that turn the negative results of the
// GenTL consumer and of the IP change into status codes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace qelsdk {

// The code's fixed text; "Unknown ErrorCode" for a code without one.
std::string ErrorText(int32_t code);

// One constant map from a negative result code to a status code.
struct ResultMap {
    const std::pair<int32_t, int32_t>* entries;
    size_t size;
};

// 0 for 0 (the map is not consulted), the mapped code when the map has one, otherwise the fallback.
int32_t MapResultCode(const ResultMap& map, int32_t code, int32_t fallback);

// Results of the consumer camera's GetImage (fallback 100100023), Open (100100013) and StartGrab (100100020), and
// of the network utilities' SetCameraIP (100100007).
extern const ResultMap GrabResultMap;
extern const ResultMap OpenResultMap;
extern const ResultMap StartGrabResultMap;
extern const ResultMap IpChangeResultMap;

} // namespace qelsdk
