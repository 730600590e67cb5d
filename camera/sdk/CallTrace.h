#pragma once

// One traced event of the SDK log: the operation's name, the device's prefix and the call's parameters, written
// as lines at the priority of its level, and, when it ends, its result code with the code's text.

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

namespace qelsdk {

// Trace levels and the log lines they write.
enum TraceLevel : int32_t {
    TraceFatal = 1, // exception records
    TraceError = 4, // failures; return line at error priority
    TraceNotice = 6,
    TraceInfo = 7, // camera API calls; return line at info priority
    TraceDebug = 8,
};

class CallTrace {
public:
    // Opens a record; the parameters are printed in order, separated by ", ", with the stream's default
    // formatting (integers in decimal, doubles with six significant digits, bools as 1 or 0).
    // Nothing is built while the log would not take the record's lines.
    template <typename... Params>
    CallTrace(int32_t level, std::string_view name, std::string_view prefix, const Params&... params) : m_level(level)
    {
        if (!Enabled(m_level))
            return;
        std::ostringstream text;
        // The host program's locale must not turn 2.5 into "2,5" or group digits.
        text.imbue(std::locale::classic());
        [[maybe_unused]] const char* separator = "";
        ((text << separator << params, separator = ", "), ...);
        WriteCall(name, prefix, text.str());
    }
    ~CallTrace();
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    void SetResult(int32_t code) { m_returnCode = code; }
    int32_t Result() const { return m_returnCode; }
    // For records whose result is not a status code (a bool, a value): the return line ends with this text.
    void SetResultText(std::string text)
    {
        m_resultText = std::move(text);
        m_hasResultText = true;
    }

    // One line: the record's text followed directly by the message.
    void Log(const std::string& message);
    // At levels 4 and 7: the record's text, " Return: " and the given text.
    void LogReturn(const std::string& text);
    // The code as unsigned decimal, ": " and its text (or the result text when one is set), through LogReturn.
    void EndCall();
    // Appends " Exception: type: what. detail" to the record and writes it at the fatal priority.
    void LogException(const std::string& type, const std::string& what, const std::string& detail);

    // Whether a record of the level would write anything (its own lines, or an exception line).
    static bool Enabled(int32_t level);

    // The record's text so far (prefix, name, parenthesised parameters, any exception text).
    std::string Text() const { return m_text; }

private:
    void WriteCall(std::string_view name, std::string_view prefix, const std::string& parameters);

    // An owner that leaves before setting a result (an exception on its way out, a dropped payload) reports 0.
    int32_t m_returnCode = 0;
    int32_t m_level;
    std::string m_text;
    std::string m_resultText;
    bool m_hasResultText = false;
};

// The log4cpp priority of a trace level; -1 for a level that writes nothing.
int TracePriority(int32_t level);

} // namespace qelsdk
