#include "SdkLog.h"

#include <log4cpp/Category.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/RollingFileAppender.hh>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <limits.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qelsdk {

namespace {

std::atomic<bool> g_logActive{false};

// Folder (with its trailing separator) and file name of a path.
void splitPath(const std::string& path, std::string& folder, std::string& fileName)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        fileName = path;
    } else {
        folder = path.substr(0, slash + 1);
        fileName = path.substr(slash + 1);
    }
}

std::string executablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// The file this code was loaded from: the SDK library, or the program that links its objects.
std::string sdkModulePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&sdkModulePath), &info) && info.dli_fname && info.dli_fname[0] == '/')
        return info.dli_fname;
    return executablePath();
}

std::string cutAtLastDot(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// "libQelCamBase.so" names the settings file "QelCamBase.ini": the library's name without the platform's
// prefix and suffix.
std::string moduleStem(const std::string& fileName)
{
    std::string stem = fileName;
    const size_t so = stem.find(".so");
    if (so != std::string::npos)
        stem = stem.substr(0, so);
    else
        stem = cutAtLastDot(stem);
    if (stem.size() > 3 && stem.compare(0, 3, "lib") == 0)
        stem = stem.substr(3);
    return stem;
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Blanks as the settings grammar knows them.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

size_t SkipBlanks(const std::string& line, size_t i)
{
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i;
}

// Blanks, the key, blanks, "=", blanks: the position after them, or npos.
size_t MatchKey(const std::string& line, const char* key)
{
    size_t i = SkipBlanks(line, 0);
    const size_t keyLength = std::strlen(key);
    if (line.compare(i, keyLength, key) != 0)
        return std::string::npos;
    i = SkipBlanks(line, i + keyLength);
    if (i >= line.size() || line[i] != '=')
        return std::string::npos;
    return SkipBlanks(line, i + 1);
}

} // namespace

CLog4Roll& CLog4Roll::Instance()
{
    static CLog4Roll instance;
    return instance;
}

CLog4Roll::CLog4Roll() : m_root(&log4cpp::Category::getRoot())
{
}

CLog4Roll::~CLog4Roll()
{
    g_logActive = false;
    log4cpp::Category::shutdown();
}

// "key = digits", then blanks, an optional "," or ";" and blanks, and nothing else.
bool CLog4Roll::MatchNumberLine(const std::string& line, const char* key, std::string& digits)
{
    size_t i = MatchKey(line, key);
    if (i == std::string::npos)
        return false;
    const size_t start = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    if (i == start)
        return false;
    digits = line.substr(start, i - start);
    i = SkipBlanks(line, i);
    if (i < line.size() && (line[i] == ',' || line[i] == ';'))
        i = SkipBlanks(line, i + 1);
    return i == line.size();
}

// "path_name = text": the text runs from its first non-blank to the end of the line, trailing blanks included; a
// line break character ends it only when nothing but blanks follows.
bool CLog4Roll::MatchPathLine(const std::string& line, std::string& path)
{
    const size_t i = MatchKey(line, "path_name");
    if (i == std::string::npos || i >= line.size())
        return false;
    size_t end = line.find_first_of("\r\n", i);
    if (end == std::string::npos)
        end = line.size();
    else if (SkipBlanks(line, end) != line.size())
        return false;
    path = line.substr(i, end - i);
    return !path.empty();
}

std::string CLog4Roll::DefaultSettingsPath()
{
    std::string folder, name, moduleFolder, moduleName;
    MakeDefaultLogName(folder, name);
    splitPath(sdkModulePath(), moduleFolder, moduleName);
    return folder + moduleStem(moduleName) + ".ini";
}

void CLog4Roll::MakeDefaultLogName(std::string& folder, std::string& name)
{
    splitPath(executablePath(), folder, name);
    name = cutAtLastDot(name) + "_" + std::to_string(getpid()) + "_QelCamSDK";
}

bool CLog4Roll::Init(const char* settingsPath)
{
    if (m_initDone)
        return false;
    m_initDone = true;
    LogSettings settings;
    const std::string path = settingsPath && *settingsPath ? settingsPath : DefaultSettingsPath();
    if (!ReadSettings(path, settings))
        return false;
    return Setup(settings);
}

bool CLog4Roll::ReadSettings(const std::string& settingsPath, LogSettings& settings)
{
    std::ifstream file(settingsPath);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    ParseSettings(text.str(), settings);
    return true;
}

void CLog4Roll::ParseSettings(const std::string& text, LogSettings& settings)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() > kMaxSettingsLine)
            continue;
        std::string digits, path;
        if (MatchNumberLine(line, "level", digits)) {
            if (settings.level == kPriorityNotSet) {
                // Digits only; a long run saturates instead of wrapping.
                const unsigned long long n = std::strtoull(digits.c_str(), nullptr, 10);
                if (n >= 1 && n <= 8)
                    settings.level = LevelPriority(static_cast<int>(n));
                else if (n > 8)
                    settings.level = LevelPriority(8);
            }
        } else if (MatchNumberLine(line, "max_size", digits)) {
            if (settings.maxSizeMiB == 0) {
                const unsigned long long n = std::strtoull(digits.c_str(), nullptr, 10);
                settings.maxSizeMiB = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
            }
        } else if (MatchPathLine(line, path)) {
            if (settings.pathName.empty())
                settings.pathName = path;
        }
    }
}

