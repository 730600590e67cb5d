// gvsp_receive: streams from a GigE Vision camera through the engine's stream side for a fixed time and prints what
// arrived: completed frames per second, MiB/s, lost frames, missing and resent packets, and the CPU seconds the
// whole process spent per 1000 completed frames.
//
//   gvsp_receive [--camera IP] [--adapter IP] [--mask MASK] [--interface NAME] [--seconds S] [--width W]
//                [--height H] [--fps RATE] [--packet-size BYTES] [--slots N] [--backend socket|ring]
//                [--label TEXT]
//
// --backend ring receives through the filter-driver path, served by the packet ring driver (needs root or
// CAP_NET_RAW); socket (the default) through the engine's own socket.
//
// The camera is set up through its own GenICam description (Width, Height, PixelFormat Mono8,
// AcquisitionFrameRate where it has one) and SCPS0; frames are taken by slot from announced buffers, as the
// producer's data stream does. Run it inside a network namespace (tests/support/netns-run.sh) next to the sender.

#include "EngineFeatures.h"

#include "gev/filter_func.h"
#include "gev/general_func.h"
#include "gev/gev_settings.h"
#include "gev/gvcp_packet.h"
#include "gev/image_ring.h"
#include "gev/video_func.h"

#include <arpa/inet.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string camera = "127.0.0.1";
    std::string adapter = "127.0.0.1";
    std::string mask = "255.0.0.0";
    double seconds = 5;
    int64_t width = 1024;
    int64_t height = 1024;
    double fps = 1000;
    uint32_t packetSize = 1400;
    uint16_t slots = 16;
    std::string label = "gvsp_receive";
    std::string interface = "lo";
    bool ring = false;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (arg == "--camera")
            o.camera = value;
        else if (arg == "--adapter")
            o.adapter = value;
        else if (arg == "--mask")
            o.mask = value;
        else if (arg == "--seconds")
            o.seconds = std::atof(value);
        else if (arg == "--width")
            o.width = std::atoll(value);
        else if (arg == "--height")
            o.height = std::atoll(value);
        else if (arg == "--fps")
            o.fps = std::atof(value);
        else if (arg == "--packet-size")
            o.packetSize = static_cast<uint32_t>(std::atoi(value));
        else if (arg == "--slots")
            o.slots = static_cast<uint16_t>(std::atoi(value));
        else if (arg == "--label")
            o.label = value;
        else if (arg == "--interface")
            o.interface = value;
        else if (arg == "--backend" && (std::strcmp(value, "ring") == 0 || std::strcmp(value, "socket") == 0))
            o.ring = std::strcmp(value, "ring") == 0;
        else
            return false;
    }
    return o.seconds > 0 && o.slots > 0;
}

uint32_t address(const std::string& text)
{
    in_addr a{};
    inet_pton(AF_INET, text.c_str(), &a);
    return a.s_addr;
}

struct Cpu {
    double user = 0;
    double system = 0;
    double total() const { return user + system; }
};

Cpu cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6,
            static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6};
}

