/*
 * Stands in for the camera library with cameras that follow a script. Constructing
 * ScriptedCameraApi installs a table of plain functions, which find their camera by handle and
 * pass the call on to it. A grab takes the next scripted step, else an endless frame, else times
 * out, and returns frames as heap payloads that the caller must free. Node calls go through one
 * gate that can block, fail or log them. The API mutex guards cameras, handles and live payloads,
 * while each camera has its own mutex for script and nodes.
 */
#include "ScriptedCamera.h"

#include "CameraApi.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace lxcoretest {

namespace {

// The table's functions have no context argument, so they reach the state through this pointer. It
// is set for the lifetime of one ScriptedCameraApi, which must exist before any table function
// runs.
ScriptedCameraApi* g_api = nullptr;

// What the opaque payload pointer refers to. It holds its own copy of the frame, so pixel and
// chunk pointers given to the caller stay valid until the payload is freed.
struct Payload {
    ScriptedCamera* camera;
    ScriptedFrame frame;
    bool complete;
    std::vector<uint8_t> pixels;

    const uint8_t* data() const { return frame.sharedPixels ? frame.sharedPixels->data() : pixels.data(); }
};

// Bits 16 to 23 of the format hold the bits per pixel: 0x01100007 has 0x10 = 16 there, giving 2
// bytes, and 0x02180014 has 0x18 = 24, giving 3. Fewer than 8 bits give 0, which grab raises to 1.
uint32_t bytesPerPixel(uint32_t pixelFormat)
{
    return ((pixelFormat >> 16) & 0xFF) / 8;
}

// Cuts the text to N - 1 characters, so the zeroed field keeps its terminator.
template <std::size_t N> void putText(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

ScriptedCameraApi& api()
{
    return *g_api;
}

// Gives null for a handle that was not created or is already deleted. It locks the API mutex,
// which is not recursive, so callers must not hold that mutex.
ScriptedCamera* cameraOf(void* handle)
{
    return handle ? api().camera(handle) : nullptr;
}

int discoveryDevices(_QEL_DEVICE_INFO_LIST_* list, unsigned int)
{
    if (!list)
        return QelCam_ErrParameter;
    std::lock_guard<std::mutex> lock(api().mutex);
    uint32_t n = 0;
    for (const auto& c : api().cameras)
        if (c->present.load() && n < QEL_CAM_MAX_DEVICE_NUM)
            list->devices[n++] = c->info;
    // With no camera present the call succeeds and leaves the caller's count untouched.
    if (n > 0)
        list->count = n;
    return 0;
}

int createDevice(void** handle, const _QEL_DEVICE_INFO_* info)
{
    if (!handle || !info)
        return QelCam_ErrParameter;
    *handle = nullptr;
    std::lock_guard<std::mutex> lock(api().mutex);
    // The handle is the camera's own address, so creating a device twice for one camera gives
    // equal handles. Presence is not checked here, only the device id.
    for (const auto& c : api().cameras)
        if (std::strncmp(c->info.devId, info->devId, sizeof(info->devId)) == 0)
            *handle = c.get();
    if (*handle)
        api().registered.insert(*handle);
    return *handle ? 0 : QelCam_ErrCreateCamera;
}

int deleteDevice(void* handle)
{
    if (!cameraOf(handle))
        return QelCam_ErrParameter;
    {
        // Just the registration goes. The camera object stays, so its counters remain readable and
        // a handle can be created for it again.
        std::lock_guard<std::mutex> lock(api().mutex);
        api().registered.erase(handle);
    }
    ++api().m_handlesDeleted;
    return 0;
}

int modifyCamIpEx(const char* serial, const char* ip, const char* mask, const char* gateway)
{
    std::lock_guard<std::mutex> lock(api().mutex);
    // The change is logged as "serial ip mask gateway"; the camera's device record stays as it
    // was.
    api().m_ipChanges.push_back(std::string(serial) + " " + ip + " " + mask + " " + gateway);
    return 0;
}

// The camera behind the handle makes the call; an unknown handle is refused.
template <int (ScriptedCamera::*call)()> int onCamera(void* handle)
{
    // Taking the member function as a template argument makes each instance a plain function,
    // which the table needs.
    ScriptedCamera* c = cameraOf(handle);
    return c ? (c->*call)() : QelCam_ErrParameter;
}

// shown is the text that goes into the write log, while call does the actual access under the
// camera's lock.
int onNode(void* handle, const char* name, bool write, const std::string& shown,
           const std::function<int(ScriptedNode&)>& call)
{
    ScriptedCamera* c = cameraOf(handle);
    return c ? c->nodeCall(name, call, write, shown) : QelCam_ErrParameter;
}

bool isDeviceOpen(void* handle)
{
    ScriptedCamera* c = cameraOf(handle);
    // Clearing online makes an open camera look closed without a close call, like a lost
    // connection.
    return c && c->isOpen() && c->online.load();
}

bool clIsCamOpen(void* handle)
{
    ScriptedCamera* c = cameraOf(handle);
    return c && c->clIsOpen() && c->online.load();
}

int setGrabStrategy(void* handle, QelCamGrabStrategy strategy)
{
    if (!cameraOf(handle))
        return QelCam_ErrParameter;
    // Strategies 0 to 2 are accepted but have no effect on the grabs.
    return strategy > 2 ? QelCam_ErrParameter : 0;
}

int grab(void* handle, void** payload)
{
    ScriptedCamera* c = cameraOf(handle);
    if (!c || !payload)
        return QelCam_ErrParameter;
    // The clock belongs to the API object, so the camera gets a callback to advance it.
    return c->grab(
        payload, [](int64_t ns) { api().advance(ns); }, api().grabWaitMs.load());
}

int freePayload(void* handle, void* payload)
{
    // Looked up before locking, because cameraOf takes the same mutex and would deadlock below.
    const bool known = cameraOf(handle) != nullptr;
    {
        std::lock_guard<std::mutex> lock(api().mutex);
        // Erasing from the live set proves that the payload exists. A second free, a foreign
        // pointer or a deleted handle is counted as a bad free and nothing is deleted.
        if (!known || api().livePayloads.erase(payload) == 0) {
            ++api().m_badFrees;
            return QelCam_ErrParameter;
        }
    }
    delete static_cast<Payload*>(payload);
    return 0;
}

int payloadGetAttribute(void* payload, _QEL_PAYLOAD_ATTRIBUTE_* attribute)
{
    if (!payload || !attribute)
        return QelCam_ErrParameter;
    const Payload* p = static_cast<Payload*>(payload);
    attribute->nFrameID = p->frame.frameId;
    attribute->bComplete = p->complete;
    attribute->bHasChunkData = !p->frame.chunks.empty();
    attribute->nPayloadMode = QelCam_PayloadMode_2D;
    attribute->nWidth = p->frame.width;
    attribute->nHeight = p->frame.height;
    attribute->nPixelFormat = p->frame.pixelFormat;
    attribute->nPaddingX = p->frame.paddingX;
    return 0;
}

int payloadGetImage(void* payload, unsigned char** pixels)
{
    if (!payload || !pixels)
        return QelCam_ErrParameter;
    *pixels = const_cast<uint8_t*>(static_cast<Payload*>(payload)->data());
    return 0;
}

int payloadGetImageSize(void* payload, uint64_t* size)
{
    if (!payload || !size)
        return QelCam_ErrParameter;
    // Reports the real buffer size, which a script may set apart from what width, height and
    // format suggest.
    const Payload* p = static_cast<Payload*>(payload);
    *size = p->frame.sharedPixels ? p->frame.sharedPixels->size() : p->pixels.size();
    return 0;
}

int payloadGetChunkList(void* payload, _QEL_CHUNK_LIST_* list)
{
    if (!payload || !list)
        return QelCam_ErrParameter;
    Payload* p = static_cast<Payload*>(payload);
    // The entries point into the payload's own chunk data and are valid until it is freed. Chunks
    // beyond QEL_CAM_MAX_CHUNKS are left out.
    list->nChunkCount = 0;
    for (auto& chunk : p->frame.chunks) {
        if (list->nChunkCount == QEL_CAM_MAX_CHUNKS)
            break;
        _QEL_CHUNK_ENTRY_& e = list->stChunks[list->nChunkCount++];
        e.nChunkID = chunk.first;
        e.nChunkLength = chunk.second.size();
        e.pChunkData = chunk.second.data();
    }
    return 0;
}

// Enough of the conversion for the tests: Mono16 to Mono8 (high bytes), RGB8 to three channels blue first.
int payloadConvertImage(const void* imageInfo, const void* src, unsigned int target, void* dst, size_t* dstSize,
                        uint8_t)
{
    if (!imageInfo || !src || !dstSize)
        return QelCam_ErrParameter;
    // The image description is read as raw bytes: two 64-bit dimensions at offset 0 and the 32-bit
    // pixel format at offset 48. A change to that layout must be followed here.
    uint64_t size[2];
    uint32_t format = 0;
    std::memcpy(size, imageInfo, sizeof(size));
    std::memcpy(&format, static_cast<const uint8_t*>(imageInfo) + 48, 4);
    const uint64_t pixels = size[0] * size[1];
    const bool colour = format == 0x02180014;
    if (target != 0 || (!colour && format != 0x01100007))
        return QelCam_ErrImageType;
    const size_t needed = colour ? pixels * 3 : pixels;
    // A call without a target only asks for the size. For 4 x 2 pixels that is 8 bytes from Mono16
    // and 24 from RGB8.
    if (!dst) {
        *dstSize = needed;
        return 0;
    }
    if (*dstSize < needed)
        return QelCam_ErrTargetTooSmall;
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = static_cast<uint8_t*>(dst);
    // Reads the source as one run without row padding. An RGB pixel 10, 20, 30 becomes 30, 20, 10.
    // A little-endian Mono16 value 0x1234 is stored as 34 12, so the byte at 2 * i + 1 gives 0x12.
    for (uint64_t i = 0; i < pixels; ++i) {
        if (colour) {
            out[3 * i] = in[3 * i + 2];
            out[3 * i + 1] = in[3 * i + 1];
            out[3 * i + 2] = in[3 * i];
        } else {
            out[i] = in[2 * i + 1];
        }
    }
    return 0;
}

int getNodes(void* handle, _QEL_NODE_INFO_* nodes, unsigned int* count)
{
    ScriptedCamera* c = cameraOf(handle);
    return c ? c->getNodes(nodes, count) : QelCam_ErrParameter;
}

int getNodeType(void* handle, const char* name, int* type)
{
    // The comma expression stores the type and then returns 0 for success.
    return onNode(handle, name, false, "", [&](ScriptedNode& n) { return *type = n.type, 0; });
}

int getNodeAccessModeEx(void* handle, QelXmlSource, const char* name, int* mode)
{
    return onNode(handle, name, false, "", [&](ScriptedNode& n) { return *mode = n.access, 0; });
}

// On a type mismatch the action does not run, so neither the node nor the caller's output changes,
// and the error keeps a write out of the log.
int typed(ScriptedNode& n, QelCamNodeType type, const std::function<void()>& action)
{
    if (n.type != type)
        return QelCam_ErrNodeTypeMismatch;
    action();
    return 0;
}

int getBoolValueEx(void* handle, QelXmlSource, const char* name, bool* value)
{
    return onNode(handle, name, false, "",
                  [&](ScriptedNode& n) { return typed(n, QelCam_NodeType_Bool, [&] { *value = n.boolValue; }); });
}

int setBoolValueEx(void* handle, QelXmlSource, const char* name, bool value)
{
    return onNode(handle, name, true, value ? "1" : "0",
                  [&](ScriptedNode& n) { return typed(n, QelCam_NodeType_Bool, [&] { n.boolValue = value; }); });
}

int getIntValueEx(void* handle, QelXmlSource, const char* name, _QEL_INT_VALUE_* value)
{
    return onNode(handle, name, false, "",
                  [&](ScriptedNode& n) { return typed(n, QelCam_NodeType_Int, [&] { *value = n.intValue; }); });
}

int setIntValueEx(void* handle, QelXmlSource, const char* name, int64_t value)
{
    return onNode(handle, name, true, std::to_string(value), [&](ScriptedNode& n) {
        // Replaces just the current value; no range is checked here.
        return typed(n, QelCam_NodeType_Int, [&] { n.intValue.nCurValue = value; });
    });
}

int getFloatValueEx(void* handle, QelXmlSource, const char* name, _QEL_FLOAT_VALUE_* value)
{
    return onNode(handle, name, false, "",
                  [&](ScriptedNode& n) { return typed(n, QelCam_NodeType_Float, [&] { *value = n.floatValue; }); });
}

int setFloatValueEx(void* handle, QelXmlSource, const char* name, double value)
{
    // to_string prints six decimals, so writing 0.5 is logged as "0.500000".
    return onNode(handle, name, true, std::to_string(value), [&](ScriptedNode& n) {
        return typed(n, QelCam_NodeType_Float, [&] { n.floatValue.dCurValue = value; });
    });
}

int getEnumValueEx(void* handle, QelXmlSource, const char* name, _QEL_ENUM_VALUE_* value)
{
    return onNode(handle, name, false, "", [&](ScriptedNode& n) {
        return typed(n, QelCam_NodeType_Enum, [&] {
            value->nCurValue = n.enumValue;
            value->nSupportedNum = 0;
            for (const auto& e : n.entries) {
                // Entries beyond the fixed array are dropped, while the call still succeeds.
                if (value->nSupportedNum == QEL_CAM_MAX_ENUM_ENTRIES)
                    break;
                _QEL_ENUM_ENTRY_& out = value->stSupportValue[value->nSupportedNum++];
                out.nValue = e.first;
                putText(out.strSymbolic, e.second);
            }
        });
    });
}

int setEnumValueEx(void* handle, QelXmlSource, const char* name, int64_t value)
{
    // The value is not compared with the node's entries, so a number outside the list is stored
    // too.
    return onNode(handle, name, true, std::to_string(value),
                  [&](ScriptedNode& n) { return typed(n, QelCam_NodeType_Enum, [&] { n.enumValue = value; }); });
}

int getStringValueEx(void* handle, QelXmlSource, const char* name, char* value)
{
    return onNode(handle, name, false, "", [&](ScriptedNode& n) {
        return typed(n, QelCam_NodeType_String, [&] {
            // Longer strings are cut to leave room for the terminator. The caller's buffer must
            // hold QEL_CAM_STRING_VALUE_SIZE bytes.
            const size_t length = std::min<size_t>(n.stringValue.size(), QEL_CAM_STRING_VALUE_SIZE - 1);
            std::memcpy(value, n.stringValue.data(), length);
            value[length] = '\0';
        });
    });
}

int setStringValueEx(void* handle, QelXmlSource, const char* name, const char* value)
{
    return onNode(handle, name, true, value,
                  [&](ScriptedNode& n) { return typed(n, QelCam_NodeType_String, [&] { n.stringValue = value; }); });
}

int setCommandValueEx(void* handle, QelXmlSource, const char* name)
{
    // Running a command changes no node; its trace is "name=run" in the write log.
    return onNode(handle, name, true, "run", [&](ScriptedNode& n) { return typed(n, QelCam_NodeType_Cmd, [] {}); });
}

int64_t nowNs()
{
    return api().now();
}

// Filled by position, so the order must match the fields of CameraApi. Several neighbours share a
// signature, such as open and close, and swapping them would still compile.
const LxViewer::CameraApi kTable = {
    discoveryDevices,
    createDevice,
    deleteDevice,
    modifyCamIpEx,
    onCamera<&ScriptedCamera::open>,
    onCamera<&ScriptedCamera::close>,
    isDeviceOpen,
    onCamera<&ScriptedCamera::clOpen>,
    onCamera<&ScriptedCamera::clClose>,
    clIsCamOpen,
    setGrabStrategy,
    onCamera<&ScriptedCamera::startGrabbing>,
    onCamera<&ScriptedCamera::stopGrabbing>,
    grab,
    freePayload,
    payloadGetAttribute,
    payloadGetImage,
    payloadGetImageSize,
    payloadGetChunkList,
    payloadConvertImage,
    getNodes,
    getNodeType,
    getNodeAccessModeEx,
    getBoolValueEx,
    setBoolValueEx,
    getIntValueEx,
    setIntValueEx,
    getFloatValueEx,
    setFloatValueEx,
    getEnumValueEx,
    setEnumValueEx,
    getStringValueEx,
    setStringValueEx,
    setCommandValueEx,
    nowNs,
    20,
};

} // namespace

// advanceNs moves the scripted clock during the grab, so tests control frame timing without real
// waiting.
GrabStep GrabStep::frameAfter(int64_t advanceNs, ScriptedFrame frame)
{
    return {0, std::move(frame), advanceNs};
}

// Unlike a timeout, this step delivers a payload along with its error code, marked as not
// complete.
GrabStep GrabStep::incompleteAfter(int64_t advanceNs, ScriptedFrame frame)
{
    return {QelCam_ErrImageIncomplete, std::move(frame), advanceNs};
}

// A queued timeout is returned at once; a grab with nothing to deliver waits first.
GrabStep GrabStep::timeout()
{
    return {QelCam_ErrGrabTimeout, {}, 0};
}

GrabStep GrabStep::error(int code)
{
    return {code, {}, 0};
}

_QEL_DEVICE_INFO_ gigeRecord(const std::string& serial, const std::string& ip, const std::string& model)
{
    _QEL_DEVICE_INFO_ info;
    std::memset(&info, 0, sizeof(info));
    info.tlType = QelCam_TLType_Gige;
    info.devType = QelCam_DeviceType_2D;
    putText(info.devId, "GEV::" + serial);
    auto& g = info.transport.gige;
    // The access status is the character '0', not the number zero.
    g.accessStatus = '0';
    putText(g.modelName, model);
    putText(g.serialNumber, serial);
    putText(g.manufacturerName, "VYK");
    in_addr a{};
    inet_pton(AF_INET, ip.c_str(), &a);
    // inet_pton leaves the address in network byte order, and it is stored that way.
    g.currentIp = a.s_addr;
    inet_pton(AF_INET, "255.255.255.0", &a);
    g.currentSubnetMask = a.s_addr;
    inet_pton(AF_INET, "10.1.2.254", &a);
    g.adapterIp = a.s_addr;
    g.macAddress[0] = 0x02;
    // The last character of the serial becomes the last MAC byte, so "A7" gives 0x37. Serials with
    // equal last characters share a MAC address.
    g.macAddress[5] = static_cast<uint8_t>(serial.empty() ? 0 : serial.back());
    return info;
}

void ScriptedCamera::pushGrab(const GrabStep& step)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script.push_back(step);
    }
    m_changed.notify_all();
}

