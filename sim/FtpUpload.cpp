/*
 * Turns finished images into files on an FTP server, one at a time, on a single worker thread.
 * Callers put jobs into a queue guarded by m_mutex; loop() takes one out, releases the lock, has
 * transfer() encode the picture and drive curl, then takes the lock again to update the back-off.
 * A failed upload empties the queue of images and makes upload() refuse new ones until m_retryAt,
 * while connection tests go to the front and ignore the back-off. The name helpers do not use the
 * uploader: a rule is filled in, cleaned into one path component and given its extension before
 * the image is queued. The curl handles belong to the worker while it runs, so stop() must join it
 * before they are freed.
 */
#include "FtpUpload.h"

#include "OutputFormat.h"

#include <curl/curl.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace vykreadersim {

namespace {

// The pause after failures in a row doubles from here: 500, 1000, 2000 and so on to 16000, then
// 30000 in place of 32000.
constexpr uint32_t kFirstBackoffMs = 500;
constexpr uint32_t kLastBackoffMs = 30000;
// Counts bytes, not characters, and applies before the extension is added.
constexpr std::size_t kMaxNameBytes = 200;
// Drops after the first are summed up in one log line at most this often.
constexpr auto kDropReportInterval = std::chrono::seconds(5);
// The longest curl may sleep between two steps of a transfer. Left to itself, curl waits up to a second for the
// control connection after it has learned the port of a passive data connection, although it has the connection
// to make first (it needs no event): on a loaded machine that second came on every few uploads, and at ten frames a
// second the queue overflowed.
constexpr int kStepMs = 10;

// The rule's tokens and the values they stand for.
std::string fill(const std::string& rule, const FtpNameValues& v)
{
    const std::pair<const char*, std::string> tokens[] = {
        {"<currentTime>", ftpTime(v.currentTimeMs)},
        {"<triggerTime>", ftpTime(v.triggerTimeMs)},
        {"<triggerCount>", std::to_string(v.triggerCount)},
        {"<IncrementalIndex>", std::to_string(v.incrementalIndex)},
        {"<FrameNumber>", std::to_string(v.frameNumber)},
        {"<ParamterSetID>", std::to_string(v.parameterSet)},
        {"<DetectionResult>", v.ok ? "OK" : "NG"},
        {"<CodeString>", v.codeString},
        {"<CodeType>", v.codeType},
    };
    std::string out;
    // The rule is read once from left to right and inserted values are not scanned again, so a
    // code string that itself reads "<FrameNumber>" lands in the name as it is.
    for (std::size_t i = 0; i < rule.size();) {
        bool matched = false;
        for (const auto& [token, value] : tokens) {
            const std::size_t n = std::strlen(token);
            // Near the end of the rule compare() sees fewer than n characters and finds no match,
            // so no length check is needed.
            if (rule.compare(i, n, token) == 0) {
                out += value;
                i += n;
                matched = true;
                break;
            }
        }
        if (!matched)
            out.push_back(rule[i++]);
    }
    return out;
}

// Cuts a UTF-8 text to at most `bytes` without splitting a character.
std::string cut(std::string text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // text[end] is the first byte to be dropped. If it is a continuation byte (10xxxxxx), the cut
    // would fall inside a character and moves back to its lead byte: with a limit of 200 and a
    // two-byte character at 199 and 200, the text ends at 199 bytes.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

std::string escape(CURL* curl, const std::string& component)
{
    // Escapes "/" as well, so a component can't add a level to the URL's path. The result belongs
    // to curl and has to go back through curl_free.
    char* e = curl_easy_escape(curl, component.c_str(), static_cast<int>(component.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

// Curl's read callback. The pair holds the file's bytes and the offset already sent; once all are
// sent it returns 0, which curl takes as the end of the file.
size_t readFrom(char* buffer, size_t size, size_t count, void* user)
{
    auto* source = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(user);
    const size_t left = source->first->size() - source->second;
    const size_t n = std::min(left, size * count);
    std::memcpy(buffer, source->first->data() + source->second, n);
    source->second += n;
    return n;
}

} // namespace

std::string ftpTime(int64_t ms)
{
    // Broken down as UTC, whatever the machine's time zone: 1500 ms gives
    // "1970-01-01_00_00_01_500".
    const time_t seconds = static_cast<time_t>(ms / 1000);
    tm t{};
    gmtime_r(&seconds, &t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d_%02d_%02d_%03d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(ms % 1000));
    return buf;
}

std::string safeComponent(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // The control character test also catches NUL, which strchr would otherwise find as the
        // end of its list. Bytes from 0x80 up pass, so UTF-8 text survives.
        const bool bad = u < 0x20 || u == 0x7F || std::strchr("/\\<>:\"|?*", c) != nullptr;
        out.push_back(bad ? '_' : c);
    }
    // No hidden names, no "." or "..".
    for (char& c : out) {
        // Only the dots at the front change: "..a.b" becomes "__a.b".
        if (c != '.')
            break;
        c = '_';
    }
    return cut(out, kMaxNameBytes);
}

std::string ftpFileName(const std::string& rule, const FtpNameValues& values, const std::string& extension)
{
    // Cleaning comes after filling, because the values can bring in separators of their own, such
    // as a "/" in a decoded code.
    std::string name = safeComponent(fill(rule, values));
    if (name.empty())
        name = "image" + std::to_string(values.incrementalIndex);
    return name + extension;
}

std::vector<uint8_t> FtpUploader::encode(const FtpImage& image)
{
    // An empty result means failure to transfer(). A buffer longer than width times height is
    // accepted and the rest ignored.
    if (!image.pixels || image.pixels->size() < size_t(image.width) * image.height)
        return {};
    // The Mat only borrows the pixels, which are shared and const. Drawing is done on the colour
    // copy that cvtColor allocates; without anything to draw, the grey image is encoded directly
    // and stays single-channel.
    cv::Mat grey(static_cast<int>(image.height), static_cast<int>(image.width), CV_8UC1,
                 const_cast<uint8_t*>(image.pixels->data()));
    cv::Mat picture = grey;
    if (!image.rois.empty() || !image.results.empty()) {
        cv::cvtColor(grey, picture, cv::COLOR_GRAY2BGR);
        for (const RoiGeometry& r : image.rois) {
            // A rotated ROI holds centre, size and angle in degrees; an upright one holds two
            // opposite corners. Corners (10, 20) and (110, 60) give centre (60, 40) and size 100 x
            // 40.
            cv::RotatedRect box =
                r.rotated ? cv::RotatedRect({float(r.field[0]), float(r.field[1])},
                                            {float(r.field[2]), float(r.field[3])}, float(r.field[4]))
                          : cv::RotatedRect({float(r.field[0] + r.field[2]) / 2, float(r.field[1] + r.field[3]) / 2},
                                            {float(r.field[2] - r.field[0]), float(r.field[3] - r.field[1])}, 0);
            cv::Point2f corners[4];
            box.points(corners);
            for (int i = 0; i < 4; ++i)
                cv::line(picture, corners[i], corners[(i + 1) % 4], cv::Scalar(255, 160, 0), 1);
        }
        for (const DecodeResult& d : image.results) {
            std::vector<cv::Point> polygon;
            for (const auto& c : d.corners)
                polygon.emplace_back(static_cast<int>(c[0]), static_cast<int>(c[1]));
            cv::polylines(picture, polygon, true, cv::Scalar(75, 210, 149), 2);
            // The text starts four pixels above the third corner, so a result needs at least three
            // corners.
            cv::putText(picture, d.text, polygon[2] + cv::Point(0, -4), cv::FONT_HERSHEY_SIMPLEX, 0.4,
                        cv::Scalar(75, 210, 149), 1);
        }
    }
    std::vector<uint8_t> bytes;
    std::vector<int> params;
    // A format other than "JPG" or "PNG" is stored as BMP. The extension is what makes imencode
    // choose its encoder.
    std::string extension = ".bmp";
    if (image.format == "JPG") {
        extension = ".jpg";
        params = {cv::IMWRITE_JPEG_QUALITY, std::clamp(image.quality, 1, 100)};
    } else if (image.format == "PNG") {
        extension = ".png";
    }
    cv::imencode(extension, picture, bytes, params);
    return bytes;
}

FtpUploader::FtpUploader()
{
    // curl_global_init belongs to the process, so several uploaders share one call.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
    m_multi = curl_multi_init();
    // Started last, because the worker uses both curl handles without a lock.
    m_thread = std::thread([this] { loop(); });
}

FtpUploader::~FtpUploader()
{
    // The worker may still be inside a transfer, so it has to end before its handles are cleaned
    // up.
    stop();
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi)); // closes the connection kept for the next upload
}

// Lets a transfer in progress finish, so it can block as long as curl's time-out for it. A second
// call finds no thread to join and an empty queue.
void FtpUploader::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_cv.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    // Tests that were asked for learn that they failed.
    for (Job& j : m_jobs) {
        // No lock is needed here: the worker has ended, and upload() and test() add nothing once
        // m_running is false. The callback runs on the thread that called stop().
        if (j.test && j.done)
            j.done(false);
    }
    m_jobs.clear();
}

