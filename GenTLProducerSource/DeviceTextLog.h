#pragma once

// The plain text log of one open device, "GEVCti_CamID_<number>_IP_<address>_Log.txt" below the producer's
// log folder, to which the data stream's acquisition thread writes its frame notes. It rotates by size; a line
// that cannot be written within a second is dropped, and a failure is never reported to the writer.

#include <cstdint>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace GenTL {

class CDeviceTextLog {
public:
    // `addressWord` is the camera's address in network byte order read as a 32-bit number.
    CDeviceTextLog(uint8_t camera, uint32_t addressWord);
    ~CDeviceTextLog();
    CDeviceTextLog(const CDeviceTextLog&) = delete;
    CDeviceTextLog& operator=(const CDeviceTextLog&) = delete;

    void WriteLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteLogV(const char* format, va_list args);

    // "<folder>/GEVCti_CamID_<number>_IP_<address>_Log.txt"
    std::string Path() const;
    // The path the n-th rotation renames the file to.
    std::string RotatedPath(int64_t number) const;

private:
    const uint8_t m_camera;
    const uint32_t m_addressWord;
    // One writer at a time; a writer gives up after a second of waiting.
    std::mutex m_mutex;
    std::condition_variable m_free;
    bool m_busy = false;
    std::FILE* m_file = nullptr;
    int64_t m_rotationCounter = 0;
};

} // namespace GenTL
