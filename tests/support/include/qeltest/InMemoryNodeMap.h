#pragma once

#include <QelCamDefines.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The camera node map of a reader held in memory, answering the camera API's node calls as the camera library
// would: the virtual reader's GenICam description (through the suite's GenApi) over a copy of its register memory,
// with a log of the calls, failures and delays a test asks for. For tests of the GUI modules that call nodes
// directly on a reader's handle; they bind their table of node functions to the static functions below.
//
//   qeltest::InMemoryNodeMap map(handle);        // the handle the core hands out for the reader
//   map.setAccess("ExposureTime", QelCam_NodeAccessMode_RO);
//   map.failCalls("GetIntValueEx", "Gain", 100100031);
//   ... drive the widget ...
//   EXPECT_EQ(map.writes(), std::vector<std::string>{"Gain=1.5"});
//
// Every function is thread-safe; a map must outlive the calls made on its handle.
namespace qeltest {

class InMemoryNodeMap {
public:
    // One call: the camera API function without its prefix ("GetIntValueEx", "SetCommandValueEx", ...), the node
    // name, the value written (as text) and the result.
    struct Call {
        std::string op;
        std::string name;
        std::string value;
        int result = 0;
    };

    // Answers calls on `handle` from now on (a second map on a handle replaces the first until it goes).
    explicit InMemoryNodeMap(void* handle);
    ~InMemoryNodeMap();
    InMemoryNodeMap(const InMemoryNodeMap&) = delete;
    InMemoryNodeMap& operator=(const InMemoryNodeMap&) = delete;

    void* handle() const { return m_handle; }
    // A closed reader answers every call with 100100016.
    void setOpen(bool open);

    // The access mode and visibility the map reports (and enforces) for a node, over the description's own;
    // -1 removes the override.
    void setAccess(const std::string& name, int accessMode);
    void setVisibility(const std::string& name, int visibility);
    // Calls of `op` ("" any) on `name` ("" any) fail with `code`, `times` times (-1: until cleared).
    void failCalls(const std::string& op, const std::string& name, int code, int times = -1);
    void clearFailures();
    // How long every call takes (the reader's round trip).
    void setLatency(std::chrono::microseconds latency);
    // GetNodesEx waits while held (a long walk that a test ends when it wants).
    void holdNodeList();
    void releaseNodeList();
    // Waits until a GetNodesEx call is waiting in the hold; false after `timeout`.
    bool waitUntilNodeListHeld(std::chrono::milliseconds timeout);
    // Replaces the node walk: GetNodesEx (after its checks) answers what `walk` answers.
    void setNodeList(std::function<int(_QEL_NODE_INFO_* nodes, unsigned int* count)> walk);

    std::vector<Call> calls() const;
    // The calls of `op` ("" any) on `name` ("" any).
    int count(const std::string& op, const std::string& name = {}) const;
    // The successful writes and commands, as "Name=value" ("Name" for a command).
    std::vector<std::string> writes() const;
    void clearCalls();

    // Device side, no log and no checks: a feature's register (its first 32-bit word, big-endian as the reader
    // holds it) and typed values through the description.
    bool setRegister(const std::string& feature, uint32_t value);
    bool setInt(const std::string& name, int64_t value);
    bool setFloat(const std::string& name, double value);
    bool setBool(const std::string& name, bool value);
    bool setString(const std::string& name, const std::string& value);
    bool setEnum(const std::string& name, const std::string& entry);
    bool intValue(const std::string& name, int64_t& value) const;
    bool floatValue(const std::string& name, double& value) const;
    bool stringValue(const std::string& name, std::string& value) const;
    bool enumValue(const std::string& name, std::string& entry) const;
    // The names the walk lists below "Root" (categories included), in walk order.
    std::vector<std::string> walkNames() const;

    // The camera API's node functions; the handle selects the map (100100002 for a handle no map answers).
    static int GetNodesEx(void* handle, QelXmlSource kind, _QEL_NODE_INFO_* nodes, unsigned int* count);
    static int GetNodeAccessMode(void* handle, const char* name, int* accessMode);
    static int GetNodeAccessModeEx(void* handle, QelXmlSource kind, const char* name, int* accessMode);
    static int GetNodeVisibilityEx(void* handle, QelXmlSource kind, const char* name, int* visibility);
    static int GetNodeTypeEx(void* handle, QelXmlSource kind, const char* name, int* type);
    static int GetNodeNameSpaceEx(void* handle, QelXmlSource kind, const char* name, int* nameSpace);
    static int GetBoolValueEx(void* handle, QelXmlSource kind, const char* name, bool* value);
    static int GetIntValueEx(void* handle, QelXmlSource kind, const char* name, _QEL_INT_VALUE_* value);
    static int GetFloatValueEx(void* handle, QelXmlSource kind, const char* name, _QEL_FLOAT_VALUE_* value);
    static int GetEnumValueEx(void* handle, QelXmlSource kind, const char* name, _QEL_ENUM_VALUE_* value);
    static int GetStringValueEx(void* handle, QelXmlSource kind, const char* name, char* value);
    static int SetBoolValueEx(void* handle, QelXmlSource kind, const char* name, bool value);
    static int SetIntValueEx(void* handle, QelXmlSource kind, const char* name, int64_t value);
    static int SetFloatValueEx(void* handle, QelXmlSource kind, const char* name, double value);
    static int SetEnumValueByStringEx(void* handle, QelXmlSource kind, const char* name, const char* entry);
    static int SetCommandValueEx(void* handle, QelXmlSource kind, const char* name);
    static int SetStringValueEx(void* handle, QelXmlSource kind, const char* name, const char* value);

    class Impl;

private:
    void* m_handle;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qeltest
