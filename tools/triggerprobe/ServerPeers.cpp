/*
 * Keeps the list of connected peers and the choice of where triggers go in step, under one mutex.
 * m_choice holds one of the three constants or the id of a listed peer: choose() checks the id,
 * and remove() replaces it when that peer goes. While an address is awaited, add() turns it back
 * into an id. The mutex is not recursive, so code that holds it may call find() but no public
 * method.
 */
#include "ServerPeers.h"

#include <QHash>

#include <tuple>

void ServerPeers::add(int clientId, const QString& address, int port, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second add of the same id changes nothing: the peer keeps its address, its place in the
    // order and its activity.
    if (find(clientId))
        return;
    Peer peer;
    peer.id = clientId;
    peer.address = address;
    peer.port = port;
    peer.lastActivity = now;
    m_peers.append(peer);
    if (m_choice == kAwaited && address == m_chosenAddress)
        m_choice = clientId; // the chosen reader is back
}

void ServerPeers::remove(int clientId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_peers.size(); ++i) {
        if (m_peers[i].id == clientId) {
            m_peers.removeAt(i);
            break;
        }
    }
    if (m_choice != clientId)
        return;
    // Another connection of the same address stands in for it; else the address is awaited.
    m_choice = kAwaited;
    for (const Peer& peer : m_peers) {
        if (peer.address == m_chosenAddress) {
            m_choice = peer.id;
            break;
        }
    }
}

void ServerPeers::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_peers.clear();
    m_choice = kFirstConnected;
    m_chosenAddress.clear();
}

void ServerPeers::touch(int clientId, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Peer& peer : m_peers) {
        if (peer.id == clientId) {
            peer.lastActivity = now;
            peer.sentData = true;
        }
    }
}

void ServerPeers::choose(int choice)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without this, choosing kAwaited again would fall through to kFirstConnected and forget the
    // address.
    if (choice == kAwaited && m_choice == kAwaited)
        return;
    const Peer* peer = choice > 0 ? find(choice) : nullptr;
    // An id that has gone in the meantime, or kAwaited with nothing awaited, ends as
    // kFirstConnected.
    m_choice = (choice == kAll || peer) ? choice : kFirstConnected;
    m_chosenAddress = peer ? peer->address : QString();
}

int ServerPeers::choice() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_choice;
}

QString ServerPeers::awaitedAddress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_choice == kAwaited ? m_chosenAddress : QString();
}

QList<int> ServerPeers::targets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<int> ids;
    if (m_choice == kAll) {
        for (const Peer& peer : m_peers)
            ids.append(peer.id);
    } else if (m_choice == kAwaited) {
        // none: the chosen reader is away
    } else if (m_choice != kFirstConnected && find(m_choice)) {
        ids.append(m_choice);
    } else if (!m_peers.isEmpty()) {
        ids.append(m_peers.first().id);
    }
    return ids;
}

int ServerPeers::target() const
{
    // targets() takes the mutex itself, so it must not be held here. With kAll and one peer
    // connected, this is that peer's id.
    const QList<int> ids = targets();
    return ids.size() == 1 ? ids.first() : 0;
}

QList<ServerPeers::Peer> ServerPeers::peers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peers;
}

QString ServerPeers::name(int clientId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Peer* peer = find(clientId);
    return peer ? QString("%1:%2").arg(peer->address).arg(peer->port) : QString();
}

int ServerPeers::giveWay(int places) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // `places` must be 0 or more: past this check the list is taken to hold at least one peer.
    if (m_peers.size() <= places)
        return 0;
    QHash<QString, int> held;
    for (const Peer& peer : m_peers)
        ++held[peer.address];
    // The peer that triggers go to keeps its place (the first still connected, unless the user chose).
    int kept = m_choice;
    // kAll and kAwaited end here too, since find() matches no negative id.
    if (m_choice == kFirstConnected || !find(m_choice))
        kept = m_peers.first().id;
    const Peer* chosen = nullptr;
    // Smaller ranks first: silent before talking, more places of its address, longer idle.
    auto rank = [&held](const Peer& p) { return std::make_tuple(p.sentData, -held.value(p.address), p.lastActivity); };
    for (int i = 0; i + 1 < m_peers.size(); ++i) { // the newest (last) stays
        const Peer& peer = m_peers[i];
        if (peer.id == kept)
            continue;
        // Example: places 3, peers 1 and 2 from address A, 3 from B, 4 from C, none chosen, all
        // silent. 1 is kept and 4 is the newest; 2 ranks (false, -2) and 3 ranks (false, -1), so 2
        // gives way.
        if (!chosen || rank(peer) < rank(*chosen))
            chosen = &peer;
    }
    return chosen ? chosen->id : 0;
}

// The caller holds m_mutex, and uses the pointer only until the list changes or the mutex is
// released.
const ServerPeers::Peer* ServerPeers::find(int clientId) const
{
    for (const Peer& peer : m_peers) {
        if (peer.id == clientId)
            return &peer;
    }
    return nullptr;
}
