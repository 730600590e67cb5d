#pragma once

// State of one loaded copy of the mock producer: the script it was given (the JSON file beside the copy), the
// GenTL module objects it hands out as handles, the faults it injects and the log of the calls it answered.
// One mutex guards all of it; waits for events use one condition variable on that mutex.

#include <gentl/GenTL.h>

#include <json/json.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace mockcti {

using namespace GenTL;

// One GenTL module as a port: registers, and the description served at the place its URL names.
struct Port {
    std::string module; // "system", "interface", "device", "remote", "stream"
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000, 0);
    std::string description; // bytes served at descriptionAddress (text, or zipped bytes)
    std::string fileName;    // file name in the URL ("Mock.xml", "Mock.zip")
    uint64_t descriptionAddress = 0x100000;
    std::string url; // the URL as the script gives it; built from the above when empty
};

// Pending data of one registered event.
struct EventSlot {
    void* source = nullptr;
    int32_t type = 0;
    bool registered = false;
    bool killPending = false;
    int waiters = 0;
    std::deque<std::vector<uint8_t>> data;
};

struct FrameInfo {
    uint64_t width = 0, height = 0, pixelFormat = 0x01080001, offsetX = 0, offsetY = 0, paddingX = 0, paddingY = 0;
    uint64_t frameId = 0, timestamp = 0, imageOffset = 0, payloadType = 1, sizeFilled = 0;
    uint64_t missing = 0, resendRequests = 0, resent = 0;
    bool incomplete = false, imagePresent = true, containsChunks = false;
    bool hasCustomCounts = true; // a producer that answers 1001..1003
    bool nullBase = false;       // a producer that reports no base address
    std::vector<SINGLE_CHUNK_DATA> chunks;
};

enum class BufferState { Announced, Input, Output };

struct Buffer {
    void* base = nullptr;
    size_t size = 0;
    void* user = nullptr;
    bool ownMemory = false;
    BufferState state = BufferState::Announced;
    FrameInfo frame;
};

struct Stream {
    std::string id;
    Port port;
    bool open = false;
    bool running = false;
    uint64_t toAcquire = 0;
    uint64_t delivered = 0;
    uint64_t announceMin = 1;
    std::vector<std::unique_ptr<Buffer>> buffers;
    std::deque<Buffer*> input, output;
    // Frames delivered by a thread of the mock while buffers wait, until switched off.
    std::unique_ptr<std::thread> autoThread;
    bool autoRun = false;
    Json::Value autoFrame;
    uint64_t autoIntervalUs = 0;
    uint64_t nextFrameId = 1;
};

struct Device {
    Json::Value spec;
    std::string id;
    std::string openId; // a second identifier the device opens by (the GigE producer's extended one)
    bool open = false;
    int32_t openFlags = 0;
    Port local, remote;
    std::vector<std::unique_ptr<Stream>> streams;
};

struct Interface {
    std::string id;
    std::string tlType;
    Port port;
    bool open = false;
    std::vector<std::string> listed; // device ids of the script
    std::vector<Device*> visible;    // after the last IFUpdateDeviceList
};

struct Fault {
    std::string function;
    GC_ERROR code = GC_ERR_ERROR;
    bool matchArg = false;
    int64_t arg = 0;
    int nth = 0;    // 1-based call of that function (counting only calls whose argument matches); 0: any
    int count = -1; // how many times it fires; -1: always
    int seen = 0;
};

using GigEStatusCallback = void (*)(uint32_t, int);
using U3VStatusCallback = void (*)(const char*, bool);

struct State {
    State() = default;
    // Stops the frame threads before the copy is unloaded.
    ~State();
    std::mutex mutex;
    std::condition_variable changed;

    std::string path;       // the copy's own file
    std::string scriptPath; // <stem>.json beside it
    Json::Value script;
    bool scriptRead = false;

    bool initialized = false;
    bool systemOpen = false;
    Port system;
    std::string defaultTlType = "Mock";
    std::vector<std::unique_ptr<Interface>> interfaces;
    std::vector<std::unique_ptr<Device>> devices;
    std::map<std::pair<void*, int32_t>, EventSlot> events;

    std::vector<Fault> faults;
    std::map<std::string, int> callCounts;
    bool logging = true;
    std::vector<std::string> log;
    std::string lastError;

    GigEStatusCallback gigeStatus = nullptr;
    U3VStatusCallback u3vStatus = nullptr;
};

State& state();

// Reads the script beside the copy (again) and rebuilds the module objects from it.
void loadScript(State& s);
void applyFaults(State& s, const Json::Value& faults);

// The fault for this call, or GC_ERR_SUCCESS.
GC_ERROR injectedFault(State& s, const char* function, int64_t arg = 0);
void logCall(State& s, const std::string& line);

Device* findDevice(State& s, const std::string& id);
Stream* findStream(State& s, void* handle);
Buffer* findBuffer(Stream& stream, void* handle);
Port* findPort(State& s, void* handle);
Device* deviceOfHandle(State& s, void* handle);

// Moves one buffer of the input pool to the output queue with the frame described; false when none waits or the
// stream does not run.
bool deliverFrame(State& s, Stream& stream, const Json::Value& frame);
void stopAutoFrames(std::unique_lock<std::mutex>& lock, Stream& stream);

std::string toHex(const void* data, size_t size);
std::vector<uint8_t> fromHex(const std::string& text);
// The 420-byte discovery record of the GigE producer's device information 1001.
std::vector<uint8_t> gevRecord(const Json::Value& spec);
std::string gevExtendedId(const Json::Value& spec);

} // namespace mockcti
