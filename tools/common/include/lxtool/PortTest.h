#pragma once

#include <QByteArray>
#include <QStringList>

namespace lxtool {

// Whether a server may take ip:port: false exactly when something accepts a TCP connection there (a connect
// bounded by `timeoutMs`). An address or port that does not resolve counts as free (the caller's value check
// refuses it); a test socket that cannot be made counts as in use.
bool checkPortAvailability(const QByteArray& ip, const QByteArray& port, int timeoutMs = 1000);

// The IPv4 addresses of the adapters that are up, in the system's order, as dotted texts.
QStringList localIpv4Addresses();

} // namespace lxtool