bool FtpUploader::upload(FtpImage image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only images count towards the limit, not tests, nor the image in transfer, which has already
    // left the queue.
    const bool waiting =
        std::count_if(m_jobs.begin(), m_jobs.end(), [](const Job& j) { return !j.test; }) >= static_cast<long>(kQueue);
    if (!m_running)
        return false; // the reader is going away
    if (waiting || std::chrono::steady_clock::now() < m_retryAt) {
        dropped(1, image, waiting ? "the upload queue is full" : "the server failed a moment ago");
        return false;
    }
    Job j;
    j.image = std::move(image);
    m_jobs.push_back(std::move(j));
    m_cv.notify_all();
    return true;
}

// Silent drops are carried over to the next line. One drop at 0 s is logged at once; 50 more
// within 4 s are only counted; one at 5 s logs 51, with 52 since the start. Without a later drop
// the remainder is not logged.
void FtpUploader::dropped(std::size_t count, const FtpImage& image, const char* reason)
{
    if (count == 0)
        return;
    m_dropped += count;
    m_droppedUnsaid += count;
    const auto now = std::chrono::steady_clock::now();
    if (m_droppedSaidAt != std::chrono::steady_clock::time_point{} && now - m_droppedSaidAt < kDropReportInterval)
        return;
    std::fprintf(stderr, "vykreadersim: FTP upload to %s:%u: %llu image(s) not uploaded (%s), %llu since the start\n",
                 image.server.c_str(), image.port, static_cast<unsigned long long>(m_droppedUnsaid), reason,
                 static_cast<unsigned long long>(m_dropped.load()));
    m_droppedUnsaid = 0;
    m_droppedSaidAt = now;
}

