#pragma once

#include <QString>

#include <memory>

class TerminationNotifier;

// Crash handling of the main program. A fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) writes a report
// (signal, address, thread, exception text, build id, backtrace and memory map) as
// ErrorLog/<crash name>.txt beside the program, starts the notice program that tells the user about the file, and
// lets the process die of the same signal. An exception that nothing catches is recorded and aborts. SIGINT and
// SIGTERM quit the application's event loops, so the program ends as if closed, also under a modal dialog.
//
// The handlers stay installed until the process ends; the object only holds the notifier of the quit requests.
class CCrashHandler {
public:
    CCrashHandler();
    virtual ~CCrashHandler();

    // Fatal-signal handlers and the quit requests (needs the application object).
    void installProcessHandlers();
    // The calling thread's alternate signal stack (so a stack overflow is reported too) and the terminate handler.
    void installThreadHandlers();

    // The report name for the present local time.
    static QString dumpFileName();

    // Folder of the reports (default: ErrorLog beside the program) and the notice program (default:
    // VykLxViewerCrashNotice beside the program); read when the handlers are installed.
    static void setReportFolder(const QString& folder);
    static void setNoticeProgram(const QString& program);
    // The language number handed to the notice program.
    static void setLanguage(int language);

private:
    std::unique_ptr<TerminationNotifier> m_terminationNotifier;
};
