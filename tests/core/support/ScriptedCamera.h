#pragma once

#include <QelCamDefines.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// A camera API whose cameras follow a script: what discovery finds, what each grab returns, how the node map
// answers, what fails. It takes the place of the camera API library in the core for the lifetime of a
// ScriptedCameraApi object, with a clock that moves only when the script says so.
namespace lxcoretest {

struct ScriptedFrame {
    uint32_t width = 8;
    uint32_t height = 4;
    uint32_t pixelFormat = 0x01080001; // Mono8
    uint64_t frameId = 0;              // 0: numbered by the camera
    uint8_t fill = 0x55;               // every pixel
    uint32_t paddingX = 0;             // bytes after each row, as the attribute record reports them
    int64_t bytes = -1;                // the pixel bytes the frame brought; -1: what width, height and format need
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> chunks;
    // Pixels shared by every payload of this frame instead of a buffer of its own (large frames, benchmarks).
    std::shared_ptr<const std::vector<uint8_t>> sharedPixels;
    // The grab time (steady clock, ns) goes into the triggerTime field of its general-record chunk.
    bool stampGrabTime = false;
};

// One answer of a grab: a frame (code 0, or 100100053 for an incomplete one), a time-out or an error code.
struct GrabStep {
    int code = 0;
    ScriptedFrame frame;
    int64_t advanceNs = 0; // the clock moves on by this much when the step is taken

    static GrabStep frameAfter(int64_t advanceNs, ScriptedFrame frame = {});
    static GrabStep incompleteAfter(int64_t advanceNs, ScriptedFrame frame = {});
    static GrabStep timeout();
    static GrabStep error(int code);
};

struct ScriptedNode {
    QelCamNodeType type = QelCam_NodeType_Int;
    QelCamNodeAccessMode access = QelCam_NodeAccessMode_RW;
    _QEL_INT_VALUE_ intValue{0, 100, 0, 1};
    _QEL_FLOAT_VALUE_ floatValue{0, 100, 0, 0.1};
    bool boolValue = false;
    std::string stringValue;
    std::vector<std::pair<int64_t, std::string>> entries;
    int64_t enumValue = 0;
    int readCode = 0;  // non-zero: reads fail with it
    int writeCode = 0; // non-zero: writes fail with it
};

// The record of a GigE reader, as discovery reports it.
_QEL_DEVICE_INFO_ gigeRecord(const std::string& serial, const std::string& ip, const std::string& model = "LxD2");

class ScriptedCamera {
public:
    explicit ScriptedCamera(const _QEL_DEVICE_INFO_& info) : info(info) {}

    _QEL_DEVICE_INFO_ info;
    std::atomic<bool> present{true}; // listed by discovery
    std::atomic<bool> online{true};  // its transport still reports it

    // Failures of the acquisition calls.
    std::atomic<int> openCode{0}, startCode{0}, stopCode{0};

    void pushGrab(const GrabStep& step);
    void pushFrames(int count, int64_t spacingNs, const ScriptedFrame& frame = {});
    // Every grab without a script step answers with a fresh frame instead of a time-out: at once, or paced at one
    // frame per `intervalNs` of real time.
    void setEndlessFrames(bool on, const ScriptedFrame& frame = {}, int64_t intervalNs = 0);
    // Waits until the camera has answered `count` grabs since it was made.
    bool waitForGrabs(uint64_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits until `count` frames have been handed out and the grab thread has come back for more (so it has
    // queued the last of them).
    bool waitForFramesTaken(uint64_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    uint64_t framesOut() const { return m_framesOut.load(); }
    uint64_t grabs() const { return m_grabs.load(); }

    void setNode(const std::string& name, const ScriptedNode& node);
    ScriptedNode node(const std::string& name);
    // Holds every call on node `name` until release() (to keep a call in progress).
    void blockNode(const std::string& name);
    // Holds the next open until release() (to keep an open in progress).
    void blockOpen();
    bool waitForBlockedCall(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void release();

    bool isOpen() const { return m_open.load(); }
    bool isGrabbing() const { return m_grabbing.load(); }
    int opens() const { return m_opens.load(); }
    int closes() const { return m_closes.load(); }
    int clOpens() const { return m_clOpens.load(); }
    std::vector<std::string> writes(); // "name=value", in order
    // True when two close or stop calls ran at the same time.
    bool overlappingCalls() const { return m_overlap.load(); }

    // Camera side of the API.
    int open();
    int close();
    int startGrabbing();
    int stopGrabbing();
    int grab(void** payload, std::function<void(int64_t)> advanceClock, int waitMs);
    int clOpen();
    int clClose();
    bool clIsOpen() const { return m_clOpen.load(); }
    int getNodes(_QEL_NODE_INFO_* nodes, unsigned int* count);
    int nodeCall(const char* name, const std::function<int(ScriptedNode&)>& call, bool write, const std::string& shown);

private:
    void enterExclusive(std::atomic<int>& inFlight);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<GrabStep> m_script;
    bool m_endless = false;
    ScriptedFrame m_endlessFrame;
    int64_t m_endlessInterval = 0;
    std::chrono::steady_clock::time_point m_nextEndless;
    uint64_t m_nextFrameId = 1;
    std::atomic<uint64_t> m_grabs{0};
    std::atomic<uint64_t> m_framesOut{0}, m_entries{0}, m_entryOfLastFrame{0};
    std::atomic<bool> m_open{false}, m_grabbing{false}, m_clOpen{false};
    std::atomic<int> m_opens{0}, m_closes{0}, m_clOpens{0};
    std::atomic<int> m_closeInFlight{0}, m_stopInFlight{0};
    std::atomic<bool> m_overlap{false};
    std::vector<std::string> m_nodeOrder;
    std::map<std::string, ScriptedNode> m_nodes;
    std::vector<std::string> m_writes;
    std::string m_blockedNode;
    bool m_openBlocked = false;
    bool m_blockedCallWaiting = false;
};

class ScriptedCameraApi {
public:
    ScriptedCameraApi();
    ~ScriptedCameraApi();
    ScriptedCameraApi(const ScriptedCameraApi&) = delete;
    ScriptedCameraApi& operator=(const ScriptedCameraApi&) = delete;

    ScriptedCamera& addCamera(const _QEL_DEVICE_INFO_& info);
    ScriptedCamera* camera(void* handle);

    int64_t now() const { return m_clock.load(); }
    void advance(int64_t ns) { m_clock += ns; }
    std::atomic<int> grabWaitMs{20}; // how long a grab without a script step waits before its time-out

    // Payloads handed out and not given back; payloads given back twice or unknown ones.
    int outstandingPayloads();
    int badFrees() const { return m_badFrees.load(); }
    int handlesDeleted() const { return m_handlesDeleted.load(); }
    std::vector<std::string> ipChanges();

    // The table entries (static functions that reach the installed instance).
    static ScriptedCameraApi* current();
    std::vector<std::unique_ptr<ScriptedCamera>> cameras;
    std::mutex mutex;
    std::set<void*> livePayloads;
    // Handles made and not deleted. As with the camera API, a camera has one handle while it is registered:
    // creating it again gives the same one, and after its deletion every call with it is refused.
    std::set<void*> registered;
    std::atomic<int> m_badFrees{0}, m_handlesDeleted{0};
    std::vector<std::string> m_ipChanges;
    std::atomic<int64_t> m_clock{1000000000000};
};

} // namespace lxcoretest
