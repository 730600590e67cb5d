#pragma once

#include "QelUdpTransferDefs.h"

#include <qel/Export.h>

namespace QELUDP_TRANSFER {

class QelUdpTransferClientImpl;

// Told the share of packets that the server has confirmed (0..100), when it changes; on the client's
// endpoint thread.
class IQelUdpTransferClinetNotify {
public:
    virtual void onSendProgress(int percent, const char* ip, int port) = 0;
};

// Sends a file (announce, wait for consent, numbered packets, resends on request, end, confirmation) or one raw
// data block over UDP. Replies are taken only from the server the transfer is sent to.
class QEL_EXPORT QelUdpTransferClient {
public:
    QelUdpTransferClient();
    // Closes the endpoint (waiting for a reply being handled); not during sendFile nor from a notify call.
    ~QelUdpTransferClient();
    QelUdpTransferClient(const QelUdpTransferClient&) = delete;
    QelUdpTransferClient& operator=(const QelUdpTransferClient&) = delete;

    void registerNotify(IQelUdpTransferClinetNotify* notify);
    // Blocks until the transfer ends: 0 or a result code. timeoutMs bounds the wait for the final confirmation.
    int sendFile(const char* ip, int port, const char* filePath, int timeoutMs);
    // One raw block in one datagram (at most 9580 bytes), without handshake: len when sent, else 0 or below.
    int sendData(const char* ip, int port, const char* data, int len, int unused);

private:
    QelUdpTransferClientImpl* m_impl;
};

} // namespace QELUDP_TRANSFER
