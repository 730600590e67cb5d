#pragma once

#include <qel/Export.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace qelplatform {

// Waits until the socket is readable (or writable) for at most timeoutMs (negative: without limit).
// Returns 1 ready, 0 timed out, -1 failure (errno set). Uses poll, so any descriptor number works.
QEL_EXPORT int waitReadable(int fd, int timeoutMs);
QEL_EXPORT int waitWritable(int fd, int timeoutMs);

QEL_EXPORT bool setNonBlocking(int fd, bool on);

// Connects `fd` to an IPv4 address/port (network byte order / host order). With timeoutMs > 0 the connect
// runs non-blocking, waits for completion and reads SO_ERROR (a writable socket alone does not mean
// connected); the socket is blocking again afterwards. Returns 0 or an errno value (ETIMEDOUT on time-out).
QEL_EXPORT int connectWithTimeout(int fd, uint32_t ip, uint16_t port, int timeoutMs);

// Keep-alive on with the given idle time and probe interval. Returns 0 or -1.
QEL_EXPORT int enableKeepAlive(int fd, int idleMs, int intervalMs);

// Limits sends of this socket to one adapter (SO_BINDTODEVICE; needs CAP_NET_RAW). Returns 0 or an errno.
QEL_EXPORT int bindToDevice(int fd, const std::string& interfaceName);

// Sends one datagram so that it leaves through the adapter with `ifIndex`, using `sourceIp` (network order) as
// its source address (IP_PKTINFO); works for limited broadcast (255.255.255.255) without binding the socket to
// the device. The socket needs SO_BROADCAST for broadcasts. Returns bytes sent or -1 (errno set).
QEL_EXPORT long sendToVia(int fd, const void* data, size_t len, uint32_t destIp, uint16_t destPort, unsigned ifIndex,
                          uint32_t sourceIp);

// What sendToVia's receiving side learns of one datagram: the sender (network order), the adapter it came in on
// and the address it was sent to (its header's destination, network order); both 0 where the system did not say
// (IP_PKTINFO must be on for the socket).
struct ReceivedVia {
    long length = -1; // bytes received, or -1 (errno set)
    uint32_t sourceIp = 0;
    uint16_t sourcePort = 0; // host order
    unsigned ifIndex = 0;
    uint32_t destinationIp = 0;
};
QEL_EXPORT ReceivedVia receiveVia(int fd, void* buffer, size_t len, int flags);

// Asks for a receive buffer of `bytes` and reports what the kernel granted, in the caller's units: Linux stores
// (and reports) twice the requested value and caps the request at net.core.rmem_max, so the read-back is halved
// before it is compared. As root SO_RCVBUFFORCE lifts the cap. Returns the granted size, or -1.
QEL_EXPORT int setReceiveBuffer(int fd, int bytes);
// The usable receive buffer size (kernel read-back halved), or -1.
QEL_EXPORT int receiveBufferSize(int fd);

// shutdown(SHUT_WR) + close; sets fd to -1. Nothing happens for -1.
QEL_EXPORT void closeSocket(int& fd);

} // namespace qelplatform
