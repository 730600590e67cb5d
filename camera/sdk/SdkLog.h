#pragma once

// The SDK log: at most one rolling log file per process, written through log4cpp's root category. It is set up
// once, when the library is loaded, and only when a settings file beside the host program names a level;
// without it nothing is logged and nothing is built for the log.

#include <cstdint>
#include <mutex>
#include <string>

namespace log4cpp {
class Category;
}

namespace qelsdk {

// SDK log levels 1 to 8 become log4cpp priorities (level - 1) x 100; 800 is log4cpp's "not set".
constexpr int kPriorityNotSet = 800;
constexpr int LevelPriority(int level)
{
    return (level - 1) * 100;
}

struct LogSettings {
    int level = kPriorityNotSet; // a log4cpp priority once set
    uint32_t maxSizeMiB = 0;     // 0: not given
    std::string pathName;        // empty: not given
};

class CLog4Roll {
public:
    static CLog4Roll& Instance();

    // Reads the settings file (settingsPath, or when null or empty the default beside the executable) and sets
    // the log up when it names a level. Once per process: later calls change nothing and return false.
    bool Init(const char* settingsPath);

    // False when the file cannot be opened. The first effective line of each key wins.
    static bool ReadSettings(const std::string& settingsPath, LogSettings& settings);
    // Reads the settings lines of an already opened text (the parsing half of ReadSettings, for the fuzzer).
    static void ParseSettings(const std::string& text, LogSettings& settings);
    // Attaches the rolling file appender to the root category; false leaves the log off.
    bool Setup(const LogSettings& settings);
    // Moves the log file that Setup attached to another file (created when missing), keeping its size limit.
    // False when that file cannot be written (the log stays where it was); true and nothing done without a log
    // file.
    bool MoveLogTo(const std::string& path);
    static bool EnsureLogFile(const std::string& folder, const std::string& fileName);
    // The folder (ending in a separator, or empty) and the file name of a path_name; both empty when the path
    // ends with a separator.
    static void SplitLogPathName(const std::string& pathName, std::string& folder, std::string& fileName);

    // One settings line: "key = digits" with an optional "," or ";", and "path_name = text".
    static bool MatchNumberLine(const std::string& line, const char* key, std::string& digits);
    static bool MatchPathLine(const std::string& line, std::string& path);

    // Longer settings lines and paths are ignored.
    static constexpr size_t kMaxSettingsLine = 4096;

    // The default settings file: the executable's folder and the SDK module's name with ".ini".
    static std::string DefaultSettingsPath();
    // The executable's folder (with a trailing "/") and its name without extension, "_", pid, "_QelCamSDK".
    static void MakeDefaultLogName(std::string& folder, std::string& name);

    ~CLog4Roll();

private:
    CLog4Roll();
    // Adds a rolling file appender for the path to the root category (m_fileMutex held).
    void AttachFile(const std::string& path);
    log4cpp::Category* m_root;
    bool m_initDone = false;
    std::mutex m_fileMutex;
    std::string m_appenderName; // of the file appender on the root category; empty without one
    size_t m_maxBytes = 0;
    unsigned m_appenders = 0; // appenders made, for unique names
};

// "[" + serial + "] ", or "[--------] " for null.
std::string MakeLogPrefix(const char* serial);

// True when a line at this log4cpp priority would reach the log; nothing is built for the log otherwise.
bool LogEnabled(int priority);
// Writes one line at the priority (when enabled).
void WriteLogLine(int priority, const std::string& line);
// Marks the root category as the SDK's log (done by Setup; tests attach their own appender and call it).
void SetLogActive(bool active);

// Names whose String values are secrets and are traced as "***".
bool IsSecretNodeName(const std::string& name);

} // namespace qelsdk
