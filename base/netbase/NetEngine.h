#pragma once

#include "TaskThreadPool.h"

#include <string>

namespace QelBase {

// The library-wide engine: one executor and one pool with 64 sockets per shared thread, built when the library
// is loaded and taken down (its threads joined) when it is unloaded.
struct NetEngineSettings {
    static constexpr int kSocketsPerThread = 64;
    static constexpr int kKeepAliveIdleMs = 5000;
    static constexpr int kKeepAliveIntervalMs = 2000;
};

CTaskThreadPool& EnginePool();

// Socket utilities shared by the socket classes.
// Sends the whole buffer (retrying after 10 ms while the system takes nothing); length, or -1.
int SendAll(int fd, const char* data, int len);
// Keep-alive with the engine's idle time and interval; 0 or -1.
int KeepAliveOn(int fd);
enum class FreePortKind { Tcp, Udp };
// Ends the processes of this user that hold the port (explicit option of the caller), logging each one.
void FreePort(FreePortKind kind, int port);

// Dotted address and port of a socket address.
void AddressText(const void* sockaddrIn, std::string& ip, int& port);

} // namespace QelBase
