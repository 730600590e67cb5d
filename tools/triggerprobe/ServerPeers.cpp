#include "ServerPeers.h"

void ServerPeers::add(int clientId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ids.contains(clientId))
        m_ids.append(clientId);
}

void ServerPeers::remove(int clientId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ids.removeAll(clientId);
}

void ServerPeers::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ids.clear();
}

int ServerPeers::target() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ids.isEmpty() ? 0 : m_ids.first();
}