void ScriptedCamera::pushFrames(int count, int64_t spacingNs, const ScriptedFrame& frame)
{
    for (int i = 0; i < count; ++i)
        pushGrab(GrabStep::frameAfter(spacingNs, frame));
}

// An interval of 0 delivers frames as fast as they are grabbed. The first frame is due
// immediately, and scripted steps still go first.
void ScriptedCamera::setEndlessFrames(bool on, const ScriptedFrame& frame, int64_t intervalNs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_endless = on;
        m_endlessFrame = frame;
        m_endlessInterval = intervalNs;
        m_nextEndless = std::chrono::steady_clock::now();
    }
    m_changed.notify_all();
}

// Counts finished grabs including timeouts, but not calls refused because the camera is closed or
// not grabbing.
bool ScriptedCamera::waitForGrabs(uint64_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_grabs.load() >= count; });
}

void ScriptedCamera::setNode(const std::string& name, const ScriptedNode& node)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replacing a node keeps its place in the order that getNodes reports.
    if (!m_nodes.count(name))
        m_nodeOrder.push_back(name);
    m_nodes[name] = node;
}

ScriptedNode ScriptedCamera::node(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nodes[name];
}

// Calls that name this node wait inside nodeCall until release(). waitForBlockedCall tells the
// test that one has arrived.
void ScriptedCamera::blockNode(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_blockedNode = name;
}

