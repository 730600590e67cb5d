// bench_capi_frame: frames per second and CPU per 1000 frames of a grab loop through QelCam (Grab,
// Payload_GetAttribute, FreePayload) beside the GenTL consumer's own loop (GetImage, Release), both pulling from
// one virtual reader (a separate vykreadersim process, so this process's CPU time is the host side alone) that
// sends as fast as it can. The QelCam loop runs with the SDK log off and, in a child process that finds a
// settings file beside this program, at level 7. Rounds alternate the loops, so load on the machine falls on all.
//
//   tests/support/netns-run.sh -- build/default/bin/capi_frame/bench_capi_frame [--seconds S] [--rounds N]
//                                 [--width W] [--height H]

#include <QelCam.h>
#include <genicam/VykGeniCam.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Both loops pick their device by this serial. It has to start with the prefix that main hands the
// simulator (BENCH), or neither loop finds the reader.
const char* const kSerial = "BENCH000001";

// The measuring loops read only seconds. Width and height shape the simulator's frames and the
// printed title, and rounds counts only in the parent process.
struct Options {
    double seconds = 5;
    int rounds = 3;
    unsigned width = 640;
    unsigned height = 480;
    bool qelcamRow = false; // the child's single QelCam run
};

// Result of one timed run. Both fps and cpuMsPer1000 are based on complete frames; incomplete ones
// are only counted.
struct Row {
    double fps = 0;
    double cpuMsPer1000 = 0;
    uint64_t frames = 0;
    uint64_t incomplete = 0;
};

// User plus system time of the whole process, so threads that a library runs in the background are
// charged too, while child processes are not. Seconds and microseconds are summed apart: 2 s + 1 s
// and 300000 us + 200000 us give 3.5.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs step() (true for a complete frame, false for an incomplete one; throws nothing) for the given time after a
// short warm-up, and measures.
template <typename Step> Row Measure(double seconds, Step step)
{
    // The results of the warm-up steps are dropped, and both clocks are read only after it, so the
    // cost of the first frames stays out of the figures.
    const auto warm = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < warm)
        step();
    Row row;
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    const auto end = t0 + std::chrono::duration<double>(seconds);
    // The clock is looked at only between steps, so a step that blocks can run past the end. The
    // rate is therefore taken over the measured wall time and not over the requested seconds.
    while (Clock::now() < end) {
        if (step())
            ++row.frames;
        else
            ++row.incomplete;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    row.fps = row.frames / wall;
    // The factor 1e6 is 1000 for milliseconds times 1000 for the frames: 0.5 s of CPU over 20000
    // frames gives 25 ms per 1000. CPU spent on incomplete frames is included, and a run without
    // complete frames gives 0 instead of a division by zero.
    row.cpuMsPer1000 = row.frames ? (CpuSeconds() - cpu0) * 1e6 / row.frames : 0;
    return row;
}

// Opens the camera for this run alone and gives it back at the end, because the QelCam loops open
// the same reader next.
Row ConsumerLoop(const Options& options)
{
    VYKGENICAM::ICamera* camera = nullptr;
    // One discovery may miss the reader, so it is repeated up to 100 times until the serial turns
    // up.
    for (int attempt = 0; attempt < 100 && !camera; ++attempt) {
        for (VYKGENICAM::ICameraInfo* info : VYKGENICAM::DiscoveryByTLType(1)) {
            // The test of camera keeps a second entry with the same serial from creating another
            // camera, which would leak the first. Each info is released, matching or not, but only
            // after CreateCamera has used it.
            if (!camera && std::string(info->GetSerialNumber()) == kSerial)
                camera = VYKGENICAM::CreateCamera(info);
            info->Release();
        }
    }
    if (!camera || camera->Open(1) != 0 || camera->StartGrab(0, ~uint64_t(0)) != 0) {
        std::fprintf(stderr, "consumer: the reader cannot be opened\n");
        std::exit(1);
    }
    const Row row = Measure(options.seconds, [&] {
        VYKGENICAM::IImage* image = nullptr;
        // The result code alone decides whether the frame counts, so a timeout is booked as
        // incomplete. An image that was handed out is released whatever the code says.
        const int32_t result = camera->GetImage(&image, 5000);
        if (image)
            image->Release();
        return result == 0;
    });
    camera->StopGrab();
    camera->Close();
    camera->Release();
    return row;
}

