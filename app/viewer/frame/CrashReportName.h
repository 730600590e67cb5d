#pragma once

#include <cstddef>
#include <cstdint>

// The name of a crash report, from the local time of the crash, without folder and extension:
// "Vyk Lx Viewer-<version>_x64-<month> <day>-<hour>-<minute>-<second>-<millisecond>", numbers in decimal without
// leading zeros and no year. Everything here is safe inside a signal handler.

struct CrashTime {
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Calendar time of `seconds` since 1970-01-01 00:00:00 in the same zone (shift the UTC time by the zone's offset
// first), with `millisecond` carried through.
CrashTime crashTimeFromEpoch(std::int64_t seconds, int millisecond);

// Writes the name into `buffer` (always terminated); returns its length, or 0 when it does not fit.
std::size_t formatCrashReportName(char* buffer, std::size_t size, const char* version, const CrashTime& time);
