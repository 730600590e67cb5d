#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <mutex>

// The peers connected to the TCP server channel, in the order they connected, kept current as they come and go on
// the network threads. Triggers go to the peer the user chose, or to every peer; by default to the first one still
// connected. The choice is the peer's address: when the chosen peer goes (a reader that reboots), triggers go
// nowhere until that address connects again, and then to it, never to whoever else is connected. When the server's
// places are all taken, a new connection takes the place of one that holds it least usefully, so that idle
// connections cannot keep a reader out.
class ServerPeers {
public:
    using Clock = std::chrono::steady_clock;

    // choose(): the first peer still connected, or every peer.
    static constexpr int kFirstConnected = 0;
    static constexpr int kAll = -1;
    // choice() while the chosen peer is away and its address is awaited.
    static constexpr int kAwaited = -2;

    struct Peer {
        int id = 0;
        QString address;
        int port = 0;
        Clock::time_point lastActivity{}; // the connection, then its last data
        bool sentData = false;
    };

    void add(int clientId, const QString& address, int port, Clock::time_point now = Clock::now());
    void remove(int clientId);
    void clear();
    // The peer sent data.
    void touch(int clientId, Clock::time_point now = Clock::now());

    // kFirstConnected, kAll or a client id; kAwaited keeps an awaited choice (and is kFirstConnected otherwise).
    void choose(int choice);
    int choice() const;
    // The chosen peer's address while it is away; empty otherwise.
    QString awaitedAddress() const;
    // The clients that triggers go to, in connection order; empty when none is connected (client ids start at 1).
    QList<int> targets() const;
    // The single client that triggers go to; 0 when none is connected or they go to several.
    int target() const;
    QList<Peer> peers() const;
    // "ip:port" of a connected client, empty when it is gone.
    QString name(int clientId) const;

    // Once more than `places` are connected, the client that gives way to the newest: not the newest itself, nor the
    // single peer that triggers go to; one that never sent data before one that did, then one of the address holding
    // the most places, then the one idle longest. 0 while the places suffice.
    int giveWay(int places) const;

private:
    const Peer* find(int clientId) const;

    mutable std::mutex m_mutex;
    QList<Peer> m_peers;
    int m_choice = kFirstConnected;
    QString m_chosenAddress; // of the chosen peer, while one is chosen
};
