/*
 * Builds the library's settings from an ini file named after the library and lying beside it. The
 * loader puts its default folder and prefix into the struct, the parser overwrites what valid
 * lines give, and the result is kept in one static object for the life of the process. The
 * reference at the end of the file triggers that load during static initialisation, and later
 * callers share the same object.
 */
#include "internal/GevSettings.h"

#include <qelplatform/ModulePath.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Leaves value untouched on failure. errno is cleared first because strtoll sets it on overflow
// but does not reset it on success.
bool readNumber(const std::string& digits, long long& value)
{
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(digits.c_str(), &end, 10);
    if (errno != 0 || end == digits.c_str() || *end != '\0')
        return false;
    value = v;
    return true;
}

std::string trimmed(const std::string& text)
{
    // getline leaves the carriage return of a CRLF file at the end of the line, so it is stripped
    // here with the blanks.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Splits "key = value" with blanks allowed around the key, the "=" and the value.
bool splitLine(const std::string& line, std::string& key, std::string& value)
{
    // Only the first "=" separates, so "file_dir = /a=b" gives the value "/a=b".
    const auto eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = trimmed(line.substr(0, eq));
    value = trimmed(line.substr(eq + 1));
    return !key.empty() && key.find_first_of(" \t") == std::string::npos;
}

// Refuses signs, which strtoll would accept: "-1" and "+5" do not count as numbers.
bool isDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// A line that is malformed, out of range or has an unknown key is skipped and the earlier value
// stays. Of several valid lines with the same key, the last one wins.
void parseGevNetSettings(const std::string& text, GevNetSettings& s)
{
    // The specific keys beat log_level in either order. With "log_level1 = 2" followed by
    // "log_level = 5", level 1 stays 2 and level 2 becomes 5.
    bool level1Given = false;
    bool level2Given = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string key;
        std::string value;
        if (!splitLine(line, key, value))
            continue;
        if (key == "file_dir") {
            if (value.empty())
                continue;
            s.fileDir = value;
            if (value.back() != '/' && value.back() != '\\')
                s.fileDir += '/';
            continue;
        }
        if (key == "file_prefix") {
            if (!value.empty())
                s.filePrefix = value;
            continue;
        }
        long long n = 0;
        // The keys below take numbers only, so the two text keys have to be handled before this
        // test.
        if (!isDigits(value) || !readNumber(value, n))
            continue;
        auto inRange = [n](long long lo, long long hi) { return n >= lo && n <= hi; };
        if (key == "log") {
            s.log = n;
        } else if (key == "log_level") {
            if (inRange(0, 5)) {
                if (!level1Given)
                    s.logLevel1 = static_cast<int>(n);
                if (!level2Given)
                    s.logLevel2 = static_cast<int>(n);
            }
        } else if (key == "log_level1") {
            if (inRange(0, 5)) {
                s.logLevel1 = static_cast<int>(n);
                level1Given = true;
            }
        } else if (key == "log_level2") {
            if (inRange(0, 5)) {
                s.logLevel2 = static_cast<int>(n);
                level2Given = true;
            }
        } else if (key == "log_level_info") {
            s.logLevelInfo = n != 0;
        } else if (key == "log_time") {
            s.logTime = n != 0;
        } else if (key == "log_source_file_name") {
            s.logSourceFileName = n != 0;
        } else if (key == "log_function_name") {
            s.logFunctionName = n != 0;
        } else if (key == "log_line_number") {
            s.logLineNumber = n != 0;
        } else if (key == "max_len_string") {
            if (inRange(32, 1073741824))
                s.maxLenString = n;
        } else if (key == "max_len_hex_string") {
            if (inRange(0, 1073741824))
                s.maxLenHexString = n;
        } else if (key == "file_capacity") {
            if (inRange(1, 2048))
                s.fileCapacityMiB = n;
        }
    }
    // Taken after the last line, when both levels are final: 2 and 5 give 2.
    s.effectiveLevel = std::min(s.logLevel1, s.logLevel2);
}

GevNetSettings loadGevNetSettings(const std::string& libraryPath)
{
    GevNetSettings settings;
    const std::filesystem::path library(libraryPath);
    // stem() drops only the last extension: "libx.so" leads to "libx.ini", but "libx.so.1" to
    // "libx.so.ini".
    const std::filesystem::path file = library.parent_path() / (library.stem().string() + ".ini");
    std::ifstream in(file);
    if (!in)
        return settings;
    const std::string defaultDir = qelplatform::folderOf(libraryPath) + library.stem().string() + "_log/";
    settings.fileDir = defaultDir;
    settings.filePrefix = library.stem().string();
    std::stringstream text;
    text << in.rdbuf();
    parseGevNetSettings(text.str(), settings);
    // Only an odd log value creates the folder, and only the default one: 3 does, 2 does not, and
    // a different file_dir is left to exist already. The error code keeps a failure from throwing,
    // and the settings are returned all the same.
    if (settings.log % 2 != 0 && settings.fileDir == defaultDir) {
        std::error_code ec;
        std::filesystem::create_directories(defaultDir, ec);
    }
    return settings;
}

const GevNetSettings& gevNetSettings()
{
    // Being local to the function, the object is built on the first call, even if that call comes
    // from another file's static initialisation. The function's own address tells modulePath which
    // module to look up.
    static const GevNetSettings settings =
        loadGevNetSettings(qelplatform::modulePath(reinterpret_cast<const void*>(&gevNetSettings)));
    return settings;
}

namespace {
// Read when the library is loaded, as the settings promise.
[[maybe_unused]] const GevNetSettings& g_loaded = gevNetSettings();
} // namespace
