/*
 * Translates in two directions from constant tables: status codes into log texts, and negative
 * result codes of lower layers into status codes. The text table is searched by bisection and
 * therefore depends on its order, while the result maps are short, unordered and scanned from the
 * front. A caller typically passes a raw result with one of the exported maps and its own fallback
 * to MapResultCode, and can then hand the status code to ErrorText. Nothing here changes after
 * start-up, so the functions share no mutable state.
 */
#include "ErrorText.h"

#include <QelCamDefines.h>

#include <algorithm>
#include <iterator>

namespace qelsdk {

namespace {

// One row of the text table. The text points to a string literal, so it stays valid for the whole
// run.
struct CodeText {
    int32_t code;
    const char* text;
};

// Sorted by code. The texts are the system's own, misspellings included: logs are compared with them.
constexpr CodeText kCodeTexts[] = {
    {QelCam_Ok, "Success"},
    {QelCam_ErrInitObject, "Incorrect initialization object"},
    {QelCam_ErrParameter, "Parameter is invalid"},
    {QelCam_ErrSdkVersion, "SDK version mismatch"},
    {QelCam_ErrUnknown, "Unknow error"},
    {QelCam_ErrSearchCamera, "Failed to search Camera"},
    {QelCam_ErrCallConflict, "Function or interface call conflict"},
    {QelCam_ErrModifyIp, "Failed to modify camera ip address"},
    {QelCam_ErrModifyPersistentIp, "Failed to modify persistent camera ip address"},
    {QelCam_ErrCreateCamera, "Failed to create a camera object"},
    {QelCam_ErrOperationException, "Camera operation exception"},
    {QelCam_ErrCameraNotFound, "Cannot to find Camera"},
    {QelCam_ErrCameraOffline, "Camera is offline"},
    {QelCam_ErrOpenCamera, "Failed to open camera"},
    {QelCam_ErrCameraMismatchAcq, "Camera mismatch witch ACQ"},
    {QelCam_ErrNotSupported, "Camera does not support"},
    {QelCam_ErrNotOpen, "Camera isn't open"},
    {QelCam_ErrAlreadyOpen, "Camera allready open"},
    {QelCam_ErrCameraOccupied, "Camera occupied by another device"},
    {QelCam_ErrCameraRemoved, "The camera was removed"},
    {QelCam_ErrStartGrab, "Failed to start grab"},
    {QelCam_ErrNotGrabbing, "Camera isn't grabbing"},
    {QelCam_ErrGrabbing, "Camera is grabbing"},
    {QelCam_ErrGrabFailed, "Camera grab failed"},
    {QelCam_ErrGrabTimeout, "Grab image timeout"},
    {QelCam_ErrWaitTrigger, "Wait for trigger failed"},
    {QelCam_ErrSoftwareTrigger, "Failed to set software trigger"},
    {QelCam_ErrGrabException, "Camera grab image exception"},
    {QelCam_ErrCaptureInterrupted, "Capture interrupted"},
    {QelCam_ErrCaptureBuffer, "Insufficient buffer for capture"},
    {QelCam_ErrSetValue, "Failed to set parameter value"},
    {QelCam_ErrGetValue, "Failed to Get parameter value"},
    {QelCam_ErrSendCommand, "Failed to send command"},
    {QelCam_ErrAck, "Get ACK failed, maybe result of wrong IP"},
    {QelCam_ErrConfigFile, "Open camera configuration file error"},
    {QelCam_ErrXmlType, "XML type error"},
    {QelCam_ErrNodeName, "Node name is invalid"},
    {QelCam_ErrNodeNotReadable, "Node is forbidden to read"},
    {QelCam_ErrNodeNotWritable, "Node is forbidden to write"},
    {QelCam_ErrNodeTypeInvalid, "Node type is invalid"},
    {QelCam_ErrNodeTypeMismatch, "Node type is unmatched"},
    {QelCam_ErrNodeValue, "The value of node is wrong"},
    {QelCam_ErrNodeMap, "Failed to access the node map"},
    {QelCam_ErrRootNode, "Failed to get root node"},
    {QelCam_ErrTraverseNodes, "Failed to traverse nodes"},
    {QelCam_ErrImageData, "Image data is invalid"},
    {QelCam_ErrCreateImageFile, "Failed to create image file"},
    {QelCam_ErrImageType, "Image type does not support"},
    {QelCam_ErrImageIncomplete, "Grab Image not complete"},
    {QelCam_ErrConvertImage, "Failed to convert to image"},
    {QelCam_ErrImageFormat, "Image format is wrong"},
    {QelCam_ErrImageProperties, "Failed to get image properties"},
    {QelCam_ErrImageOutOfBounds, "Image data out of bounds"},
    {QelCam_ErrChunkEmpty, "Chunk data is empty"},
    {QelCam_ErrChunkLength, "Chunk data length is abnormal"},
    {QelCam_ErrChunkParse, "Chunk parsing exception"},
    {QelCam_ErrMemoryAlloc, "Memory allocation failed"},
    {QelCam_ErrAppendBuffer, "Failed to append buffer"},
    {QelCam_ErrResourceExhausted, "System resource exhausted"},
    {QelCam_ErrTargetTooSmall, "Insufficient memory length at the target address"},
    {QelCam_ErrCtiObject, "Failed to get CTI object"},
    {QelCam_ErrPortNull, "Failed to get any port (card port, data stream port, or device port) is null"},
    {QelCam_ErrIfPort, "Failed to get IF port"},
    {QelCam_ErrDevicePort, "Failed to get device port"},
    {QelCam_ErrStreamPort, "Failed to get device data stream port"},
    {QelCam_ErrStream, "Failed to get device data stream"},
    {QelCam_ErrStreamCountZero, "Device data stream count is zero"},
    {QelCam_ErrStreamId, "Failed to get device data stream ID"},
    {QelCam_ErrOpenStream, "Failed to open data stream"},
    {QelCam_ErrNodeMapNull, "Device nodemap is null"},
    {QelCam_ErrPayloadSize, "Invalid payload size"},
    {QelCam_ErrRegisterImageEvent, "Failed to register image event"},
    {QelCam_ErrCti, "CTI error"},
    {QelCam_ErrDataStream, "DS error"},
    {QelCam_ErrGenTLEvent, "GenTL Event error"},
    {QelCam_ErrBuffer, "Buf error"},
};
// Adding or removing a row means changing this count too. The assertion does not check the order:
// a new row must also go to its numeric place, or the bisection in ErrorText can miss it and its
// neighbours.
static_assert(std::size(kCodeTexts) == 76, "one text per listed code");

// Several results may share a status code, as -3 and -21 both become QelCam_ErrCti, so the map
// cannot be reversed. Results in the gaps, such as -6 to -9, get the caller's fallback.
constexpr std::pair<int32_t, int32_t> kGrab[] = {
    {-1, QelCam_ErrParameter},        {-2, QelCam_ErrNotGrabbing},         {-3, QelCam_ErrCti},
    {-4, QelCam_ErrDataStream},       {-5, QelCam_ErrGenTLEvent},          {-10, QelCam_ErrGrabException},
    {-11, QelCam_ErrGrabTimeout},     {-12, QelCam_ErrCaptureInterrupted}, {-13, QelCam_ErrCaptureBuffer},
    {-14, QelCam_ErrChunkParse},      {-15, QelCam_ErrResourceExhausted},  {-21, QelCam_ErrCti},
    {-22, QelCam_ErrImageProperties}, {-23, QelCam_ErrImageIncomplete},    {-24, QelCam_ErrBuffer},
    {-25, QelCam_ErrImageFormat},     {-26, QelCam_ErrImageOutOfBounds},
};
// Covers -1 to -7 without a gap; a result below -7 gets the caller's fallback.
constexpr std::pair<int32_t, int32_t> kOpen[] = {
    {-1, QelCam_ErrCtiObject},       {-2, QelCam_ErrIfPort},   {-3, QelCam_ErrDevicePort}, {-4, QelCam_ErrStream},
    {-5, QelCam_ErrStreamCountZero}, {-6, QelCam_ErrStreamId}, {-7, QelCam_ErrOpenStream},
};
// Both -1 and -10 become QelCam_ErrStartGrab, so the status code alone does not tell which of the
// two occurred.
constexpr std::pair<int32_t, int32_t> kStartGrab[] = {
    {-1, QelCam_ErrStartGrab},   {-2, QelCam_ErrPortNull},     {-3, QelCam_ErrCtiObject},
    {-4, QelCam_ErrStreamPort},  {-5, QelCam_ErrNodeMapNull},  {-6, QelCam_ErrPayloadSize},
    {-7, QelCam_ErrMemoryAlloc}, {-8, QelCam_ErrAppendBuffer}, {-9, QelCam_ErrRegisterImageEvent},
    {-10, QelCam_ErrStartGrab},
};
// There is no entry for -3, which therefore ends as the caller's fallback.
constexpr std::pair<int32_t, int32_t> kIpChange[] = {
    {-1, QelCam_ErrCameraRemoved},
    {-2, QelCam_ErrModifyIp},
    {-4, QelCam_ErrModifyPersistentIp},
};

} // namespace

// The maps only point at the arrays above, which live as long as the program. A const object at
// namespace scope is local to its source file unless declared extern first, so the declarations in
// ErrorText.h are what make these four visible to other files.
const ResultMap GrabResultMap{kGrab, std::size(kGrab)};
const ResultMap OpenResultMap{kOpen, std::size(kOpen)};
const ResultMap StartGrabResultMap{kStartGrab, std::size(kStartGrab)};
const ResultMap IpChangeResultMap{kIpChange, std::size(kIpChange)};

// Finds the text by bisection over the sorted table and returns a copy of it, so the caller owns
// the string.
std::string ErrorText(int32_t code)
{
    const auto* end = std::end(kCodeTexts);
    const auto* it =
        std::lower_bound(std::begin(kCodeTexts), end, code, [](const CodeText& e, int32_t c) { return e.code < c; });
    // The search stops at the first row whose code is not less than the one wanted. For an
    // unlisted code that is the next higher row, or the end when the code is above them all, so
    // both tests are needed before the row is used.
    if (it != end && it->code == code)
        return it->text;
    // Distinct from "Unknow error", which is the text of the listed code QelCam_ErrUnknown.
    return "Unknown ErrorCode";
}

int32_t MapResultCode(const ResultMap& map, int32_t code, int32_t fallback)
{
    // Success stays 0 whatever the map holds, so the fallback can be an error code without turning
    // success into failure.
    if (code == 0)
        return 0;
    // The first match wins, so the entries need no order. With GrabResultMap, -11 matches the
    // seventh entry and gives QelCam_ErrGrabTimeout; -6 matches none and gives the fallback, as
    // does a positive code.
    for (size_t i = 0; i < map.size; ++i)
        if (map.entries[i].first == code)
            return map.entries[i].second;
    return fallback;
}

} // namespace qelsdk
