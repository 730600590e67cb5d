#pragma once

#include "RoiStore.h"
#include "vykreadersim/VirtualReader.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vykreadersim {

// The values the tokens of an FTP file-name rule stand for.
struct FtpNameValues {
    int64_t currentTimeMs = 0; // the reader's clock
    int64_t triggerTimeMs = 0;
    uint32_t triggerCount = 0;
    uint64_t incrementalIndex = 0;
    uint32_t frameNumber = 0;
    uint32_t parameterSet = 0;
    bool ok = false;
    std::string codeString;
    std::string codeType;
};

// The file name an image gets: the rule with its tokens filled in, made one safe name (no folder separators, no
// control characters such as CR or LF, none of < > : " | ? *, no leading dot, at most 200 bytes) with the image
// format's extension. An empty result is named by its index.
std::string ftpFileName(const std::string& rule, const FtpNameValues& values, const std::string& extension);
// The same for one folder name (a serial number, a code string).
std::string safeComponent(const std::string& text);
// The reader's time in the form of the name tokens, "yyyy-MM-dd_hh_mm_ss_zzz".
std::string ftpTime(int64_t ms);

// One image to store on the FTP server, with everything the upload needs (copied when it was taken).
struct FtpImage {
    std::string server; // dotted IPv4
    uint16_t port = 2121;
    std::string user, password;
    std::vector<std::string> folders; // below the server's root
    std::string name;                 // file name with extension
    std::string format;               // "BMP", "JPG", "PNG"
    int quality = 90;
    uint32_t width = 0, height = 0;
    std::shared_ptr<const std::vector<uint8_t>> pixels; // Mono8, row by row
    // Drawn onto the image before it is stored: the code ROIs (ROIFrame), the codes read (Result).
    std::vector<RoiGeometry> rois;
    std::vector<DecodeResult> results;
};

// The reader's FTP client: a worker thread that encodes and uploads images from a queue and runs connection tests
// (a real login). The queue holds a few seconds of frames at a fast frame rate, so that a server that is slow for
// a moment loses nothing; an image that finds it full is dropped. A failed upload drops the images waiting behind it
// and the server is tried again with back-off; the images that come meanwhile are dropped, not queued. Every drop is
// counted and said in the reader's log (at most one line every few seconds). The password is never written
// anywhere but to the server.
class FtpUploader {
public:
    static constexpr std::size_t kQueue = 64;

    FtpUploader();
    ~FtpUploader();
    FtpUploader(const FtpUploader&) = delete;
    FtpUploader& operator=(const FtpUploader&) = delete;

    void stop();
    // False when the image was dropped (queue full or the server backed off).
    bool upload(FtpImage image);
    // Logs in and out; `done` (true: the login worked) runs on the worker thread.
    void test(const std::string& server, uint16_t port, const std::string& user, const std::string& password,
              std::function<void(bool)> done);

    uint64_t uploads() const { return m_uploads; }
    uint64_t failures() const { return m_failures; }
    uint64_t dropped() const { return m_dropped; }

    // The bytes of an image file in the format ("BMP", "JPG" with its quality, "PNG"), drawings included.
    static std::vector<uint8_t> encode(const FtpImage& image);

private:
    struct Job {
        FtpImage image;
        bool test = false;
        std::function<void(bool)> done;
    };
    void loop();
    bool transfer(const Job& job);
    // Counts `count` images dropped for `reason` and says so in the log, the first at once, later ones summed up
    // every few seconds. Called with m_mutex held.
    void dropped(std::size_t count, const FtpImage& image, const char* reason);

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    bool m_running = true;
    std::chrono::steady_clock::time_point m_retryAt{};
    uint32_t m_backoffMs = 0;
    std::atomic<uint64_t> m_uploads{0}, m_failures{0}, m_dropped{0};
    uint64_t m_droppedUnsaid = 0; // since the last line in the log
    std::chrono::steady_clock::time_point m_droppedSaidAt{};
    void* m_curl = nullptr;
    void* m_multi = nullptr;
    std::thread m_thread;
};

} // namespace vykreadersim
