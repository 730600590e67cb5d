// Linked into every fuzz target: a GLib critical ends the run like a crash. A critical is a library's own check
// that found its state broken (a reference count below zero, a null object where one was due), often the only
// trace of memory misuse in a library that no sanitizer instruments. GLib's own fatal mode (G_DEBUG) raises a
// breakpoint trap, which libFuzzer does not catch, so no reproducer would be kept: this writer aborts instead,
// after the message is written as usual. Every message ends here, the engine's and GLib's alike, whether it was
// logged the old way or structured.
#include <glib.h>

#include <cstdlib>

namespace {

GLogWriterOutput abortOnCritical(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    const GLogWriterOutput written = g_log_writer_default(level, fields, count, data);
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL))
        std::abort();
    return written;
}

const bool installed = [] {
    g_log_set_writer_func(abortOnCritical, nullptr, nullptr);
    return true;
}();

} // namespace
