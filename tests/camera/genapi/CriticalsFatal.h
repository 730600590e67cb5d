#pragma once

#include <glib.h>

namespace genapitest {

// GLib criticals abort while it lives: the engine reports through them what it found broken in its own state.
class CriticalsFatal {
public:
    CriticalsFatal() : m_before(g_log_set_always_fatal(GLogLevelFlags(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL))) {}
    ~CriticalsFatal() { g_log_set_always_fatal(m_before); }
    CriticalsFatal(const CriticalsFatal&) = delete;
    CriticalsFatal& operator=(const CriticalsFatal&) = delete;

private:
    GLogLevelFlags m_before;
};

} // namespace genapitest
