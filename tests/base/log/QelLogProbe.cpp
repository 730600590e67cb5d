// Test helper: logs through QelLog as a program of the suite would. Modes:
//   lines          a fixed set of lines at every severity, printf and text forms
//   threads        two threads logging 500 long lines each
//   bulk <n>       n warning lines of 100 characters
//   watch          prints "ready", then logs "tick" at info every 10 ms for up to 30 s
#include "QelLog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "lines";
    QelLog* log = QelLog::GetInstance();
    if (mode == "lines") {
        log->debug("debug-line %d", 1);
        log->info("info-line %s", "x");
        log->warn("%d%%", 5);
        log->warn(std::string("text 100%s sure"));
        log->error("error-line");
        log->critical(std::string("critical-line"));
    } else if (mode == "threads") {
        auto writer = [log](char c) {
            const std::string body(200, c);
            for (int i = 0; i < 500; ++i)
                log->warn("<%s>", body.c_str());
        };
        std::thread a(writer, 'a'), b(writer, 'b');
        a.join();
        b.join();
    } else if (mode == "bulk") {
        const int n = argc > 2 ? std::atoi(argv[2]) : 100;
        const std::string body(100, 'z');
        for (int i = 0; i < n; ++i)
            log->warn(body);
    } else if (mode == "watch") {
        std::printf("ready\n");
        std::fflush(stdout);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            log->info("tick");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::printf("done\n");
    return 0;
}
