#pragma once

#include <cstddef>
#include <cstdint>

constexpr int GEV_INVALID_SOCKET = -1;

// A UDP socket bound to (address, port) (network byte order address, host order port; 0 = any / system's
// choice), or GEV_INVALID_SOCKET. The three flags are 0 or 1; the large receive buffer asks for 1 MiB and fails
// when the system grants less.
int GEVOpenSocket(uint32_t address, uint16_t port, int broadcast, int reuse, int largeReceiveBuffer);
// Shuts the socket down for sending, then closes it.
void GEVCloseSocket(int socket);

// The socket's local port (host order), or 0 on failure.
uint16_t GEVSocketPort(int socket);

// Sends one datagram to (ip, port); returns the bytes sent or -1.
long GEVSendTo(int socket, const void* data, size_t length, uint32_t ip, uint16_t port);
// Receives one datagram with its sender; returns the bytes received or -1.
long GEVRecvFrom(int socket, void* buffer, size_t capacity, uint32_t& senderIp, uint16_t& senderPort);

enum GevReceiveResult { GEV_RECEIVED = 1, GEV_RECEIVE_TIMEOUT = 0, GEV_WAIT_FAILED = -1, GEV_RECEIVE_FAILED = -2 };
// Waits until `deadline` (GEVTickCount) for one datagram and receives it with its sender.
GevReceiveResult GEVReceiveBefore(int socket, int64_t deadline, void* buffer, size_t capacity, long& length,
                                  uint32_t& senderIp, uint16_t& senderPort);

// Milliseconds on a monotonic clock, never 0 (0 means "no time noted" in the camera records).
int64_t GEVTickCount();

// Best effort: the calling thread gets real-time priority where the system allows it.
void GEVSetThreadTimeCritical();
