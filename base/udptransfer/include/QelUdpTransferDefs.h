#pragma once

// Result codes of the UDP transfer (0 is success).
namespace QELUDP_TRANSFER {

enum : int {
    QEL_UDP_TRANSFER_OK = 0,
    QEL_UDP_TRANSFER_NOT_ANNOUNCED = 201000001,        // setReceiveModel: no transfer is announced
    QEL_UDP_TRANSFER_TOO_LARGE_FOR_MEMORY = 201000002, // setReceiveModel: memory mode for more than 16 MiB
    QEL_UDP_TRANSFER_RECEIVING = 201000003,            // setPacketSize: a transfer is being received
    QEL_UDP_TRANSFER_BAD_PACKET_SIZE = 201000004,      // setPacketSize: outside 1200..8240, or nothing announced
    QEL_UDP_TRANSFER_FILE_OPEN_FAILED = 201000005,     // sendFile: the file cannot be opened
    QEL_UDP_TRANSFER_CLIENT_BUSY = 201000006,          // sendFile: this client is already running a transfer
    QEL_UDP_TRANSFER_NO_ANSWER = 201000007,            // sendFile: no answer to the header within 1000 ms
    QEL_UDP_TRANSFER_SERVER_BUSY = 201000008,          // sendFile: the server is busy with another transfer
    QEL_UDP_TRANSFER_INVALID_PACKET_SIZE = 201000009,  // sendFile: accepted with an unusable packet size
    QEL_UDP_TRANSFER_NOT_CONFIRMED = 201000010,        // sendFile: all sent, but no confirmation in time
    QEL_UDP_TRANSFER_REFUSED = 201000011,              // sendFile: the server refused
};

} // namespace QELUDP_TRANSFER
