#pragma once

// A camera's GenICam features over the engine's own control channel: the description is read through the first
// URL register with the engine's memory reads, loaded into the GenICam runtime, and its port served by the
// engine's register and memory access. Used by the stream tests and the stream benchmark to set image size and
// frame rate and to start the camera's acquisition, on any GigE Vision device.

#include <genapi/GenApi.h>

#include <cstdint>
#include <memory>
#include <string>

namespace enginetest {

class EngineFeatures {
public:
    // Loads the description of open camera number `camera`; throws GenICam or runtime errors.
    explicit EngineFeatures(uint8_t camera);
    ~EngineFeatures();

    GenApi::INodeMap& map();
    bool has(const char* name);
    bool writable(const char* name);
    void setInt(const char* name, int64_t value);
    int64_t getInt(const char* name);
    void setFloat(const char* name, double value);
    void setEnum(const char* name, const char* entry);
    void execute(const char* name);

private:
    class Port;
    std::unique_ptr<Port> m_port;
    GenApi::CNodeMapRef m_ref;
};

} // namespace enginetest
