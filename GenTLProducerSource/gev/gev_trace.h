#pragma once

#include <cstdarg>
#include <cstdint>

struct LoggerWrapper;
struct cancam_param;

// The engine's library log level (CorvidShowLogLevel), -1 until the first discovery reads it, and whether the
// library log is enabled (VykDrvLogEnable). Both are fixed for the process by the first discovery.
int GEVLibraryLogLevel();
bool GEVLibraryLogEnabled();
void GEVSetLibraryLog(int level, bool enabled);

// Whether engine log lines carry "[file:line]->" instead of "function->" (ShowFileLineFunc).
bool GEVShowFileLine();
void GEVSetShowFileLine(bool on);

// Trace lines to the debug output with the prefix "CorvidLib->". GEVTrace is silent at library log level -2, 0
// and 10; GEVTraceEx at 0 and 10.
void GEVTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void GEVTraceEx(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One time-stamped line in the camera's text log "CorvidLib_CamID_%d_IP_%x_Log.txt" (rotated by size). Lines
// are kept only while the log is active (the stream side activates it for an acquisition).
void GEVWriteCameraLog(uint8_t camera, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Lets the camera text log accept lines, and ends that again (closing the file).
void GEVCameraLogActivate(cancam_param& cam);
void GEVCameraLogDeactivate(cancam_param& cam);

// Formats one line (at most 2047 characters, trailing white space removed, CR LF appended) behind `prefix` and
// sends it to the debug output.
void GEVDebugLineV(const char* prefix, const char* format, va_list args);

void ConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A line to a producer logger behind "function->" or "[file:line]->". Use GEV_LOG.
void GEVLog(LoggerWrapper* logger, int level, const char* function, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

#define GEV_LOG(logger, level, ...) GEVLog((logger), (level), __func__, __FILE__, __LINE__, __VA_ARGS__)
#define GEV_CAMLOG(cam, level, ...) GEV_LOG((cam).Logger.load(), (level), __VA_ARGS__)
