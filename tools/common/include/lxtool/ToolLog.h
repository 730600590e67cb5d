#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace lxtool {

// The side tools' own log: one line per entry, "[PID = %u][TID = %u][Time = hh:mm:ss.zzz] " and the message,
// appended to a file opened by its name (relative names: the current folder). Past `limit` bytes the file is
// emptied, the entry that passed it included. Writers of all threads are serialised.
class ToolLog {
public:
    static constexpr long kDefaultLimit = 10485760;

    explicit ToolLog(std::string fileName, long limit = kDefaultLimit);
    ~ToolLog();
    ToolLog(const ToolLog&) = delete;
    ToolLog& operator=(const ToolLog&) = delete;

    void write(const char* message);
    void setFileName(std::string fileName);

private:
    std::mutex m_mutex;
    std::string m_fileName;
    long m_limit;
    std::FILE* m_file = nullptr;
};

// The process's log, named by the program at start-up ("FtpHostTool.log", "csvHostTool.log").
void setLogFileName(const char* fileName);
// printf-style; callers pass a literal format (the compiler checks it).
void writeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace lxtool
