#pragma once

#include <string>

// The settings of LogConfig.ini and their rules (defaults, per-value fallbacks).
struct LogSettings {
    std::string filePath;
    int maxFileBytes = 536870912;
    int maxFiles = 4;
    bool console = false;
    int level = 3;
};

// What a missing LogConfig.ini is written with: the JSON writer's default layout, CR LF line ends.
std::string defaultLogConfigText();
// The settings the default text stands for (log file "./Qel.log").
LogSettings defaultLogSettings();
// The settings used when the file cannot be parsed: the log file in the program's folder.
LogSettings fallbackLogSettings(const std::string& programFolder);

// Parses the file's content. False when it is not JSON or lacks a key; a single unusable value only falls back
// to its own default.
bool parseLogConfig(const std::string& content, LogSettings& out);

// Base-10 integer with optional leading blanks and sign, stopping at the first non-digit; false when no digit
// leads or the value does not fit 32 bits signed.
bool readLeadingInt(const std::string& text, int& value);
