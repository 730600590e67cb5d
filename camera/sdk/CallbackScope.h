#pragma once

// Marks, for the running thread, that it is inside a callback of a device: a callback must not close or delete
// its own device, which waits for that very callback.

namespace qelsdk {

class CDevice;

class CallbackScope {
public:
    explicit CallbackScope(const CDevice* device);
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

    // True while the running thread is inside a callback of that device (also several callbacks deep).
    static bool Inside(const CDevice* device);

private:
    const CDevice* m_device;
    CallbackScope* m_outer;
};

} // namespace qelsdk
