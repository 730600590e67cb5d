// vykgencpsim: a simulated Camera Link camera that answers GenCP on a serial line, e.g. one end of
//   socat -d -d pty,raw,echo=0,link=/tmp/clA pty,raw,echo=0,link=/tmp/clB
// started as "vykgencpsim --port /tmp/clB", the consumer's port table naming /tmp/clA.
#include <gencpsim/Simulator.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

// Only sets a flag, because stopping takes a mutex and joins a thread, which a signal handler must
// not do.
void onSignal(int)
{
    g_stop = 1;
}

void usage()
{
    std::fprintf(stderr,
                 "usage: vykgencpsim --port <tty> [--zip] [--serial <text>] [--model <text>] [--user <text>]\n"
                 "                   [--response-ms <n>] [--delay-ms <n>] [--pending <count> <ms>] [--garbage]\n"
                 "                   [--silent]\n");
}

} // namespace

int main(int argc, char** argv)
{
    gencpsim::Options options;
    std::string port;
    uint32_t delay = 0, pending = 0, pendingMs = 1000;
    bool garbage = false, silent = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Returns the argument after the option and moves i onto it, so the loop does not take it
        // for an option itself; exits with 2 when nothing follows. With "--serial X" at positions
        // 1 and 2, i becomes 2 and the loop goes on at 3.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port")
            port = value();
        else if (arg == "--zip")
            options.zipped = true;
        else if (arg == "--serial")
            options.identity.serialNumber = value();
        else if (arg == "--model")
            options.identity.model = value();
        else if (arg == "--user")
            options.identity.userName = value();
        else if (arg == "--response-ms")
            options.maxResponseMs = static_cast<uint32_t>(std::strtoul(value(), nullptr, 10));
        else if (arg == "--delay-ms")
            delay = static_cast<uint32_t>(std::strtoul(value(), nullptr, 10));
        else if (arg == "--pending") {
            // Two separate statements fix the order in which value() advances: "--pending 3 800"
            // gives a count of 3 and a time of 800 ms.
            pending = static_cast<uint32_t>(std::strtoul(value(), nullptr, 10));
            pendingMs = static_cast<uint32_t>(std::strtoul(value(), nullptr, 10));
        } else if (arg == "--garbage")
            garbage = true;
        else if (arg == "--silent")
            silent = true;
        else {
            usage();
            return 2;
        }
    }
    if (port.empty()) {
        usage();
        return 2;
    }
    gencpsim::Simulator simulator(options);
    // The knobs are set before Start, so that the first command already meets them.
    simulator.SetDelayMs(delay);
    simulator.SetPendingAcks(pending, static_cast<uint16_t>(pendingMs));
    simulator.SetGarbage(garbage);
    simulator.SetSilent(silent);
    std::string error;
    if (!simulator.Start(port, &error)) {
        std::fprintf(stderr, "vykgencpsim: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("vykgencpsim: answering on %s\n", port.c_str());
    // Output to a pipe or file is normally held in a buffer, so without the flush a script waiting
    // for this line might not see it while the program runs.
    std::fflush(stdout);
    // pause sleeps until a signal handler has run, and the flag is then checked again.
    while (!g_stop)
        ::pause();
    simulator.Stop();
    return 0;
}
