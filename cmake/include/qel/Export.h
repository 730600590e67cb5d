#pragma once

// Symbols are hidden by default; what a library offers to others is marked with QEL_EXPORT.
#define QEL_EXPORT __attribute__((visibility("default")))
// C entry points with plain linkage, as loaders look them up by name.
#define QEL_C_EXPORT extern "C" __attribute__((visibility("default")))
