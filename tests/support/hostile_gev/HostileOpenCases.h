#pragma once

// The hostile opens that the camera API's and the core's tests both make: descriptions over a bound and devices
// that answer too slowly, each with what the log's refusal says, and the memory they may cost.

#include "HostileDescriptions.h"

#include <qeltest/Sanitizer.h>

#include <sys/resource.h>

#include <string>
#include <vector>

namespace hostilegev {

// Far above what the program needs for a real reader's description, far below the gigabytes the hostile ones cost
// before they were bounded; under a sanitizer, what its own memory makes of the same ceiling.
constexpr long kPeakRssCeilingKiB = qeltest::scaledPeakMemory(512L * 1024);

inline long peakRssKiB()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct OpenCase {
    const char* name;
    std::string (*description)(); // served in place of the device's own (nullptr: its own)
    std::vector<std::string> arguments;
    const char* deadlineMs; // VYK_OPEN_DEADLINE_MS for the open (nullptr: the default)
    const char* logged;     // what the log's refusal says
};

inline const OpenCase kOpenCases[] = {
    {"FortyThousandEntries",
     [] { return hostilegev::enumeration(40000); },
     {},
     nullptr,
     "more than 4096 entries in the enumeration Mode"},
    {"MillionIntegers",
     [] { return hostilegev::integers(1000000); },
     {},
     nullptr,
     "16777216 bytes a description may have"},
    {"SixtyFourMiBClaimed", nullptr, {"--url-size", std::to_string(64u << 20)}, nullptr, "16777216"},
    // A description of a real reader's size, each of its pieces answered just inside the acknowledge time-out.
    {"EachPieceLate",
     [] { return hostilegev::ofSize(700 * 1024); },
     {"--xml-form", "plain", "--command-delay-ms", "190", "--delay-only", "readmem"},
     "3000",
     "it took longer than 3000 ms"},
    // Once opened, every command held behind acknowledges pending for nearly the 30 s a command may be held.
    {"EveryCommandPending",
     nullptr,
     {"--pending-ack-ms", "29000", "--delay-when-controlled"},
     "3000",
     "it took longer than 3000 ms"},
};

} // namespace hostilegev
