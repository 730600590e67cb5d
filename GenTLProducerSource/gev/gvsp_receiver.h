#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Where the receive thread gets its GVSP datagrams from. The engine's own socket (batched with recvmmsg) is one
// backend; a shared kernel ring (a packet socket ring) fits the same interface: Receive hands out views into
// memory the backend owns, valid until the next call.

struct GvspDatagram {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t sourceIp = 0; // network byte order
};

class GvspReceiver {
public:
    virtual ~GvspReceiver() = default;
    // Waits at most `timeoutMs` for datagrams and hands out up to `capacity` of them. Returns the count, 0 when
    // the wait timed out or Wake ended it, -1 on a failure of the source.
    virtual int Receive(int timeoutMs, GvspDatagram* out, int capacity) = 0;
    // Ends a waiting Receive at once; callable from any thread.
    virtual void Wake() = 0;
};

constexpr int GVSP_RECEIVE_BATCH = 64;

// Receives on a bound UDP socket (not owned) in batches of up to GVSP_RECEIVE_BATCH datagrams of at most
// `maxDatagram` bytes; longer (truncated) datagrams are dropped. Null when the wake-up descriptor or the buffers
// cannot be made.
std::unique_ptr<GvspReceiver> GvspOpenSocketReceiver(int socket, uint32_t maxDatagram);