bool ScriptedCamera::waitForBlockedCall(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_blockedCallWaiting; });
}

void ScriptedCamera::blockOpen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openBlocked = true;
}

// Ends both kinds of block. The waiting calls recheck their conditions, so these are cleared
// before the notify.
void ScriptedCamera::release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_blockedNode.clear();
        m_openBlocked = false;
    }
    m_changed.notify_all();
}

std::vector<std::string> ScriptedCamera::writes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

// Detects overlapping calls but does not prevent them. m_overlap stays set once two callers were
// inside together, and the caller must decrement the counter when it leaves.
void ScriptedCamera::enterExclusive(std::atomic<int>& inFlight)
{
    if (++inFlight > 1)
        m_overlap = true;
    std::this_thread::yield(); // widen the window in which a second caller would overlap
}

int ScriptedCamera::open()
{
    {
        // The block comes before the state checks, so the result reflects the camera's state after
        // release(). The wait gives up the lock, leaving the camera usable meanwhile.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_openBlocked) {
            m_blockedCallWaiting = true;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return !m_openBlocked; });
            m_blockedCallWaiting = false;
        }
    }
    if (m_open.load())
        return QelCam_ErrAlreadyOpen;
    if (int code = openCode.load())
        return code;
    // Refused attempts are not counted, just successful opens.
    ++m_opens;
    m_open = true;
    return 0;
}

