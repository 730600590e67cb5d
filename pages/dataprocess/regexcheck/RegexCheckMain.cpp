// LxRegexCheck: the checker program of the data-processing page. Reads one regular expression (UTF-8) from stdin and
// answers in its exit code: 0 valid, 1 invalid, 2 unreadable input. It limits itself first (2 s of CPU, 256 MiB of
// memory, 8 MiB of stack), so an expression that backtracks for ever or recurses too deep ends this process, not
// the program that asked; the page counts such an end as invalid.

#include "RegexVerdict.h"

#include <sys/resource.h>

#include <cstdio>
#include <string>

namespace {

constexpr rlim_t kCpuSeconds = 2;
constexpr rlim_t kMemoryBytes = 256u << 20;
constexpr rlim_t kStackBytes = 8u << 20;
// The page sends at most what the camera API stores (1023 bytes); anything far beyond is no expression of it.
constexpr std::size_t kMaxInput = 64u << 10;

void limit(int resource, rlim_t value)
{
    const rlimit bound{value, value};
    setrlimit(resource, &bound);
}

} // namespace

int main()
{
    limit(RLIMIT_CORE, 0); // a crash is a verdict, not a core file
    limit(RLIMIT_CPU, kCpuSeconds);
    limit(RLIMIT_STACK, kStackBytes);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve terabytes of shadow address space; under them the CPU, stack and time limits remain.
    limit(RLIMIT_AS, kMemoryBytes);
#endif
    std::string pattern;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        pattern.append(buffer, got);
        if (pattern.size() > kMaxInput)
            return 2;
    }
    if (std::ferror(stdin))
        return 2;
    return regexVerdict(pattern) ? 0 : 1;
}
