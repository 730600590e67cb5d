#pragma once

// What the benchmarks over one virtual reader share: their command line (--repeats N, --delay-ms D) and a reader on
// a loopback address of its own, found and opened through the core. Run them inside a network namespace.

#include <lxviewercore/IDeviceManager.h>
#include <vykreadersim/VirtualReader.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace benchreader {

struct Options {
    int repeats;
    int delayMs = 0; // every acknowledgement of the reader comes this much later
};

inline Options readOptions(int argc, char** argv, int defaultRepeats)
{
    Options options{defaultRepeats};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--repeats") == 0)
            options.repeats = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--delay-ms") == 0)
            options.delayMs = std::max(0, std::atoi(argv[i + 1]));
    }
    return options;
}

// Starts a small reader at `ip` with `serial` and opens it through the core; null (with a line on stderr) when it
// does not start or is not found within a minute.
inline Device* startAndOpen(const char* program, const char* ip, const char* serial,
                            std::unique_ptr<vykreadersim::VirtualReader>& reader)
{
    vykreadersim::ReaderConfig config;
    config.ip = ip;
    config.identity.serial = serial;
    config.width = 320;
    config.height = 240;
    reader = std::make_unique<vykreadersim::VirtualReader>(config);
    std::string error;
    if (!reader->start(&error)) {
        std::fprintf(stderr, "%s: the virtual reader does not start: %s (run it in a network namespace)\n", program,
                     error.c_str());
        return nullptr;
    }
    LxViewer::IDeviceManager* manager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    Device* device = nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!device && waited.elapsed() < 60000)
        for (Device* d : manager->discoveryDevices(QelCam_TLType_Gige))
            if (std::strncmp(manager->getDeviceInfo(d).transport.gige.serialNumber, serial, 16) == 0)
                device = d;
    if (!device || manager->open(device) != 0) {
        std::fprintf(stderr, "%s: the virtual reader was not found or does not open\n", program);
        return nullptr;
    }
    return device;
}

// From now on the reader acknowledges every command `delayMs` late (nothing when 0).
inline void delayAcks(vykreadersim::VirtualReader& reader, int delayMs)
{
    if (delayMs <= 0)
        return;
    vykreadersim::AckRule late;
    late.action = vykreadersim::AckRule::Action::Late;
    late.delayMs = static_cast<uint32_t>(delayMs);
    reader.addAckRule(late);
}

} // namespace benchreader