int ScriptedCamera::close()
{
    enterExclusive(m_closeInFlight);
    ++m_closes;
    // Closing also ends grabbing and the second connection, and the notify lets a waiting grab
    // notice it.
    m_grabbing = false;
    m_open = false;
    m_clOpen = false;
    --m_closeInFlight;
    m_changed.notify_all();
    return 0;
}

int ScriptedCamera::clOpen()
{
    ++m_clOpens;
    m_clOpen = true;
    return 0;
}

int ScriptedCamera::clClose()
{
    m_clOpen = false;
    return 0;
}

int ScriptedCamera::startGrabbing()
{
    if (!m_open.load())
        return QelCam_ErrNotOpen;
    // The state errors take precedence over the scripted startCode.
    if (m_grabbing.load())
        return QelCam_ErrGrabbing;
    if (int code = startCode.load())
        return code;
    m_grabbing = true;
    return 0;
}

int ScriptedCamera::stopGrabbing()
{
    enterExclusive(m_stopInFlight);
    int result = 0;
    if (!m_open.load())
        result = QelCam_ErrNotOpen;
    else if (!m_grabbing.load())
        result = QelCam_ErrNotGrabbing;
    else if ((result = stopCode.load()) == 0)
        m_grabbing = false;
    --m_stopInFlight;
    m_changed.notify_all();
    return result;
}