// Does the same work as ConsumerLoop through the C API, with the same timing code, so that the two
// rows can be compared.
Row QelCamLoop(const Options& options)
{
    auto list = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
    void* handle = nullptr;
    for (int attempt = 0; attempt < 100 && !handle; ++attempt) {
        QelCam_DiscoveryDevices(list.get(), QelCam_TLType_Gige);
        // The serial has 11 characters, so a limit of 16 still compares its terminator and only an
        // exact match passes. If creating the device leaves the handle null, the search goes on.
        for (uint32_t i = 0; i < list->count && !handle; ++i)
            if (std::strncmp(list->devices[i].transport.gige.serialNumber, kSerial, 16) == 0)
                QelCam_CreateDevice(&handle, &list->devices[i]);
    }
    if (!handle || QelCam_OpenDevice(handle) != 0 || QelCam_StartGrabbing(handle) != 0) {
        std::fprintf(stderr, "QelCam: the reader cannot be opened\n");
        std::exit(1);
    }
    const Row row = Measure(options.seconds, [&] {
        void* payload = nullptr;
        const int code = QelCam_Grab(handle, &payload);
        _QEL_PAYLOAD_ATTRIBUTE_ attribute;
        bool complete = false;
        if (payload) {
            // The attribute starts uninitialised; the && reads bComplete only after the call has
            // returned 0. It is copied into complete before the payload is freed.
            complete = QelCam_Payload_GetAttribute(payload, &attribute) == 0 && attribute.bComplete;
            QelCam_FreePayload(handle, payload);
        }
        return code == 0 && complete;
    });
    QelCam_StopGrabbing(handle);
    QelCam_CloseDevice(handle);
    QelCam_DeleteDevice(handle);
    return row;
}

// The QelCam loop in a child that loads the SDK with a settings file beside this program (level 7, to a file
// of the run's own).
Row QelCamLoopAtLevel7(const Options& options, const std::string& self, const fs::path& logFile)
{
    // The child is this same executable, so a file beside it is beside the child too. It is
    // removed after the run so that later starts do not find it.
    const fs::path settings = fs::path(self).parent_path() / "QelCamBase.ini";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the child starts.
    std::ofstream(settings) << "level = 7\npath_name = " << logFile.string() << "\n";
    // The switch --qelcam-row sends the child into the early branch of main: it starts no
    // simulator and grabs from the one the parent is running.
    qeltest::ChildProcess child({self, "--qelcam-row", "--seconds", std::to_string(options.seconds), "--width",
                                 std::to_string(options.width), "--height", std::to_string(options.height)});
    // Allows a minute beyond the measuring time for start, discovery and warm-up: 5 s of measuring
    // gives a limit of 65000 ms.
    const bool done = qeltest::waitUntil([&] { return !child.running(); },
                                         std::chrono::milliseconds(int(options.seconds * 1000) + 60000),
                                         std::chrono::milliseconds(20));
    const int status = done ? child.stop() : -1;
    const std::string output = child.output();
    // Other output may come before the result, so the row is searched for rather than expected at
    // the start.
    const size_t at = output.find("row ");
    fs::remove(settings);
    fs::remove(logFile);
    Row row;
    unsigned long frames = 0, incomplete = 0;
    // The position is tested before sscanf uses it as an offset. The counts go through unsigned
    // long because %lu needs that type. A failure is reported but does not end the benchmark.
    if (status != 0 || at == std::string::npos ||
        std::sscanf(output.c_str() + at, "row %lf %lf %lu %lu", &row.fps, &row.cpuMsPer1000, &frames, &incomplete) != 4)
        std::fprintf(stderr, "level-7 run failed: %s\n", output.c_str());
    row.frames = frames;
    row.incomplete = incomplete;
    return row;
}

// The last two columns are ratios to the consumer row of the same round: 900 frames/s beside 1000
// prints 0.90x. A zero in the consumer row prints 0 instead of dividing by it.
void Print(const char* loop, const Row& row, const Row& consumer)
{
    std::printf("| %-18s | %9.1f | %8.1f | %7lu | %5lu | %5.2fx | %5.2fx |\n", loop, row.fps, row.cpuMsPer1000,
                static_cast<unsigned long>(row.frames), static_cast<unsigned long>(row.incomplete),
                consumer.fps ? row.fps / consumer.fps : 0,
                consumer.cpuMsPer1000 ? row.cpuMsPer1000 / consumer.cpuMsPer1000 : 0);
    // Shows each row as soon as its run ends, even when the output goes to a pipe or file.
    std::fflush(stdout);
}

