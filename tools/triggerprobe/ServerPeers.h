#pragma once

#include <QList>

#include <mutex>

// The peers connected to the TCP server channel, in the order they connected, kept current as they come and go on
// the network threads: triggers go to the first one still connected.
class ServerPeers {
public:
    void add(int clientId);
    void remove(int clientId);
    void clear();
    // The client that triggers go to; 0 when none is connected (client ids start at 1).
    int target() const;

private:
    mutable std::mutex m_mutex;
    QList<int> m_ids;
};