// A frame counts as taken when the consumer enters grab again, which shows it has finished its
// work in between. If the last frame left during entry 5, this waits for entry 6. It assumes one
// grabbing thread.
bool ScriptedCamera::waitForFramesTaken(uint64_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(
        lock, timeout, [&] { return m_framesOut.load() >= count && m_entries.load() > m_entryOfLastFrame.load(); });
}

int ScriptedCamera::grab(void** payload, std::function<void(int64_t)> advanceClock, int waitMs)
{
    *payload = nullptr;
    {
        // Counted under the lock so that waitForFramesTaken cannot miss the change between its
        // check and its sleep. Refused calls count as entries too.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_entries;
    }
    m_changed.notify_all();
    if (!m_open.load() || !online.load())
        return QelCam_ErrNotOpen;
    if (!m_grabbing.load())
        return QelCam_ErrNotGrabbing;
    GrabStep step;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        using SteadyClock = std::chrono::steady_clock;
        const bool paced = m_endless && m_endlessInterval > 0;
        auto endlessDue = [&] { return m_endless && (!paced || SteadyClock::now() >= m_nextEndless); };
        // Waits for the shorter of waitMs and the time to the next paced frame. If the frame is
        // due in 5 ms and waitMs is 20, the wait ends after 5 ms.
        auto until = SteadyClock::now() + std::chrono::milliseconds(waitMs);
        if (paced)
            until = std::min(until, m_nextEndless);
        m_changed.wait_until(lock, until, [&] { return !m_script.empty() || endlessDue() || !m_grabbing.load(); });
        // Scripted steps go first and are delivered even if grabbing stopped during the wait;
        // endless frames are not.
        if (!m_script.empty()) {
            step = m_script.front();
            m_script.pop_front();
        } else if (m_grabbing.load() && endlessDue()) {
            step = GrabStep::frameAfter(0, m_endlessFrame);
            // With a 10 ms interval and a frame due at 100, a grab at 103 sets the next to
            // max(110, 93) = 110. A grab at 200 sets it to max(110, 190) = 190, dropping the
            // backlog.
            if (paced) // keeps the rate; a consumer far behind does not get a burst
                m_nextEndless = std::max(m_nextEndless + std::chrono::nanoseconds(m_endlessInterval),
                                         SteadyClock::now() - std::chrono::nanoseconds(m_endlessInterval));
        } else {
            step = GrabStep::timeout();
        }
        if (step.code == 0 || step.code == QelCam_ErrImageIncomplete) {
            ++m_framesOut;
            m_entryOfLastFrame = m_entries.load();
            // An id of 0 means the next number in sequence. An explicit id restarts the sequence
            // from there, so 7 is followed by 8, and a script can leave gaps.
            if (step.frame.frameId == 0)
                step.frame.frameId = m_nextFrameId;
            m_nextFrameId = step.frame.frameId + 1;
        }
    }
    // The clock moves before the grab returns, so a time read afterwards includes this step.
    advanceClock(step.advanceNs);
    if (step.code == 0 || step.code == QelCam_ErrImageIncomplete) {
        auto* p = new Payload{this, step.frame, step.code == 0, {}};
        if (!p->frame.sharedPixels) {
            // A bytes value of 0 or more sets the buffer size directly, which allows buffers too
            // small for the image. Otherwise 4 x 2 pixels at 2 bytes give 16; paddingX is not
            // added.
            const uint64_t bytes =
                step.frame.bytes >= 0
                    ? uint64_t(step.frame.bytes)
                    : uint64_t(step.frame.width) * step.frame.height * std::max(1u, bytesPerPixel(step.frame.pixelFormat));
            p->pixels.assign(bytes, step.frame.fill);
        }
        if (p->frame.stampGrabTime) {
            // Uses the real steady clock, not the scripted one. The time goes into bytes 8 to 15
            // of the payload's own chunk copy, so the scripted frame stays unchanged; shorter
            // chunks are skipped.
            const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
            for (auto& chunk : p->frame.chunks)
                if (chunk.first == 0x0A000001 && chunk.second.size() >= 16)
                    std::memcpy(chunk.second.data() + 8, &now, sizeof(now));
        }
        {
            // Registered before the caller sees the pointer, so that freePayload recognises it.
            // The camera's mutex is not held here, which avoids nesting the two locks.
            std::lock_guard<std::mutex> lock(g_api->mutex);
            g_api->livePayloads.insert(p);
        }
        *payload = p;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Raised last, so a test woken by waitForGrabs knows the step's clock change and payload
        // are done.
        ++m_grabs;
    }
    m_changed.notify_all();
    return step.code;
}

