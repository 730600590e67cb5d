#pragma once

// The sanitizer a test program is built with (the build's QEL_SANITIZE), for the checks whose own limits meet what
// a sanitizer costs: memory ceilings, resource limits a test sets on a process, the pace of peers that keep time.
// Such a check keeps its meaning in the plain build. Under a sanitizer it is scaled where the sanitizer's cost is
// known (scaledPeakMemoryKiB), and skipped with the reason only where it cannot mean anything there:
//
//     if (qeltest::kSanitizer == qeltest::Sanitizer::Thread)
//         GTEST_SKIP() << "..." ;
//
// The compiler says which sanitizer a translation unit is instrumented for, so the answer needs no definition of
// the build; every test of a sanitizer build is compiled with that build's flags.

namespace qeltest {

enum class Sanitizer { None, Address, Thread };

#if defined(__SANITIZE_ADDRESS__)
inline constexpr Sanitizer kSanitizer = Sanitizer::Address;
#elif defined(__SANITIZE_THREAD__)
inline constexpr Sanitizer kSanitizer = Sanitizer::Thread;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr Sanitizer kSanitizer = Sanitizer::Address;
#elif __has_feature(thread_sanitizer)
inline constexpr Sanitizer kSanitizer = Sanitizer::Thread;
#else
inline constexpr Sanitizer kSanitizer = Sanitizer::None;
#endif
#else
inline constexpr Sanitizer kSanitizer = Sanitizer::None;
#endif

// For messages: "AddressSanitizer", "ThreadSanitizer", or "no sanitizer".
constexpr const char* sanitizerName(Sanitizer sanitizer = kSanitizer)
{
    switch (sanitizer) {
    case Sanitizer::Address:
        return "AddressSanitizer";
    case Sanitizer::Thread:
        return "ThreadSanitizer";
    case Sanitizer::None:
        break;
    }
    return "no sanitizer";
}

// A peak resident memory that a check states for the plain build (in any unit), as the same work may reach it under
// this build's sanitizer; the hostile loads that the ceilings are there for cost many times more than any of these.
// AddressSanitizer: a redzone around each of a parse tree's many small blocks, shadow memory of an eighth, the freed
// memory its quarantine holds back (256 MiB) and the size classes its allocator keeps for reuse; the description
// loads measured 2.6 to 3.7 times their plain peak.
// ThreadSanitizer: shadow memory of four times every byte the program touches and meta shadow of half as much; the
// same loads measured 2.4 to 6.2 times their plain peak.
constexpr long scaledPeakMemory(long plain)
{
    switch (kSanitizer) {
    case Sanitizer::Address:
        return plain * 4;
    case Sanitizer::Thread:
        return plain * 8;
    case Sanitizer::None:
        break;
    }
    return plain;
}

} // namespace qeltest
