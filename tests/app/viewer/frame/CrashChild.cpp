// A program that installs the main program's crash handler and then fails the way its first argument says.
// Arguments: <mode> <report folder> <notice program>.
#include "frame/CCrashHandler.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

// A store to an unmapped page (not the null pointer itself, which the undefined-behaviour checker would catch
// before the fault).
void writeThroughNull()
{
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 42;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <mode> <report folder> <notice program>\n", argv[0]);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QApplication app(argc, argv);
    CCrashHandler handler;
    CCrashHandler::setReportFolder(QString::fromLocal8Bit(argv[2]));
    CCrashHandler::setNoticeProgram(QString::fromLocal8Bit(argv[3]));
    CCrashHandler::setLanguage(2);
    handler.installProcessHandlers();
    handler.installThreadHandlers();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { std::puts("aboutToQuit"); });

    const QByteArray mode = argv[1];
    QTimer::singleShot(0, [mode] {
        if (mode == "gui-segv") {
            writeThroughNull();
        } else if (mode == "worker-segv") {
            std::thread(writeThroughNull).join();
        } else if (mode == "worker-exception") {
            std::thread([] { throw std::runtime_error("reader thread failed"); }).join();
        } else if (mode == "gui-exception") {
            throw std::runtime_error("slot failed");
        } else if (mode == "abort") {
            std::abort();
        } else if (mode == "sigterm-modal") {
            QDialog dialog;
            QTimer::singleShot(0, [] {
                std::puts("modal");
                ::kill(::getpid(), SIGTERM);
            });
            dialog.exec();
            std::puts("modal left");
        }
    });
    const int code = app.exec();
    std::printf("event loop left with %d\n", code);
    return code;
}
