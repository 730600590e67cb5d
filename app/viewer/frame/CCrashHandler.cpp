/*
 * Writes a text report when the process dies of a fatal signal or an uncaught exception, starts a
 * separate notice program and lets the process die of the same signal. Installation copies paths,
 * version and build id into the fixed buffers of g_state, so the handler has them without
 * allocating. An uncaught exception takes the same path: onTerminate() stores its text and aborts,
 * and the SIGABRT handler reports it. SIGINT and SIGTERM go another way, through a pipe that wakes
 * the Qt event loop and asks it to quit.
 */
#include "frame/CCrashHandler.h"

#include "frame/CrashReportName.h"
#include "frame/ProgramGlobals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Handed to execve(), so the notice program gets the environment of the process that crashed.
extern char** environ;

// Turns a quit request written into a pipe by the signal handler into a quit of the event loops.
class TerminationNotifier : public QObject {
public:
    TerminationNotifier(int readFd) : m_fd(readFd), m_notifier(readFd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            // Empties the pipe, or the notifier would fire again for the bytes left. The read end
            // must be non-blocking, as installProcessHandlers() makes it; otherwise the last read
            // would hang the event loop.
            while (::read(m_fd, bytes, sizeof bytes) > 0) {
            }
            QCoreApplication::quit();
        });
    }

private:
    int m_fd;
    QSocketNotifier m_notifier;
};

