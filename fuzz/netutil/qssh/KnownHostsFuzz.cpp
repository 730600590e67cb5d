// The known-hosts file of the SSH transfers (a file the user or another tool may edit): any lines are matched
// without failing, and forgetting a host leaves no key of it that a later check would take as known or changed.
#include "internal/KnownHosts.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QList<QByteArray> lines = qssh::KnownHosts::splitLines(bytes);
    QList<QByteArray> patterns = {qssh::KnownHosts::hostPattern(QStringLiteral("127.0.0.1"), 22),
                                  qssh::KnownHosts::hostPattern(QStringLiteral("127.0.0.1"), 2222)};
    if (!lines.isEmpty())
        patterns.append(lines.first().simplified().split(' ').first().split(',').first());
    for (const QByteArray& pattern : patterns) {
        qssh::KnownHosts::lookUp(lines, pattern, "ssh-ed25519", "AAAAC3NzaC1lZDI1NTE5");
        const QList<QByteArray> kept = qssh::KnownHosts::withoutHost(lines, pattern);
        if (qssh::KnownHosts::lookUp(kept, pattern, "ssh-ed25519", "AAAAC3NzaC1lZDI1NTE5") !=
            qssh::KnownHosts::Verdict::Unknown)
            __builtin_trap();
    }
    return 0;
}
