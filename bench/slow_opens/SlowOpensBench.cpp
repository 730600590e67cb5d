// bench_slow_opens [--slow N] [--delay-ms D] [--deadline-ms T]
//
// N virtual readers (8) acknowledge every command D ms late (300), inside the acknowledge time-out's retry, so each
// command takes D ms and an open of theirs runs into its deadline (T ms, VYK_OPEN_DEADLINE_MS; the camera stack's
// default when not given). The core opens all of them at once on threads of their own while another thread runs
// one core discovery after another; a well-behaved reader is started one second after the opens, and a third
// thread discovers it and opens it as soon as a discovery lists it. Printed: each slow open's duration and result,
// the discoveries' durations (median and longest) during the slow opens, and when the well-behaved reader was
// listed and opened, counted from its start, with its own open's duration.
//
//   tests/support/netns-run.sh -- build/default/bin/bench_slow_opens [--slow N] [--delay-ms D] [--deadline-ms T]

#include <lxviewercore/IDeviceManager.h>
#include <vykreadersim/VirtualReader.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<vykreadersim::VirtualReader> startReader(int host, const std::string& serial)
{
    vykreadersim::ReaderConfig config;
    config.ip = "127.0.0." + std::to_string(host);
    config.identity.serial = serial;
    config.identity.mac[5] = static_cast<uint8_t>(host);
    config.width = 320;
    config.height = 240;
    auto reader = std::make_unique<vykreadersim::VirtualReader>(config);
    std::string error;
    if (!reader->start(&error)) {
        std::fprintf(stderr, "bench_slow_opens: reader %s does not start: %s (run it in a network namespace)\n",
                     serial.c_str(), error.c_str());
        return nullptr;
    }
    return reader;
}

Device* findBySerial(const QList<Device*>& devices, const std::string& serial)
{
    for (Device* d : devices)
        if (std::strncmp(manager()->getDeviceInfo(d).transport.gige.serialNumber, serial.c_str(), 16) == 0)
            return d;
    return nullptr;
}

int option(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::max(0, std::atoi(argv[i + 1]));
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int slowCount = std::max(1, option(argc, argv, "--slow", 8));
    const int delayMs = option(argc, argv, "--delay-ms", 300);
    const int deadlineMs = option(argc, argv, "--deadline-ms", 0);
    if (deadlineMs > 0)
        setenv("VYK_OPEN_DEADLINE_MS", std::to_string(deadlineMs).c_str(), 1);

    std::vector<std::unique_ptr<vykreadersim::VirtualReader>> slow;
    std::vector<std::string> serials;
    for (int i = 0; i < slowCount; ++i) {
        serials.push_back("VYKSLOW" + std::to_string(100 + i));
        slow.push_back(startReader(30 + i, serials.back()));
        if (!slow.back())
            return 1;
    }
    std::vector<Device*> devices(slowCount, nullptr);
    const Clock::time_point listing = Clock::now();
    while (secondsSince(listing) < 60) {
        const QList<Device*> found = manager()->discoveryDevices(QelCam_TLType_Gige);
        bool all = true;
        for (int i = 0; i < slowCount; ++i)
            all = (devices[i] = findBySerial(found, serials[i])) != nullptr && all;
        if (all)
            break;
    }
    if (std::find(devices.begin(), devices.end(), nullptr) != devices.end()) {
        std::fprintf(stderr, "bench_slow_opens: the slow readers are not all listed\n");
        return 1;
    }
    for (auto& reader : slow) {
        vykreadersim::AckRule late;
        late.action = vykreadersim::AckRule::Action::Late;
        late.delayMs = static_cast<uint32_t>(delayMs);
        reader->addAckRule(late);
    }

    std::printf("%d readers answering %d ms late, open deadline %s\n", slowCount, delayMs,
                deadlineMs > 0 ? (std::to_string(deadlineMs) + " ms").c_str() : "by default");
    const Clock::time_point start = Clock::now();
    std::atomic<int> slowRunning{slowCount};
    std::vector<double> openSeconds(slowCount, 0);
    std::vector<double> openEnds(slowCount, 0);
    std::vector<long> openResults(slowCount, 0);
    std::vector<std::thread> opens;
    for (int i = 0; i < slowCount; ++i)
        opens.emplace_back([&, i] {
            const Clock::time_point begin = Clock::now();
            openResults[i] = manager()->open(devices[i]);
            openSeconds[i] = secondsSince(begin);
            openEnds[i] = secondsSince(start);
            --slowRunning;
        });

    std::mutex discoveryMutex;
    std::vector<double> discoverySeconds;
    std::atomic<bool> stop{false};
    std::thread discoveries([&] {
        while (!stop.load() && slowRunning.load() > 0) {
            const Clock::time_point begin = Clock::now();
            manager()->discoveryDevices(QelCam_TLType_Gige);
            std::lock_guard<std::mutex> lock(discoveryMutex);
            discoverySeconds.push_back(secondsSince(begin));
        }
    });

    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::unique_ptr<vykreadersim::VirtualReader> honest = startReader(60, "VYKHONEST1");
    if (!honest) {
        stop = true;
        discoveries.join();
        for (auto& t : opens)
            t.join();
        return 1;
    }
    const Clock::time_point honestStart = Clock::now();
    double listedAt = -1, openedAt = -1, ownOpen = 0;
    long honestResult = -1;
    while (secondsSince(honestStart) < 120) {
        Device* d = findBySerial(manager()->discoveryDevices(QelCam_TLType_Gige), "VYKHONEST1");
        if (!d)
            continue;
        listedAt = secondsSince(honestStart);
        const Clock::time_point begin = Clock::now();
        honestResult = manager()->open(d);
        ownOpen = secondsSince(begin);
        openedAt = secondsSince(honestStart);
        break;
    }

    for (auto& t : opens)
        t.join();
    stop = true;
    discoveries.join();

    for (int i = 0; i < slowCount; ++i)
        std::printf("slow open %-10s %6.2f s  result %ld\n", serials[i].c_str(), openSeconds[i], openResults[i]);
    std::vector<double> sorted = discoverySeconds;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty())
        std::printf("discoveries beside them: %zu, median %.2f s, longest %.2f s\n", sorted.size(),
                    sorted[sorted.size() / 2], sorted.back());
    std::printf("well-behaved reader: listed after %.2f s, opened after %.2f s (its own open %.2f s, result %ld)\n",
                listedAt, openedAt, ownOpen, honestResult);
    std::printf("the last slow open ended %.2f s after they began\n",
                *std::max_element(openEnds.begin(), openEnds.end()));

    for (Device* d : manager()->getOpenedDevices())
        manager()->close(d);
    return 0;
}
