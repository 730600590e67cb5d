#pragma once

#include "GevNetLib.h"

#include "qeltest/ChildProcess.h"

#include <chrono>
#include <cstring>
#include <list>
#include <string>

// Searches until at least `count` cameras answer (peers that were just started need a moment).
inline std::list<GevCameraInfo> searchUntil(size_t count)
{
    std::list<GevCameraInfo> cameras;
    qeltest::waitUntil(
        [&] {
            cameras.clear();
            SearchCamera(cameras);
            return cameras.size() >= count;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(0));
    return cameras;
}

// A fixed-size text field of a record as a string.
inline std::string text(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}
