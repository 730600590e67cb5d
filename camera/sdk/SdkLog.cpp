#include "SdkLog.h"

#include <log4cpp/Category.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/RollingFileAppender.hh>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <limits.h>
#include <regex>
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
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

} // namespace

CLog4Roll& CLog4Roll::Instance()
{
    static CLog4Roll instance;
    return instance;
}

CLog4Roll::CLog4Roll() : m_root(&log4cpp::Category::getRoot()) {}

CLog4Roll::~CLog4Roll()
{
    g_logActive = false;
    log4cpp::Category::shutdown();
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
    static const std::regex levelLine(R"(\s*level\s*=\s*(\d+)\s*[,;]?\s*)");
    static const std::regex sizeLine(R"(\s*max_size\s*=\s*(\d+)\s*[,;]?\s*)");
    static const std::regex pathLine(R"(\s*path_name\s*=\s*(\S+.*)\s*)");
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::smatch m;
        if (std::regex_match(line, m, levelLine)) {
            if (settings.level == kPriorityNotSet) {
                // Digits only; a long run saturates instead of wrapping.
                const long long n = std::strtoll(m[1].str().c_str(), nullptr, 10);
                if (n >= 1 && n <= 8)
                    settings.level = LevelPriority(static_cast<int>(n));
                else if (n > 8)
                    settings.level = LevelPriority(8);
            }
        } else if (std::regex_match(line, m, sizeLine)) {
            if (settings.maxSizeMiB == 0) {
                const unsigned long long n = std::strtoull(m[1].str().c_str(), nullptr, 10);
                settings.maxSizeMiB = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
            }
        } else if (std::regex_match(line, m, pathLine)) {
            if (settings.pathName.empty())
                settings.pathName = m[1].str();
        }
    }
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
        static const std::regex pathPattern(R"((((\\|/)?)(([^\\/]+(\\|/)))*)([^\\/]+))");
        std::smatch m;
        if (std::regex_match(settings.pathName, m, pathPattern)) {
            folder = m[1].str();
            fileName = m[7].str();
        }
    } else {
        std::string name;
        MakeDefaultLogName(folder, name);
        folder += "log/";
        fileName = cutAtLastDot(name) + ".log";
    }
    if (fileName.empty() || !EnsureLogFile(folder, fileName))
        return false;

    const size_t maxBytes = settings.maxSizeMiB ? size_t(settings.maxSizeMiB) * 1048576u : size_t(524288000);
    auto* appender = new log4cpp::RollingFileAppender("root", folder + fileName, maxBytes, 10, true, 0644);
    auto* layout = new log4cpp::PatternLayout();
    layout->setConversionPattern("%d: %p %c %x: %m%n");
    appender->setLayout(layout);
    m_root->addAppender(appender);
    m_root->setPriority(settings.level);
    g_logActive = true;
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
