// A bridge plug-in that records how the SDK calls it, for the recording tests. Built in variants: one whose
// recorder factory makes nothing, one that lacks an entry point.

#include <QelCamCVBridge.h>
#include <qel/Export.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex g_mutex;
std::string g_calls;

void note(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls += line + "\n";
}

class RecordingRecorder final : public QelVideoRecorder {
public:
    bool Open(const char* path, uint32_t width, uint32_t height, float frameRate, int32_t optionA, bool colour) override
    {
        char line[512];
        std::snprintf(line, sizeof line, "open %s %u %u %g %d %d", path, width, height, frameRate, optionA, colour);
        note(line);
        m_bytes = size_t(width) * height * (colour ? 3 : 1);
        return std::string(path).find("refuse") == std::string::npos;
    }
    bool Write(const uint8_t* frame) override
    {
        // Every byte of a frame of the size given at open is read (the address sanitizer checks the buffer).
        unsigned long sum = 0;
        for (size_t i = 0; i < m_bytes; ++i)
            sum += frame[i];
        note("write " + std::to_string(m_bytes) + " " + std::to_string(sum));
        return true;
    }
    void Close() override { note("close"); }

private:
    size_t m_bytes = 0;
};

} // namespace

QEL_C_EXPORT QelVideoRecorder* QelCreateVideoRecorder()
{
    note("create");
#ifdef BRIDGE_WITHOUT_RECORDER
    return nullptr;
#else
    return new RecordingRecorder();
#endif
}

QEL_C_EXPORT void QelReleaseVideoRecorder(QelVideoRecorder* recorder)
{
    note("release");
    delete static_cast<RecordingRecorder*>(recorder);
}

#ifndef BRIDGE_WITHOUT_SAVE
QEL_C_EXPORT int32_t QelSaveImage(const void*, int32_t height, int32_t width, int64_t pixelFormat, const void* path)
{
    note("save " + std::to_string(height) + " " + std::to_string(width) + " " + std::to_string(pixelFormat) + " " +
         static_cast<const char*>(path));
    return 0;
}
#endif

// The calls so far, one a line; reading them empties the record.
QEL_C_EXPORT const char* TestBridgeCalls()
{
    static std::string taken;
    std::lock_guard<std::mutex> lock(g_mutex);
    taken = g_calls;
    g_calls.clear();
    return taken.c_str();
}