// Sorts its own copy, so the caller's order stays. An even count yields the upper of the two
// middle values: 0.9, 1.0, 1.1, 1.2 gives 1.1.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the value, so the loop does not read it as an option. A switch at the
        // end of the line without a value gets "0".
        auto value = [&] { return i + 1 < argc ? argv[++i] : "0"; };
        if (arg == "--seconds")
            options.seconds = std::atof(value());
        else if (arg == "--rounds")
            options.rounds = std::atoi(value());
        else if (arg == "--width")
            options.width = static_cast<unsigned>(std::atoi(value()));
        else if (arg == "--height")
            options.height = static_cast<unsigned>(std::atoi(value()));
        else if (arg == "--qelcam-row")
            options.qelcamRow = true;
    }
    if (options.qelcamRow) {
        const Row row = QelCamLoop(options);
        // QelCamLoopAtLevel7 parses this line, so its word, order and number formats have to
        // change together with the sscanf there.
        std::printf("row %f %f %lu %lu\n", row.fps, row.cpuMsPer1000, static_cast<unsigned long>(row.frames),
                    static_cast<unsigned long>(row.incomplete));
        return 0;
    }
    if (std::getenv("QEL_NETNS") == nullptr) {
        std::fprintf(stderr, "run me inside a network namespace: tests/support/netns-run.sh -- %s\n", argv[0]);
        return 2;
    }
    // The link gives the real path of the program whatever the working directory or argv[0]; the
    // simulator and the settings file are both located from it.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // Two levels up from the program: bin/capi_frame/bench_capi_frame leads to bin/vykreadersim.
    const std::string simulator = (fs::path(self).parent_path().parent_path() / "vykreadersim").string();
    qeltest::ChildProcess reader({simulator, "--interface", "127.0.0.7", "--serial-prefix", "BENCH", "--width",
                                  std::to_string(options.width), "--height", std::to_string(options.height), "--fps",
                                  "10000", "--link-mbps", "0", "--no-reader-discovery"});
    if (!reader.waitForOutput("ready", std::chrono::seconds(20))) {
        std::fprintf(stderr, "the virtual reader did not start: %s\n", reader.output().c_str());
        return 1;
    }
    qeltest::TempDir work("capiframe");

    std::printf("Frames %ux%u Mono8 with result chunks, reader at its top rate; %g s per run\n\n", options.width,
                options.height, options.seconds);
    std::printf(
        "| loop               | frames/s  | CPU ms/1000 | frames | incomplete | fps vs consumer | CPU vs consumer |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::vector<double> fpsRatio, cpuRatio, fpsRatio7, cpuRatio7;
    for (int round = 0; round < options.rounds; ++round) {
        // The consumer runs first in each round because its row is the divisor for the two that
        // follow.
        const Row consumer = ConsumerLoop(options);
        Print("consumer", consumer, consumer);
        const Row off = QelCamLoop(options);
        Print("QelCam, log off", off, consumer);
        const Row seven = QelCamLoopAtLevel7(options, self, work / "sdk.log");
        Print("QelCam, log level 7", seven, consumer);
        // Ratios are formed within a round and the median is taken afterwards, so a change of
        // machine load between rounds distorts them less than a ratio of overall figures would.
        fpsRatio.push_back(off.fps / consumer.fps);
        cpuRatio.push_back(off.cpuMsPer1000 / consumer.cpuMsPer1000);
        fpsRatio7.push_back(seven.fps / consumer.fps);
        cpuRatio7.push_back(seven.cpuMsPer1000 / consumer.cpuMsPer1000);
    }
    std::printf("\nmedian over %d rounds: log off %.2fx frames/s, %.2fx CPU; level 7 %.2fx frames/s, %.2fx CPU\n",
                options.rounds, Median(fpsRatio), Median(cpuRatio), Median(fpsRatio7), Median(cpuRatio7));
    reader.stop();
    return 0;
}
