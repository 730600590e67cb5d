/*
 * Builds the text of one traced call and writes it to the log at the priority of the record's
 * level. The constructor stores the call text through WriteCall, Log and LogException write lines
 * that start with it, and the destructor adds the return line through EndCall.
 */
#include "CallTrace.h"

#include "ErrorText.h"
#include "SdkLog.h"

namespace qelsdk {

int TracePriority(int32_t level)
{
    switch (level) {
    case TraceFatal:
    case TraceError:
    case TraceNotice:
    case TraceInfo:
    case TraceDebug:
        return LevelPriority(level);
    default:
        return -1;
    }
}

bool CallTrace::Enabled(int32_t level)
{
    // The fatal priority covers the exception lines that any record may write.
    const int priority = TracePriority(level);
    return priority >= 0 && (LogEnabled(priority) || LogEnabled(LevelPriority(TraceFatal)));
}

void CallTrace::WriteCall(std::string_view name, std::string_view prefix, const std::string& parameters)
{
    m_text.append(prefix).append(name).append("(").append(parameters).append(")");
}

void CallTrace::Log(const std::string& message)
{
    const int priority = TracePriority(m_level);
    if (priority >= 0 && LogEnabled(priority))
        WriteLogLine(priority, m_text + message);
}

void CallTrace::LogReturn(const std::string& text)
{
    // Only these two levels have a return line; the test also keeps the priority -1 of unknown
    // levels from reaching LogEnabled.
    if (m_level != TraceError && m_level != TraceInfo)
        return;
    const int priority = TracePriority(m_level);
    if (LogEnabled(priority))
        WriteLogLine(priority, m_text + " Return: " + text);
}

void CallTrace::EndCall()
{
    if (m_level != TraceError && m_level != TraceInfo)
        return;
    // Checked before LogReturn does so again, to avoid composing the error text for a line that
    // would be discarded.
    if (!LogEnabled(TracePriority(m_level)))
        return;
    if (m_hasResultText) {
        LogReturn(m_resultText);
        return;
    }
    LogReturn(std::to_string(static_cast<uint32_t>(m_returnCode)) + ": " + ErrorText(m_returnCode));
}

void CallTrace::LogException(const std::string& type, const std::string& what, const std::string& detail)
{
    if (!Enabled(m_level))
        return;
    // The addition stays in the record, so the return line written at destruction repeats it.
    m_text.append(" Exception: ").append(type).append(": ").append(what).append(". ").append(detail);
    WriteLogLine(LevelPriority(TraceFatal), m_text);
}

CallTrace::~CallTrace()
{
    // A destructor is noexcept by default, so an exception escaping from here would terminate the
    // process.
    try {
        EndCall();
    } catch (...) {
        // Tracing never changes an operation's outcome.
    }
}

} // namespace qelsdk