int fail(const char* what, int status)
{
    std::fprintf(stderr, "gvsp_receive: %s failed (status 0x%04x)\n", what, status);
    GEVClose(1);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: gvsp_receive [--camera IP] [--adapter IP] [--mask MASK] [--interface NAME] "
                             "[--seconds S] [--width W] [--height H] [--fps RATE] [--packet-size BYTES] [--slots N] "
                             "[--backend socket|ring] [--label TEXT]\n");
        return 2;
    }
    // The engine keeps its settings and logs below the working directory: a scratch one.
    char scratch[] = "/tmp/gvsp_receive.XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0)
        return 1;
    GEVCreateProducerFolders();

    GEVConnectParam connect{};
    connect.IP_CANCam = address(o.camera);
    connect.AdapterIP = address(o.adapter);
    connect.AdapterMask = address(o.mask);
    std::strncpy(connect.AdapterName, o.interface.c_str(), sizeof connect.AdapterName - 1);
    GEV_STATUS status = GEVInit(1, &connect, nullptr, 0, GEV_OPEN_EXCLUSIVE);
    if (status != GEV_STATUS_SUCCESS)
        return fail("open", status);
    if (o.ring) {
        status = GEVInitFilterDriver(1);
        if (status != GEV_STATUS_SUCCESS)
            return fail("packet ring driver", status);
    }

    int64_t payload = 0;
    std::vector<std::vector<uint8_t>> buffers;
    try {
        enginetest::EngineFeatures features(1);
        // A code reader has a fixed sensor: its image size is what it is.
        if (features.writable("Width"))
            features.setInt("Width", o.width);
        if (features.writable("Height"))
            features.setInt("Height", o.height);
        if (features.writable("PixelFormat"))
            features.setEnum("PixelFormat", "Mono8");
        if (features.writable("AcquisitionFrameRate"))
            features.setFloat("AcquisitionFrameRate", o.fps);
        status = GEVWriteRegister(1, GEV_REG_SCPS0, 1, &o.packetSize);
        if (status != GEV_STATUS_SUCCESS)
            return fail("packet size", status);
        status = GEVOpenStreamChannel(1, 0, 0, 0);
        if (status != GEV_STATUS_SUCCESS)
            return fail("stream channel", status);
        payload = features.getInt("PayloadSize");
        buffers.assign(o.slots, std::vector<uint8_t>(static_cast<size_t>(payload)));
        for (uint16_t i = 0; i < o.slots; ++i) {
            status = GEVSetRingBuffer(1, i, reinterpret_cast<uintptr_t>(buffers[i].data()));
            if (status != GEV_STATUS_SUCCESS)
                return fail("announce", status);
        }
        status = AcquisitionStart(1, 0, static_cast<int32_t>(payload), 0, 0, 0);
        if (status != GEV_STATUS_SUCCESS)
            return fail("acquisition start", status);
        features.execute("AcquisitionStart");

        using Clock = std::chrono::steady_clock;
        uint64_t completed = 0, incomplete = 0, bytes = 0, missing = 0, resent = 0, requested = 0;
        uint32_t lostAtStart = 0;
        Cpu cpuAtStart;
        Clock::time_point start{};
        bool measuring = false;
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while (true) {
            image_info info{};
            uint16_t slot = 0;
            status = GEVGetImageRingBuffer(1, &info, &slot);
            const auto now = Clock::now();
            if (!measuring) {
                // The window opens with the first frame, so that set-up time does not count.
                if (status == GEV_STATUS_SUCCESS || status == GEV_STATUS_IMAGE_INCOMPLETE) {
                    measuring = true;
                    start = now;
                    cpuAtStart = cpuSeconds();
                    GEVGetStreamStatistics(1, nullptr, &lostAtStart, nullptr);
                    GEVQueueRingBuffer(1, slot);
                    continue;
                }
                if (now > giveUp) {
                    std::fprintf(stderr, "gvsp_receive: no frame arrived\n");
                    break;
                }
            }
            if (status == GEV_STATUS_SUCCESS) {
                ++completed;
                bytes += static_cast<uint64_t>(payload);
            } else if (status == GEV_STATUS_IMAGE_INCOMPLETE) {
                ++incomplete;
            }
            if (status == GEV_STATUS_SUCCESS || status == GEV_STATUS_IMAGE_INCOMPLETE) {
                missing += info.MissingPackets;
                resent += info.ResentReceived;
                requested += info.ResendRequested;
                GEVQueueRingBuffer(1, slot);
            }
            if (measuring && std::chrono::duration<double>(now - start).count() >= o.seconds)
                break;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const Cpu cpuNow = cpuSeconds();
        const double cpu = cpuNow.total() - cpuAtStart.total();
        const double cpuUser = cpuNow.user - cpuAtStart.user;
        uint32_t lostNow = 0;
        GEVGetStreamStatistics(1, nullptr, &lostNow, nullptr);
        features.execute("AcquisitionStop");
        GEVAcquisitionStop(1);
        GEVCloseStreamChannel(1);

        if (measuring) {
            const uint64_t lost = incomplete + (lostNow - lostAtStart);
            std::printf("%-28s %8.1f frames/s %8.1f MiB/s  lost frames %6llu (incomplete %llu)  missing packets "
                        "%8llu  resent %8llu (asked %llu)  CPU %.3f s/1000 frames  [%llu frames in %.2f s, %.2f CPU "
                        "s, user %.2f]\n",
                        o.label.c_str(), completed / elapsed, bytes / elapsed / (1024.0 * 1024.0),
                        static_cast<unsigned long long>(lost), static_cast<unsigned long long>(incomplete),
                        static_cast<unsigned long long>(missing), static_cast<unsigned long long>(resent),
                        static_cast<unsigned long long>(requested), completed ? cpu / completed * 1000.0 : 0.0,
                        static_cast<unsigned long long>(completed), elapsed, cpu, cpuUser);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gvsp_receive: %s\n", e.what());
        GEVClose(1);
        return 1;
    }
    GEVClose(1);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
