#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qeltest {

// A small collector of the CSV push that readers make to a host on TCP port 1355: it accepts connections, cuts
// what arrives into csvInfo and csvData elements (each ends a line with its end tag) and keeps them parsed, per
// connection in arrival order. It sends nothing back.
class CsvCollector {
public:
    struct Element {
        int connection = 0;
        std::string name;                          // "csvInfo" or "csvData"
        std::map<std::string, std::string> values; // single values by child name (csvInfo)
        std::vector<std::string> keys;             // KeyName
        std::vector<std::string> texts;            // SendText
        bool wellFormed = false;
    };

    explicit CsvCollector(const std::string& ip = "127.0.0.1", int port = 1355);
    ~CsvCollector();
    CsvCollector(const CsvCollector&) = delete;
    CsvCollector& operator=(const CsvCollector&) = delete;

    bool listening() const { return m_listen >= 0; }
    std::vector<Element> elements();
    int connections();
    // Waits until `count` elements have arrived.
    bool waitForElements(size_t count, std::chrono::milliseconds timeout);
    // Closes every connection the collector holds (readers connect again).
    void dropConnections();

private:
    void loop();
    void take(int connection, std::string& buffer);

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Element> m_elements;
    int m_connections = 0;
    bool m_drop = false;
};

} // namespace qeltest
