// LxRegexCheck: the checker program of the data-processing page. Reads one regular expression (UTF-8) from stdin and
// answers in its exit code: 0 valid, 1 invalid, 2 unreadable input (also: no end of input within the time limit),
// 3 too costly to check. It limits itself first (2 s of CPU, 3 s of wall-clock time, 256 MiB of memory, 8 MiB of
// stack), so an expression that backtracks for ever or recurses too deep ends this process, not the program that
// asked, and a caller that never closes the input does not keep it waiting. A stack overflow still ends it by its
// signal; the page counts such an end as too costly as well.

#include "RegexVerdict.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

constexpr rlim_t kCpuSeconds = 2;
constexpr unsigned kWallSeconds = 3;
constexpr rlim_t kMemoryBytes = 256u << 20;
constexpr rlim_t kStackBytes = 8u << 20;
// The page sends at most what the camera API stores (1023 bytes); anything far beyond is no expression of it.
constexpr std::size_t kMaxInput = 64u << 10;

enum ExitCode : int { kValid = 0, kInvalid = 1, kUnreadable = 2, kTooCostly = 3 };

// Built with AddressSanitizer or ThreadSanitizer: GCC defines a macro for each, clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Set once the whole input is read: a limit met after it is the expression's cost, before it the caller's silence.
volatile std::sig_atomic_t g_inputRead = 0;

void limit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit bound{soft, hard};
    setrlimit(resource, &bound);
}

void onLimit(int)
{
    _exit(g_inputRead ? kTooCostly : kUnreadable);
}

void onSignal(int signal)
{
    struct sigaction action {};
    action.sa_handler = onLimit;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace

int main()
{
    limit(RLIMIT_CORE, 0, 0); // a crash is a verdict, not a core file
    // The soft CPU limit sends SIGXCPU, which ends the check with its verdict; the hard one a second later kills.
    onSignal(SIGXCPU);
    limit(RLIMIT_CPU, kCpuSeconds, kCpuSeconds + 1);
    limit(RLIMIT_STACK, kStackBytes, kStackBytes);
    // The sanitizers reserve terabytes of shadow address space; under them the CPU, stack and time limits remain.
    if (!kSanitized)
        limit(RLIMIT_AS, kMemoryBytes, kMemoryBytes);
    // CPU time does not pass while the process waits for input; the clock on the wall does.
    onSignal(SIGALRM);
    alarm(kWallSeconds);
    std::string pattern;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        pattern.append(buffer, got);
        if (pattern.size() > kMaxInput)
            return kUnreadable;
    }
    if (std::ferror(stdin))
        return kUnreadable;
    g_inputRead = 1;
    switch (regexVerdict(pattern)) {
    case RegexVerdict::Valid:
        return kValid;
    case RegexVerdict::TooCostly:
        return kTooCostly;
    case RegexVerdict::Invalid:
        break;
    }
    return kInvalid;
}