namespace {

// Everything the handler needs is prepared at installation, in fixed buffers: a signal handler may not allocate.
struct CrashState {
    char reportFolder[1024] = {};
    char noticeProgram[1024] = {};
    char programPath[1024] = {};
    char version[64] = {};
    char buildId[80] = {};
    long utcOffsetSeconds = 0;
    char exceptionText[512] = {};
    char reportPath[1400] = {};
    // Atomic because setLanguage() may change it while another thread is crashing.
    std::atomic<int> language{0};
    std::atomic<bool> handling{false};
    std::atomic<bool> quitRequested{false};
    // The value -1 means that no pipe exists yet; installProcessHandlers() tests it, so a repeated
    // call does not create a second one.
    int quitPipe[2] = {-1, -1};
};

CrashState g_state;
QString g_reportFolderOverride;
QString g_noticeProgramOverride;

const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Cuts text that is too long and always terminates it: 100 bytes into a 64 byte buffer keep the
// first 63. The size must be at least 1.
void copyText(char* target, std::size_t size, const QByteArray& text)
{
    const std::size_t n = std::min<std::size_t>(size - 1, static_cast<std::size_t>(text.size()));
    std::memcpy(target, text.constData(), n);
    target[n] = '\0';
}

// --- async-signal-safe output ---

void writeText(int fd, const char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0) {
        // write() may take only part of the text or be interrupted by a signal, so the loop goes
        // on from where it stopped and gives up on other errors.
        const ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Collects the digits from the lowest up and then reverses them; base 16 gets a prefix, so 255
// becomes "0xff". The do loop runs once even for 0, which gives "0". The buffers suffice for bases
// 10 and 16, where 64 bits need at most 20 digits.
void writeNumber(int fd, unsigned long long value, unsigned base)
{
    char digits[32];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value);
    char text[34];
    int k = 0;
    if (base == 16) {
        text[k++] = '0';
        text[k++] = 'x';
    }
    while (n)
        text[k++] = digits[--n];
    text[k] = '\0';
    writeText(fd, text);
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// Creates the folder and any missing parents.
bool makeFolders(char* path)
{
    // Cuts the path at each slash in turn and restores it: "/a/b/c" makes "/a" and "/a/b" here and
    // the full path at the end. The buffer must therefore be writable. Starting at the second
    // character skips the leading slash.
    for (char* p = path + 1; *p; ++p) {
        if (*p != '/')
            continue;
        *p = '\0';
        const bool ok = ::mkdir(path, 0755) == 0 || errno == EEXIST;
        *p = '/';
        if (!ok)
            return false;
    }
    return ::mkdir(path, 0755) == 0 || errno == EEXIST;
}

void copyFile(int target, const char* source)
{
    const int fd = ::open(source, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0 && ::write(target, buffer, static_cast<std::size_t>(n)) != n)
            break;
    }
    ::close(fd);
}

// Opens ErrorLog/<name>.txt and remembers its path for the notice; -1 when it cannot be made.
int openReport()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Adds the offset stored at installation, since localtime_r() may take locks and does not
    // belong in a signal handler. The nanoseconds become milliseconds: 123456789 gives 123.
    const CrashTime time =
        crashTimeFromEpoch(static_cast<std::int64_t>(now.tv_sec) + g_state.utcOffsetSeconds, now.tv_nsec / 1000000);
    char name[256];
    if (formatCrashReportName(name, sizeof name, g_state.version, time) == 0)
        return -1;
    char folder[sizeof g_state.reportFolder];
    // makeFolders() writes into its argument, so it gets a copy and the stored folder stays
    // intact.
    std::memcpy(folder, g_state.reportFolder, sizeof folder);
    if (!makeFolders(folder))
        return -1;
    char* path = g_state.reportPath;
    const std::size_t size = sizeof g_state.reportPath;
    const std::size_t folderLength = std::strlen(g_state.reportFolder);
    const std::size_t nameLength = std::strlen(name);
    // The 5 covers ".txt" and its terminating zero. A folder of 1023 characters and a name of 255
    // need 1023 + 1 + 255 + 5 = 1284 bytes, which fits into the 1400 of reportPath.
    if (folderLength + 1 + nameLength + 5 > size)
        return -1;
    std::memcpy(path, g_state.reportFolder, folderLength);
    path[folderLength] = '/';
    std::memcpy(path + folderLength + 1, name, nameLength);
    std::memcpy(path + folderLength + 1 + nameLength, ".txt", 5);
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void writeReport(int fd, int signal, const siginfo_t* info)
{
    writeText(fd, "Vyk Lx Viewer crash report\nProgram: ");
    writeText(fd, g_state.programPath);
    writeText(fd, "\nVersion: ");
    writeText(fd, g_state.version);
    writeText(fd, "\nBuild id: ");
    writeText(fd, g_state.buildId);
    writeText(fd, "\nSignal: ");
    writeNumber(fd, static_cast<unsigned>(signal), 10);
    writeText(fd, " (");
    writeText(fd, signalName(signal));
    writeText(fd, ")\nCode: ");
    const int code = info ? info->si_code : 0;
    // Signals sent by a process carry negative codes, while writeNumber() takes unsigned values,
    // so the sign is written separately: -6 comes out as "-" and "6".
    if (code < 0)
        writeText(fd, "-");
    writeNumber(fd, static_cast<unsigned>(code < 0 ? -code : code), 10);
    writeText(fd, "\nAddress: ");
    writeNumber(fd, reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
    writeText(fd, "\nProcess: ");
    writeNumber(fd, static_cast<unsigned>(::getpid()), 10);
    writeText(fd, "\nThread: ");
    writeNumber(fd, static_cast<unsigned long long>(::syscall(SYS_gettid)), 10);
    // Filled only by onTerminate(), so the line is left out for a plain fault.
    if (g_state.exceptionText[0]) {
        writeText(fd, "\nUncaught exception: ");
        writeText(fd, g_state.exceptionText);
    }
    writeText(fd, "\n\nBacktrace:\n");
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);
    writeText(fd, "\nMemory map:\n");
    // The map gives the load addresses needed to relate the backtrace to the program and its
    // libraries.
    copyFile(fd, "/proc/self/maps");
}

// Starts the notice program without the C library's fork (whose handlers may take locks the crash left held).
void startNotice()
{
    if (!g_state.noticeProgram[0] || ::access(g_state.noticeProgram, X_OK) != 0)
        return;
    // One digit is enough, because setLanguage() admits only 0 to 9. The notice program receives
    // the report's path first and this digit second.
    char language[4] = {static_cast<char>('0' + (g_state.language.load() % 10)), '\0'};
    char* argv[] = {g_state.noticeProgram, g_state.reportPath, language, nullptr};
#ifdef SYS_fork
    const long pid = ::syscall(SYS_fork);
#else
    const long pid = ::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
#endif
    if (pid == 0) {
        ::execve(g_state.noticeProgram, argv, environ);
        ::_exit(127);
    }
}

void onFatalSignal(int signal, siginfo_t* info, void* /*context*/)
{
    if (g_state.handling.exchange(true)) {
        // Another thread is writing the report; it ends the process.
        for (;;)
            ::pause();
    }
    const int saved = errno;
    const int fd = openReport();
    if (fd >= 0) {
        writeReport(fd, signal, info);
        ::close(fd);
        // Started only after the report is closed, so the notice program finds it complete.
        startNotice();
    }
    errno = saved;
    // Die of the same signal: the default action, raised again (held until the handler returns; a fault also
    // recurs when the instruction is retried).
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

void onQuitSignal(int signal)
{
    if (g_state.quitRequested.exchange(true)) {
        // A second request while the first is still being served: the default action.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    // The handler may interrupt code that is about to look at errno, so the value is put back
    // after the write.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    (void)!::write(g_state.quitPipe[1], &byte, 1);
    errno = saved;
}

[[noreturn]] void onTerminate()
{
    // Stays in place when terminate was called with no exception in flight. Rethrowing is the way
    // to reach the exception's type and its what() text.
    QByteArray text = "std::terminate without an active exception";
    if (std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            text = QByteArray("std::exception: ") + exception.what();
        } catch (...) {
            text = "an exception of unknown type";
        }
    }
    // Must be stored before abort(), whose SIGABRT leads to writeReport(). Text beyond 511 bytes
    // is cut.
    copyText(g_state.exceptionText, sizeof g_state.exceptionText, text);
    std::abort();
}

// Walks the ELF notes of the program's PT_NOTE segments and stores the GNU build id as hex, so 20
// bytes become 40 characters. The caller's "unknown" remains if none is found.
int readBuildId(dl_phdr_info* info, std::size_t /*size*/, void* data)
{
    auto* target = static_cast<QByteArray*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        const char* note = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
        const char* end = note + header.p_memsz;
        while (note + sizeof(ElfW(Nhdr)) <= end) {
            const auto* nhdr = reinterpret_cast<const ElfW(Nhdr)*>(note);
            const char* name = note + sizeof(ElfW(Nhdr));
            // Name and descriptor are padded to multiples of 4, so a length of 5 takes up 8 bytes.
            // The check that follows stops at a note that would run past the segment.
            const char* desc = name + ((nhdr->n_namesz + 3) & ~3u);
            if (desc + nhdr->n_descsz > end)
                break;
            if (nhdr->n_type == NT_GNU_BUILD_ID && nhdr->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                *target = QByteArray(desc, static_cast<int>(nhdr->n_descsz)).toHex();
                return 1;
            }
            note = desc + ((nhdr->n_descsz + 3) & ~3u);
        }
    }
    return 1; // the program itself comes first; the libraries do not matter
}

long localUtcOffset()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds east of UTC, for example 7200 at UTC+2 and negative values to the west.
    return local.tm_gmtoff;
}

} // namespace