int ScriptedCamera::getNodes(_QEL_NODE_INFO_* nodes, unsigned int* count)
{
    if (!count)
        return QelCam_ErrParameter;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open.load())
        return QelCam_ErrNotOpen;
    // A call without an array asks for the number of nodes. The second call passes the array's
    // capacity in count and gets back the number filled in.
    if (!nodes) {
        *count = static_cast<unsigned int>(m_nodeOrder.size());
        return 0;
    }
    // A smaller array receives the first nodes, and the call still succeeds.
    const unsigned int n = std::min<unsigned int>(*count, static_cast<unsigned int>(m_nodeOrder.size()));
    for (unsigned int i = 0; i < n; ++i) {
        std::memset(&nodes[i], 0, sizeof(nodes[i]));
        putText(nodes[i].strName, m_nodeOrder[i]);
        nodes[i].nNodeType = m_nodes[m_nodeOrder[i]].type;
    }
    *count = n;
    return 0;
}

int ScriptedCamera::nodeCall(const char* name, const std::function<int(ScriptedNode&)>& call, bool write,
                             const std::string& shown)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!name)
        return QelCam_ErrParameter;
    // Waiting comes before the open check, so a camera closed during the block answers
    // QelCam_ErrNotOpen after release().
    if (!m_blockedNode.empty() && m_blockedNode == name) {
        m_blockedCallWaiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_blockedNode.empty(); });
        m_blockedCallWaiting = false;
    }
    if (!m_open.load())
        return QelCam_ErrNotOpen;
    auto it = m_nodes.find(name);
    if (it == m_nodes.end())
        return QelCam_ErrNodeName;
    ScriptedNode& node = it->second;
    if (write) {
        // A scripted write error wins over the access check. Reads look just at readCode, not at
        // the access mode.
        if (node.writeCode)
            return node.writeCode;
        if (node.access != QelCam_NodeAccessMode_RW && node.access != QelCam_NodeAccessMode_WO)
            return QelCam_ErrNodeNotWritable;
    } else if (node.readCode) {
        return node.readCode;
    }
    // Runs with m_mutex held, so the callback must not call locking methods of this camera.
    // Successful writes alone are logged, for example "Width=640".
    const int result = call(node);
    if (write && result == 0)
        m_writes.push_back(std::string(name) + "=" + shown);
    return result;
}

