#pragma once

// Per-frame kernels built twice, for AVX2 and for any x86-64, and chosen once at run time. The loop lives in
// <name>Body (always inlined, so each build vectorises it for its own instruction set); the choice is a plain
// test, not an indirect function the loader resolves, which sanitizer runtimes do not survive.

#define VYKGENICAM_KERNEL(name, params, args)                                                                     \
    __attribute__((target("avx2"))) void name##Avx2 params { name##Body args; }                                   \
    void name##Plain params { name##Body args; }                                                                  \
    void name params                                                                                               \
    {                                                                                                              \
        static const bool avx2 = __builtin_cpu_supports("avx2");                                                   \
        if (avx2)                                                                                                  \
            name##Avx2 args;                                                                                       \
        else                                                                                                       \
            name##Plain args;                                                                                      \
    }

#define VYKGENICAM_INLINE inline __attribute__((always_inline))
