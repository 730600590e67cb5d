#pragma once

#include <string>

// The library's settings file, "<library name without extension>.ini" beside the library, read when it is loaded.
struct GevNetSettings {
    long long log = 1;
    int logLevel1 = 4;
    int logLevel2 = 4;
    bool logLevelInfo = true;
    bool logTime = true;
    bool logSourceFileName = false;
    bool logFunctionName = false;
    bool logLineNumber = false;
    long long maxLenString = 256;
    long long maxLenHexString = 256;
    long long fileCapacityMiB = 64;
    std::string fileDir;
    std::string filePrefix;
    int effectiveLevel = 4;
};

// Applies the lines of a settings text to `settings` (whose file_dir and file_prefix hold the defaults, if any).
void parseGevNetSettings(const std::string& text, GevNetSettings& settings);
// Reads the file that belongs to the library at `libraryPath`; creates the log folder when the settings ask for it.
GevNetSettings loadGevNetSettings(const std::string& libraryPath);
// The settings read when the library was loaded.
const GevNetSettings& gevNetSettings();