ScriptedCameraApi::ScriptedCameraApi()
{
    // Set before the table is installed, because the table's functions dereference it.
    g_api = this;
    LxViewer::setCameraApi(&kTable);
}

ScriptedCameraApi::~ScriptedCameraApi()
{
    // The table goes first, so no new lookup finds functions whose state is being torn down.
    // Payloads not freed by then are deleted here through their real type, as deleting a void
    // pointer would skip the destructor.
    LxViewer::setCameraApi(nullptr);
    for (void* p : livePayloads)
        delete static_cast<Payload*>(p);
    g_api = nullptr;
}

ScriptedCameraApi* ScriptedCameraApi::current()
{
    return g_api;
}

ScriptedCamera& ScriptedCameraApi::addCamera(const _QEL_DEVICE_INFO_& info)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Each camera lives in its own allocation, so references and handles stay valid when more
    // cameras are added.
    cameras.push_back(std::make_unique<ScriptedCamera>(info));
    return *cameras.back();
}

ScriptedCamera* ScriptedCameraApi::camera(void* handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The handle is compared as an address and not dereferenced, so a stale or foreign pointer
    // just gives null.
    if (!registered.count(handle))
        return nullptr;
    for (const auto& c : cameras)
        if (c.get() == handle)
            return c.get();
    return nullptr;
}

// Counts payloads that were grabbed but not freed; a test can expect 0 once the consumer has
// stopped.
int ScriptedCameraApi::outstandingPayloads()
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(livePayloads.size());
}

std::vector<std::string> ScriptedCameraApi::ipChanges()
{
    std::lock_guard<std::mutex> lock(mutex);
    return m_ipChanges;
}

} // namespace lxcoretest