CCrashHandler::CCrashHandler() = default;

// Destroying m_terminationNotifier needs the complete TerminationNotifier type, which is defined
// above.
CCrashHandler::~CCrashHandler() = default;

// Takes effect only if called before installProcessHandlers(), which copies the path into the
// handler's buffer. An empty folder selects the default; the same holds for setNoticeProgram().
void CCrashHandler::setReportFolder(const QString& folder)
{
    g_reportFolderOverride = folder;
}

void CCrashHandler::setNoticeProgram(const QString& program)
{
    g_noticeProgramOverride = program;
}

void CCrashHandler::setLanguage(int language)
{
    g_state.language = language >= 0 && language <= 9 ? language : 0;
}

// Builds the name from the current local time with the handler's own formatter, without the folder
// and the ".txt" that openReport() adds.
QString CCrashHandler::dumpFileName()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    CrashTime crash;
    crash.month = date.month();
    crash.day = date.day();
    crash.hour = time.hour();
    crash.minute = time.minute();
    crash.second = time.second();
    crash.millisecond = time.msec();
    char name[256];
    formatCrashReportName(name, sizeof name, programVersion.toUtf8().constData(), crash);
    return QString::fromUtf8(name);
}

// Needs an existing QCoreApplication for the program's path. The buffers are filled before the
// handlers are set, so a crash right afterwards finds them ready.
void CCrashHandler::installProcessHandlers()
{
    const QString folder = programFolder();
    copyText(g_state.reportFolder, sizeof g_state.reportFolder,
             QFile::encodeName(g_reportFolderOverride.isEmpty() ? folder + QStringLiteral("/ErrorLog")
                                                                : g_reportFolderOverride));
    copyText(g_state.noticeProgram, sizeof g_state.noticeProgram,
             QFile::encodeName(g_noticeProgramOverride.isEmpty() ? folder + QStringLiteral("/VykLxViewerCrashNotice")
                                                                 : g_noticeProgramOverride));
    copyText(g_state.programPath, sizeof g_state.programPath,
             QFile::encodeName(QCoreApplication::applicationFilePath()));
    copyText(g_state.version, sizeof g_state.version, programVersion.toUtf8());
    QByteArray buildId = "unknown";
    dl_iterate_phdr(readBuildId, &buildId);
    copyText(g_state.buildId, sizeof g_state.buildId, buildId);
    g_state.utcOffsetSeconds = localUtcOffset();

    // backtrace() loads its unwinder on first use; that must not happen inside the handler.
    void* frame[1];
    ::backtrace(frame, 1);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO passes the code and address that the report prints; SA_ONSTACK selects the stack
    // set up by installThreadHandlers().
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : fatalSignals)
        ::sigaction(signal, &action, nullptr);

    // Both ends are non-blocking, so the signal handler cannot stall on a full pipe. The quit
    // handlers are set only when the pipe exists; without it the two signals keep their previous
    // action.
    if (g_state.quitPipe[0] < 0 && ::pipe2(g_state.quitPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_terminationNotifier = std::make_unique<TerminationNotifier>(g_state.quitPipe[0]);
        struct sigaction quit {};
        quit.sa_handler = onQuitSignal;
        // Restartable system calls interrupted by the request resume instead of failing with
        // EINTR.
        quit.sa_flags = SA_RESTART;
        sigemptyset(&quit.sa_mask);
        ::sigaction(SIGINT, &quit, nullptr);
        ::sigaction(SIGTERM, &quit, nullptr);
    }
}

void CCrashHandler::installThreadHandlers()
{
    // A stack overflow leaves no room on the normal stack, so the fatal handler runs on this one.
    // It is static because it must outlive the call. sigaltstack() applies to the calling thread,
    // while std::set_terminate() applies to the whole process.
    static char alternateStack[256 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    std::set_terminate(onTerminate);
}