void CLog4Roll::SplitLogPathName(const std::string& pathName, std::string& folder, std::string& fileName)
{
    // An optional leading separator, names each followed by one separator, and a final name: "\" and "/" both
    // separate. Anything else (a trailing or doubled separator) names no file.
    folder.clear();
    fileName.clear();
    auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    size_t i = !pathName.empty() && isSeparator(pathName[0]) ? 1 : 0;
    size_t lastSeparator = i ? 0 : std::string::npos;
    while (i < pathName.size()) {
        const size_t start = i;
        while (i < pathName.size() && !isSeparator(pathName[i]))
            ++i;
        if (i == start)
            return; // an empty name
        if (i < pathName.size())
            lastSeparator = i++;
        else
            break;
    }
    if (i == 0 || (lastSeparator != std::string::npos && lastSeparator + 1 == pathName.size()))
        return;
    const size_t split = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    folder = pathName.substr(0, split);
    fileName = pathName.substr(split);
}

bool CLog4Roll::EnsureLogFile(const std::string& folder, const std::string& fileName)
{
    const std::string path = folder + fileName;
    if (fileExists(path))
        return true;
    // One level only, as a settings file names an existing place or one new folder below it.
    if (!folder.empty())
        mkdir(folder.c_str(), 0755);
    std::ofstream create(path, std::ios::app);
    return static_cast<bool>(create);
}

bool CLog4Roll::Setup(const LogSettings& settings)
{
    if (settings.level % 100 != 0 || settings.level >= kPriorityNotSet || settings.level < 0)
        return false;
    std::string folder, fileName;
    if (!settings.pathName.empty()) {
        SplitLogPathName(settings.pathName, folder, fileName);
    } else {
        std::string name;
        MakeDefaultLogName(folder, name);
        folder += "log/";
        fileName = cutAtLastDot(name) + ".log";
    }
    if (fileName.empty() || !EnsureLogFile(folder, fileName))
        return false;

    const size_t maxBytes = settings.maxSizeMiB ? size_t(settings.maxSizeMiB) * 1048576u : size_t(524288000);
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_maxBytes = maxBytes;
    AttachFile(folder + fileName);
    m_root->setPriority(settings.level);
    g_logActive = true;
    return true;
}

void CLog4Roll::AttachFile(const std::string& path)
{
    // Each appender gets a name of its own: log4cpp keeps a process-wide table of appenders by name, and an old
    // appender leaving would take a newer one's entry with it.
    m_appenderName = "root" + (m_appenders++ ? std::to_string(m_appenders) : std::string());
    auto* appender = new log4cpp::RollingFileAppender(m_appenderName, path, m_maxBytes, 10, true, 0644);
    auto* layout = new log4cpp::PatternLayout();
    layout->setConversionPattern("%d: %p %c %x: %m%n");
    appender->setLayout(layout);
    m_root->addAppender(appender);
}

bool CLog4Roll::MoveLogTo(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    log4cpp::Appender* current = m_appenderName.empty() ? nullptr : m_root->getAppender(m_appenderName);
    if (!current)
        return true;
    if (path.empty() || !std::ofstream(path, std::ios::app))
        return false;
    // The new file is attached before the old one leaves, so no line falls between them.
    AttachFile(path);
    m_root->removeAppender(current);
    return true;
}

std::string MakeLogPrefix(const char* serial)
{
    if (!serial)
        return "[--------] ";
    return std::string("[") + serial + "] ";
}

bool LogEnabled(int priority)
{
    return g_logActive.load(std::memory_order_relaxed) && log4cpp::Category::getRoot().isPriorityEnabled(priority);
}

void WriteLogLine(int priority, const std::string& line)
{
    if (LogEnabled(priority))
        log4cpp::Category::getRoot().log(priority, line);
}

void SetLogActive(bool active)
{
    g_logActive = active;
}

bool IsSecretNodeName(const std::string& name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"password", "passwd", "pwd", "secret", "token"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

} // namespace qelsdk
