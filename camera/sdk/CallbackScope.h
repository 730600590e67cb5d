#pragma once

// Marks, for the running thread, that it is inside a callback of a device: a callback must not close or delete
// its own device, which waits for that very callback. A node-change callback runs while its thread holds the node
// map's lock, which other threads' calls on the device may be waiting for.

namespace qelsdk {

class CDevice;

enum class CallbackKind { Event, NodesUpdate, Payload };

class CallbackScope {
public:
    CallbackScope(const CDevice* device, CallbackKind kind);
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

    // True while the running thread is inside a callback of that device (also several callbacks deep).
    static bool Inside(const CDevice* device);
    // The same, for callbacks of one kind.
    static bool Inside(const CDevice* device, CallbackKind kind);

private:
    const CDevice* m_device;
    const CallbackKind m_kind;
    CallbackScope* m_outer;
};

} // namespace qelsdk
