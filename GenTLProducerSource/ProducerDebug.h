#pragma once

// Debug output and log lines of the module objects. Debug lines go to the platform's debug output with the
// prefix "GEVCti->", gated by the CtiShowLogLevel setting; log lines go to the producer logger once the export
// layer has installed one (GCInitLib), and nowhere before.

struct LoggerWrapper;

namespace GenTL {

// CtiShowLogLevel, read at library load; 0 keeps the debug output silent.
void SetCtiShowLogLevel(int level);
int GetCtiShowLogLevel();

// True when DebugOutput's lines reach the debugger (CtiShowLogLevel lets them and the platform's channel is on):
// lines that cost their formatting in a loop are made only then.
bool DebugOutputOn();
// Written unless CtiShowLogLevel is 0, 10 or -2.
void DebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Written unless CtiShowLogLevel is 0 or 10.
void DebugOutputEx(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The producer logger "GEVCtiLog_log", once GCInitLib has made it (null: no log lines).
void SetProducerLogger(LoggerWrapper* logger);
// One line "<function>-><text>" to the producer logger; levels 0 trace, 1 debug, 2 info, 3 warning, 4 error,
// 5 critical.
void ProducerLog(int level, const char* function, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace GenTL
