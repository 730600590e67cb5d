/*
 * Accepts TCP connections and collects the csvInfo and csvData elements sent over them, for tests
 * to inspect. One thread runs loop(), which polls the listener, the clients and a wake pipe;
 * take() cuts complete elements out of a client's buffer and parses them into m_elements. Tests
 * read the results under m_mutex, wait on m_cv, and steer the thread through one-byte messages in
 * the pipe: 's' stops it, 'd' goes with a request to drop the connections.
 */
#include "qeltest/CsvCollector.h"

#include <pugixml.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace qeltest {

CsvCollector::CsvCollector(const std::string& ip, int port)
{
    // Non-blocking, so that loop() can read the pipe until it is empty without getting stuck.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listen, 8) != 0) {
        close(m_listen);
        m_listen = -1;
        return;
    }
    m_thread = std::thread([this] { loop(); });
}

CsvCollector::~CsvCollector()
{
    if (m_thread.joinable()) {
        const char stop = 's';
        (void)!write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    for (int fd : {m_listen, m_wake[0], m_wake[1]}) {
        if (fd >= 0)
            close(fd);
    }
}

std::vector<CsvCollector::Element> CsvCollector::elements()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_elements;
}

int CsvCollector::connections()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

bool CsvCollector::waitForElements(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, timeout, [&] { return m_elements.size() >= count; });
}

void CsvCollector::dropConnections()
{
    {
        // The flag is set before the byte wakes the thread, which then closes the clients; the
        // call may return before that has happened.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_drop = true;
    }
    const char drop = 'd';
    (void)!write(m_wake[1], &drop, 1);
}

void CsvCollector::take(int connection, std::string& buffer)
{
    for (;;) {
        size_t end = std::string::npos;
        size_t endLength = 0;
        // The closing tag that comes first ends the next element. A buffer with a whole csvInfo
        // and half a csvData yields one entry, and the half waits for the next read.
        for (const char* tag : {"</csvInfo>\n", "</csvData>\n"}) {
            const size_t at = buffer.find(tag);
            if (at != std::string::npos && at < end) {
                end = at;
                endLength = std::strlen(tag);
            }
        }
        if (end == std::string::npos)
            return;
        const std::string text = buffer.substr(0, end + endLength);
        buffer.erase(0, end + endLength);
        Element e;
        e.connection = connection;
        pugi::xml_document doc;
        e.wellFormed = doc.load_string(text.c_str());
        const pugi::xml_node root = doc.document_element();
        e.name = root.name();
        for (const pugi::xml_node child : root.children()) {
            const std::string name = child.name();
            // These two hold lists, kept in document order with duplicates; for other children a
            // repeated name overwrites the earlier value. A missing attribute gives an empty
            // string.
            if (name == "KeyName" || name == "SendText") {
                auto& list = name == "KeyName" ? e.keys : e.texts;
                for (const pugi::xml_node item : child.children())
                    list.push_back(item.attribute("value").value());
            } else {
                e.values[name] = child.attribute("value").value();
            }
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_elements.push_back(std::move(e));
        m_cv.notify_all();
    }
}

void CsvCollector::loop()
{
    struct Client {
        int fd;
        int id;
        std::string buffer;
    };
    std::vector<Client> clients;
    for (;;) {
        // Rebuilt in each pass: entry 0 is the wake pipe, 1 the listener, and a later entry i
        // belongs to clients[i - 2].
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        for (const Client& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            char c = 0;
            bool stop = false;
            while (read(m_wake[0], &c, 1) == 1)
                stop = stop || c == 's';
            if (stop)
                break;
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_drop) {
                for (const Client& cl : clients)
                    close(cl.fd);
                clients.clear();
                m_drop = false;
            }
            // The poll results may describe clients just closed, so poll again.
            continue;
        }
        if (fds[1].revents & POLLIN) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Appended at the end, so the existing entries of `fds` still match their clients;
                // the new one is polled in the next pass.
                clients.push_back({fd, ++m_connections, {}});
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            Client& c = clients[i - 2];
            char buf[4096];
            const ssize_t n = read(c.fd, buf, sizeof buf);
            if (n <= 0) {
                close(c.fd);
                // Only marked here, since erasing inside the loop would shift the indexes; an
                // unfinished element is lost with its buffer.
                c.fd = -1;
                continue;
            }
            c.buffer.append(buf, static_cast<size_t>(n));
            take(c.id, c.buffer);
        }
        clients.erase(std::remove_if(clients.begin(), clients.end(), [](const Client& c) { return c.fd < 0; }),
                      clients.end());
    }
    for (const Client& c : clients)
        close(c.fd);
}

} // namespace qeltest
