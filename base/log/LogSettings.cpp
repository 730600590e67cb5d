/*
 * Turns the text of the log configuration into LogSettings and produces the default text. Both
 * directions share the key names below, and the values travel as JSON strings, numbers included.
 * parseLogConfig() refuses the whole text for bad JSON or a missing key, while a number it cannot
 * use falls back alone.
 */
#include "LogSettings.h"

#include <json/json.h>

#include <cctype>
#include <climits>
#include <memory>
#include <sstream>

namespace {

const char* const kFilePath = "FilePath";
const char* const kMaxFileByteSize = "MaxFileByteSize";
const char* const kMaxFilesNum = "MaxFilesNum";
const char* const kConsole = "EnableOutputToConsole";
const char* const kLevel = "Level";

} // namespace

// "512MB" gives 512 and " -12" gives -12. On false, value is left untouched.
bool readLeadingInt(const std::string& text, int& value)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long number = 0;
    size_t digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        number = number * 10 + (text[i] - '0');
        // One more than INT_MAX is let through so that "-2147483648" can pass; stopping there also
        // keeps long digit strings from overflowing number.
        if (number > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (digits == 0)
        return false;
    number = negative ? -number : number;
    if (number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

std::string defaultLogConfigText()
{
    Json::Value root(Json::objectValue);
    const LogSettings d = defaultLogSettings();
    root[kFilePath] = d.filePath;
    // Written as a string because parseLogConfig() takes no bare JSON numbers.
    root[kMaxFileByteSize] = std::to_string(d.maxFileBytes);
    root[kMaxFilesNum] = std::to_string(d.maxFiles);
    root[kConsole] = d.console ? "1" : "0";
    root[kLevel] = std::to_string(d.level);
    Json::StreamWriterBuilder builder;
    std::string text = Json::writeString(builder, root);
    // Written as a text file on the original platform: CR LF line ends.
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

LogSettings defaultLogSettings()
{
    LogSettings s;
    s.filePath = "./Qel.log";
    return s;
}

LogSettings fallbackLogSettings(const std::string& programFolder)
{
    LogSettings s;
    s.filePath = programFolder + "Qel.log";
    return s;
}

bool parseLogConfig(const std::string& content, LogSettings& out)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(content.data(), content.data() + content.size(), &root, &errors) || !errors.empty())
        return false;
    if (!root.isObject())
        return false;
    for (const char* key : {kFilePath, kMaxFileByteSize, kMaxFilesNum, kConsole, kLevel}) {
        if (!root.isMember(key))
            return false;
    }
    // A value that is not a string, such as a bare 5, reads as empty text, so a numeric setting
    // gets its default.
    auto text = [&root](const char* key) {
        const Json::Value& v = root[key];
        return v.isString() ? v.asString() : std::string();
    };
    LogSettings s;
    s.filePath = text(kFilePath);
    int value = 0;
    s.maxFileBytes = readLeadingInt(text(kMaxFileByteSize), value) && value >= 0 ? value : 536870912;
    s.maxFiles = readLeadingInt(text(kMaxFilesNum), value) && value >= 0 ? value : 4;
    // Any nonzero number switches it on; "yes" has no digits and leaves it off.
    s.console = readLeadingInt(text(kConsole), value) && value != 0;
    // "6" is kept, "7" becomes 3.
    s.level = readLeadingInt(text(kLevel), value) && value >= 0 && value <= 6 ? value : 3;
    // Assigned last, so out is unchanged whenever false is returned.
    out = s;
    return true;
}
