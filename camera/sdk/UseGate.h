#pragma once

// The calls that use what a device's open made (its node maps and the camera's ports behind them), and the open
// or close that replaces or frees it. A call takes a pass, which is refused while a bar stands; a bar waits until
// every pass is given back and refuses new ones until it goes. A pass never waits, so a call made from inside
// another one (a node-change callback, a parameter file's writes) cannot hold up a close that waits for the
// outer call.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qelsdk {

class UseGate {
public:
    class Pass {
    public:
        explicit Pass(UseGate& gate) : m_gate(gate), m_held(gate.Enter()) {}
        ~Pass()
        {
            if (m_held)
                m_gate.Leave();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        explicit operator bool() const { return m_held; }

    private:
        UseGate& m_gate;
        const bool m_held;
    };

    class Bar {
    public:
        explicit Bar(UseGate& gate) : m_gate(gate) { m_gate.Raise(); }
        ~Bar() { m_gate.Lower(); }
        Bar(const Bar&) = delete;
        Bar& operator=(const Bar&) = delete;

    private:
        UseGate& m_gate;
    };

private:
    bool Enter()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bars != 0)
            return false;
        ++m_passes;
        return true;
    }
    void Leave()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_passes == 0)
            m_idle.notify_all();
    }
    void Raise()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_bars;
        m_idle.wait(lock, [this] { return m_passes == 0; });
    }
    void Lower()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_bars;
    }

    std::mutex m_mutex;
    std::condition_variable m_idle;
    uint32_t m_passes = 0;
    uint32_t m_bars = 0;
};

} // namespace qelsdk
