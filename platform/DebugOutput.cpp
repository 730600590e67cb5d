/*
 * Writes debug text to standard error when a process-wide switch is on. The switch is set by a
 * call or, failing that, read once from QEL_DEBUG_OUTPUT; unset, empty or "0" means off. Formatted
 * output is built first and then takes the plain text path.
 */
#include "qelplatform/DebugOutput.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace qelplatform {

namespace {

std::atomic<int>& enabledState()
{
    // -1: not decided yet, taken from the environment on first use.
    static std::atomic<int> state{-1};
    return state;
}

} // namespace

void setDebugOutputEnabled(bool on)
{
    enabledState().store(on ? 1 : 0);
}

bool debugOutputEnabled()
{
    int state = enabledState().load();
    if (state < 0) {
        const char* env = std::getenv("QEL_DEBUG_OUTPUT");
        state = (env && std::strcmp(env, "0") != 0 && *env) ? 1 : 0;
        int expected = -1;
        // Stores the environment's choice only if the state is still -1, so a concurrent explicit
        // setting wins; the reload picks that up.
        enabledState().compare_exchange_strong(expected, state);
        state = enabledState().load();
    }
    return state == 1;
}

void OutputDebugString(const char* text)
{
    if (!text || !debugOutputEnabled())
        return;
    std::string line = text;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    (void)!::write(STDERR_FILENO, line.data(), line.size());
}

void debugOutputF(const char* format, ...)
{
    if (!format || !debugOutputEnabled())
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It uses up its argument list, hence the copy.
    int len = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (len >= 0) {
        std::string text(static_cast<size_t>(len) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(len));
        OutputDebugString(text.c_str());
    }
    va_end(args);
}

} // namespace qelplatform
