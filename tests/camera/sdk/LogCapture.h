#pragma once

// Catches the SDK log's lines in memory: the root category gets an appender of its own for the test's lifetime.

#include "SdkLog.h"

#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/Category.hh>

#include <mutex>
#include <string>
#include <vector>

namespace sdktest {

struct LogLine {
    int priority;
    std::string text;
    bool operator==(const LogLine& other) const { return priority == other.priority && text == other.text; }
};

class CaptureAppender : public log4cpp::AppenderSkeleton {
public:
    CaptureAppender() : log4cpp::AppenderSkeleton("capture") {}
    void close() override {}
    bool requiresLayout() const override { return false; }
    void setLayout(log4cpp::Layout*) override {}
    std::vector<LogLine> lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

protected:
    void _append(const log4cpp::LoggingEvent& event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back({event.priority, event.message});
    }

private:
    std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

// Routes the SDK log into memory at the given threshold (a log4cpp priority) while it lives.
class LogCapture {
public:
    explicit LogCapture(int threshold = 700) : m_appender(new CaptureAppender)
    {
        auto& root = log4cpp::Category::getRoot();
        root.removeAllAppenders();
        root.addAppender(m_appender); // the category owns it
        root.setPriority(threshold);
        qelsdk::SetLogActive(true);
    }
    ~LogCapture()
    {
        qelsdk::SetLogActive(false);
        log4cpp::Category::getRoot().removeAllAppenders();
    }
    std::vector<LogLine> lines() { return m_appender->lines(); }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const auto& line : lines())
            out.push_back(line.text);
        return out;
    }
    void clear() { m_appender->clear(); }

private:
    CaptureAppender* m_appender;
};

} // namespace sdktest
