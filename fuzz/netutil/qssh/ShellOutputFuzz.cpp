// The device shell's answers as they arrive from the network: cat, ls and prompt parsing.
#include "internal/ShellText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray output(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QString contents;
    qssh::contentFromCatOutput(output, &contents);
    qssh::namesFromLsOutput(output);
    qssh::namesFromShellLsOutput(output, size > 0 ? data[0] : 0);
    qssh::lastLineContains(output, "root");
    qssh::quoteShellWord(QString::fromUtf8(output));
    return 0;
}
