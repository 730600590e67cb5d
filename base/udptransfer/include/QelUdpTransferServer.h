#pragma once

#include "QelUdpTransferDefs.h"

#include <qel/Export.h>

#include <string>

namespace QELUDP_TRANSFER {

class QelUdpTransferServerImpl;

// What the server reports. onReceiveRequest, onReceiveProgress, onReceiveData and onReceiveFinished(true) come on
// the endpoint's thread; onReceiveFinished(false) on a check thread.
class IQelUdpTransferServerNotify {
public:
    // A transfer was announced; answer with setReadyToReceive or setReceiveRefuse (also from inside this call).
    virtual void onReceiveRequest(bool isFile, const char* fileName) = 0;
    // The transfer ended: complete, or abandoned because the sender fell silent.
    virtual void onReceiveFinished(bool complete) = 0;
    // A memory-mode transfer completed with its data, or a raw data block arrived.
    virtual void onReceiveData(const char* ip, int port, const char* data, int len) = 0;
    virtual void onReceiveProgress(int percent) = 0;
};

// Receives one transfer at a time, into a file in the receive folder (the announced name reduced to its last
// component) or into a 16 MiB memory block.
class QEL_EXPORT QelUdpTransferServer {
public:
    QelUdpTransferServer(IQelUdpTransferServerNotify* notify, const char* ip, int port, bool freePort);
    // Stops the endpoint and joins the server's threads. Not from inside a notify call.
    ~QelUdpTransferServer();
    QelUdpTransferServer(const QelUdpTransferServer&) = delete;
    QelUdpTransferServer& operator=(const QelUdpTransferServer&) = delete;

    int setPacketSize(int size);
    // toFile: path is the receive folder (UTF-8); otherwise the data is kept in memory.
    int setReceiveModel(bool toFile, const char* path);
    void setReadyToReceive();
    void setReceiveRefuse();
    bool GetInfo(std::string& ip, int& port);

private:
    QelUdpTransferServerImpl* m_impl;
};

} // namespace QELUDP_TRANSFER
