#pragma once

#include "QelScanDevices.h"
#include "internal/RelayBudget.h"
#include "internal/ScanProtocol.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace QELBASE {

// The sockets, threads and queues behind QelScanDevices.
class IQelScanDevices {
public:
    // Ports are those of the protocol; tests in a namespace of their own may move the first adapter port.
    explicit IQelScanDevices(uint16_t firstAdapterPort = 50000);
    virtual ~IQelScanDevices();
    IQelScanDevices(const IQelScanDevices&) = delete;
    IQelScanDevices& operator=(const IQelScanDevices&) = delete;

    void scan(std::list<QelScanDevices::DeviceInfo_t>& devices, int timeoutMs);
    void scan2(std::list<QelScanDevices::DeviceInfo2_t>& devices, int timeoutMs);
    void scanAsync(QelScanDevices::ScanCallback callback, QelScanDevices::ScanCallback2 callback2, int timeoutMs);
    void setIp(bool dynamic, const std::string& destinationIPv4, const std::string& ipv4, const std::string& netmask,
               const std::string& gateway, const std::string& macaddress);
    void setDhcp(bool dhcp, const std::string& ip, const std::string& mac);

    // The socket table's adapters, as the last scan (or the construction) left them.
    std::vector<scan::AdapterInfo_t> adapters();
    uint16_t nextPort() const { return m_port; }

private:
    struct Adapter {
        scan::AdapterInfo_t info;
        unsigned ifIndex = 0;
    };
    struct ScanRequest_t {
        QelScanDevices::ScanCallback callback;
        QelScanDevices::ScanCallback2 callback2;
        int timeoutMs = 0;
    };

    static std::vector<Adapter> readAdapters();
    void addSocket(const Adapter& adapter);
    void refreshAdapters();
    std::map<int, Adapter> tableCopy();
    std::vector<std::string> collectAnswers(int timeoutMs);
    void sendThrough(int fd, const Adapter& adapter, const std::string& datagram, uint16_t port);
    void startThreads(bool worker);
    void receiveLoop();
    void workerLoop();

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<uint16_t> m_port;
    int m_listen[2] = {-1, -1};
    int m_wake = -1; // eventfd: ends the receive thread's wait at once

    std::mutex m_scanLock;
    std::mutex m_tableLock;
    std::map<int, Adapter> m_table;
    std::mutex m_answerLock;
    std::deque<std::string> m_answers;
    // The texts in m_answers: a repeat takes no room of the queue.
    std::unordered_set<std::string> m_answerTexts;
    scan::RelayBudget m_relayBudget; // taken by the receive thread; each scan opens its share
    std::mutex m_requestLock;
    std::condition_variable m_requestCv;
    std::deque<ScanRequest_t> m_requests;
    std::mutex m_startLock;
    std::thread m_receiver;
    std::thread m_worker;
};

} // namespace QELBASE
