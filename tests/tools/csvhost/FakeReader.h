#pragma once

// A reader's CSV push as the tests speak it: a blocking TCP client of the collector, optionally from a given source
// address or from inside another network namespace.

#include <chrono>
#include <random>
#include <string>

namespace csvtest {

class FakeReader {
public:
    // Connects to server:port (from `source` when given; from inside the named network namespace when given).
    explicit FakeReader(const std::string& server = "127.0.0.1", const std::string& source = {}, int port = 1355,
                        const std::string& netns = {});
    ~FakeReader();
    FakeReader(const FakeReader&) = delete;
    FakeReader& operator=(const FakeReader&) = delete;

    bool connected() const { return m_fd >= 0; }
    // Sends every byte; false once the collector has closed the connection.
    bool send(const std::string& bytes);
    // Sends the bytes in pieces of random length (1 to 64), each on its own segment.
    bool sendInPieces(const std::string& bytes, std::mt19937& random);
    // Whether the collector's side has taken every byte sent so far (acknowledged it: it lies in the collector's
    // socket, read or not).
    bool allTaken() const;
    // Waits until the collector closes the connection; false when it stays open for `limit` (0: only looks).
    bool closedByCollector(std::chrono::milliseconds limit = std::chrono::seconds(20));
    void close();
    // Ends the connection from this side while another thread may be blocked in a send.
    void shutdown();

private:
    int m_fd = -1;
};

// Runs a shell command; true when it exits with 0.
bool run(const std::string& command);

} // namespace csvtest