void FtpUploader::test(const std::string& server, uint16_t port, const std::string& user, const std::string& password,
                       std::function<void(bool)> done)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_running) {
        // Unlocked first, so that the callback may call the uploader again without a deadlock. It
        // runs on the caller's thread in this case.
        lock.unlock();
        done(false);
        return;
    }
    Job j;
    j.test = true;
    j.image.server = server;
    j.image.port = port;
    j.image.user = user;
    j.image.password = password;
    j.done = std::move(done);
    m_jobs.push_front(std::move(j)); // a test does not wait behind images
    m_cv.notify_all();
}

void FtpUploader::loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_running) {
        if (m_jobs.empty()) {
            // Any wake-up goes back to the loop condition, so a spurious one does no harm and
            // stop() is noticed.
            m_cv.wait(lock);
            continue;
        }
        // The job is moved out while the lock is held, so the transfer can run unlocked and
        // upload() need not wait for the network.
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        const bool ok = transfer(job);
        if (job.test) {
            if (job.done)
                job.done(ok);
        } else {
            ++(ok ? m_uploads : m_failures);
        }
        lock.lock();
        if (!job.test) {
            // An unreachable server is left alone for a while, longer each time.
            if (ok) {
                m_backoffMs = 0;
            } else {
                // Tests don't come here, so a failed login test neither starts nor lengthens a
                // pause.
                m_backoffMs = m_backoffMs == 0 ? kFirstBackoffMs : std::min(kLastBackoffMs, m_backoffMs * 2);
                m_retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_backoffMs);
                // The images waiting would meet the same server, each holding the worker up to its time-out.
                const auto images = std::remove_if(m_jobs.begin(), m_jobs.end(), [](const Job& j) { return !j.test; });
                // remove_if has moved the tests to the front in their old order; what follows them
                // is the number of images lost. The image that failed is counted in m_failures,
                // not here.
                const auto count = static_cast<std::size_t>(m_jobs.end() - images);
                m_jobs.erase(images, m_jobs.end());
                dropped(count, job.image, "an upload failed");
            }
        }
    }
}

bool FtpUploader::transfer(const Job& job)
{
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl)
        return false;
    const FtpImage& im = job.image;
    std::string url = "ftp://" + im.server + ":" + std::to_string(im.port) + "/";
    std::vector<uint8_t> bytes;
    if (!job.test) {
        // Each folder is escaped by itself, so the slashes between folders stay separators.
        for (const std::string& folder : im.folders)
            url += escape(curl, folder) + "/";
        url += escape(curl, im.name);
        bytes = encode(im);
        if (bytes.empty())
            return false;
    }
    // Curl reads from both objects during the transfer, so they must live until it is over.
    std::pair<const std::vector<uint8_t>*, size_t> source{&bytes, 0};
    // Clears the options of the previous job; a test's CURLOPT_NOBODY would otherwise carry over
    // into the next upload.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, im.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, im.password.c_str());
    // Keeps curl from using signals for its time-outs, which don't suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    // A test is answered while the host waits for it: it ends well before the host gives up.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.test ? 10000L : 30000L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    if (job.test) {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L); // log in, change to the root, leave
    } else {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFrom);
        curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    }
    CURLcode rc = CURLE_OK;
    CURLM* multi = static_cast<CURLM*>(m_multi);
    if (!multi || curl_multi_add_handle(multi, curl) != CURLM_OK) {
        // Without a usable multi handle the blocking call does the same transfer, only without the
        // kStepMs limit.
        rc = curl_easy_perform(curl);
    } else {
        // Stays a failure unless curl reports this handle as done, so leaving the loop early on an
        // error does not pass for a success.
        rc = CURLE_FAILED_INIT;
        int running = 1;
        while (curl_multi_perform(multi, &running) == CURLM_OK && running > 0) {
            if (curl_multi_poll(multi, nullptr, 0, kStepMs, nullptr) != CURLM_OK)
                break;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                rc = message->data.result;
        }
        // The message is gone after this call, so its result was copied before. The handle must be
        // removed to be added again for the next job.
        curl_multi_remove_handle(multi, curl);
    }
    if (rc != CURLE_OK) {
        // The server and the reason; never the login.
        std::fprintf(stderr, "vykreadersim: FTP %s on %s:%u: %s\n", job.test ? "test" : "upload", im.server.c_str(),
                     im.port, curl_easy_strerror(rc));
    }
    return rc == CURLE_OK;
}

} // namespace vykreadersim
