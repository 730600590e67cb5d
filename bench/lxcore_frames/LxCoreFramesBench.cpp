// lxcore_frames [seconds per row]
//
// A scripted camera hands out Mono8 frames as fast as it is asked (5 and 20 megapixels, a general record with
// the grab time and three decode records each); the core's Device grabs them, queues them, copies each into an
// image of its own and hands it to a receiver on the main thread over a blocking-queued connection. Printed per
// size: frames delivered and dropped per second, latency from grab to receiver, process CPU per delivered frame,
// and the reference: one copy of the frame into a fresh image plus one empty blocking-queued round trip.
#include "CoreTestHelpers.h"
#include "ResultChunks.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <opencv2/core/mat.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using namespace LxViewer;
using namespace lxcoretest;
using Clock = std::chrono::steady_clock;

namespace {

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs an event loop of the main thread for `seconds` (not the application's: its end would close the readers).
void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<uint8_t> asBytes(const void* p, std::size_t n)
{
    return {static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n};
}

ScriptedFrame benchFrame(uint32_t width, uint32_t height)
{
    ScriptedFrame f;
    f.width = width;
    f.height = height;
    f.sharedPixels = std::make_shared<std::vector<uint8_t>>(std::size_t(width) * height, 0x80);
    f.stampGrabTime = true;
    GeneralDisplayInfo general;
    general.resultFlag = 1;
    std::vector<uint8_t> decodes(4 + 3 * sizeof(DecodeDisplayInfo), 0);
    const uint32_t three = 3;
    std::memcpy(decodes.data(), &three, 4);
    f.chunks = {{kGeneralInfoChunk, asBytes(&general, sizeof(general))}, {kDecodeInfoChunk, decodes}};
    return f;
}

class Emitter : public QObject {
    Q_OBJECT
signals:
    void ping();
};

// Milliseconds of one empty blocking-queued call from a worker thread to the main thread.
double roundTripMs(double seconds)
{
    Emitter emitter;
    QObject receiver;
    QObject::connect(
        &emitter, &Emitter::ping, &receiver, [] {}, Qt::BlockingQueuedConnection);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> trips{0};
    std::thread worker([&] {
        while (!stop.load()) {
            emit emitter.ping();
            ++trips;
        }
    });
    const auto start = Clock::now();
    runFor(seconds);
    stop = true;
    QCoreApplication::processEvents(); // the last call
    worker.join();
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return elapsed / double(std::max<uint64_t>(trips.load(), 1));
}

// Milliseconds to copy one frame's pixels into a fresh image.
double copyMs(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height)
{
    const int rounds = 50;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        cv::Mat m(int(height), int(width), CV_8UC1);
        std::memcpy(m.data, pixels.data(), pixels.size());
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;
}

struct Row {
    const char* name;
    double cameraFps;
    double delivered, dropped, latencyMedian, latencyP99, cpuMs, referenceMs, coreMs;
};

// cameraFps 0: the camera offers 100,000 frames a second, far more than any reader sends or the core takes, and the
// row shows what the core can take at the most. A camera answering every grab at once would instead spin the grab
// thread through the scripted camera's own locks about two million times a second, and the row would measure that
// contention with the core's payload calls rather than the core.
constexpr int64_t kFlatOutIntervalNs = 10000;

Row measure(const char* name, uint32_t width, uint32_t height, double cameraFps, double seconds)
{
    ScriptedCameraApi api;
    api.grabWaitMs = 100;
    ScriptedCamera& camera = api.addCamera(gigeRecord(std::string("BENCH-") + name, "10.1.9.1"));
    Device* device = manager()->discoveryDevices(QelCam_TLType_Gige).value(0);
    const ScriptedFrame frame = benchFrame(width, height);

    std::vector<double> latencies;
    latencies.reserve(100000);
    QObject receiver;
    QObject::connect(
        manager(), &IDeviceManager::imageUpdateExxx, &receiver,
        [&](IDevice, QSharedPointer<QelImage>, GeneralDisplayInfo general, QList<DecodeDisplayInfo>) {
            latencies.push_back(double(nowNs() - general.triggerTime) / 1e6);
        },
        Qt::BlockingQueuedConnection);

    camera.setEndlessFrames(true, frame, cameraFps > 0 ? int64_t(1e9 / cameraFps) : kFlatOutIntervalNs);
    if (manager()->open(device) != 0 || manager()->startGrab(device, QelCam_GrabStrategy_OneByOne) != 0)
        std::fprintf(stderr, "the scripted camera did not start\n");
    runFor(0.5); // warm-up
    latencies.clear();
    const uint64_t framesBefore = camera.framesOut();
    const double cpuBefore = cpuSeconds();
    const auto start = Clock::now();
    runFor(seconds);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    const uint64_t grabbed = camera.framesOut() - framesBefore;
    const std::size_t delivered = latencies.size();
    manager()->close(device);
    camera.present = false;
    manager()->discoveryDevices(QelCam_TLType_Gige);

    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies.empty() ? 0.0 : latencies[std::size_t(q * (latencies.size() - 1))]; };
    Row row{name,
            cameraFps,
            delivered / elapsed,
            std::max(0.0, double(grabbed) - double(delivered)) / elapsed,
            at(0.5),
            at(0.99),
            delivered ? cpu * 1000 / delivered : 0,
            0,
            delivered ? elapsed * 1000 / delivered : 0};
    row.referenceMs = copyMs(*frame.sharedPixels, width, height) + roundTripMs(seconds / 2);
    return row;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const Row rows[] = {measure("5MP", 2592, 1944, 60, seconds), measure("20MP", 5472, 3648, 20, seconds),
                        measure("5MP", 2592, 1944, 0, seconds), measure("20MP", 5472, 3648, 0, seconds)};
    // Paced rows: what a reader at that rate costs. Flat-out rows: the core's time per delivered frame (1 / fps)
    // against the reference; the camera side then drops nearly all it offers.
    std::printf("| frame | camera fps | delivered fps | dropped fps | latency median ms | latency p99 ms | "
                "CPU ms/frame | core ms/frame | reference ms/frame | ratio |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        char camera[32];
        std::snprintf(camera, sizeof(camera), r.cameraFps > 0 ? "%.0f" : "flat out", r.cameraFps);
        std::printf("| %s | %s | %.1f | %.1f | %.2f | %.2f | %.2f | %s | %.2f | %s |\n", r.name, camera, r.delivered,
                    r.dropped, r.latencyMedian, r.latencyP99, r.cpuMs,
                    r.cameraFps > 0 ? "-" : QByteArray::number(r.coreMs, 'f', 2).constData(), r.referenceMs,
                    r.cameraFps > 0 ? "-" : QByteArray::number(r.coreMs / r.referenceMs, 'f', 2).constData());
    }
    return 0;
}

#include "LxCoreFramesBench.moc"
