#pragma once

#include <qelplatform/Adapters.h>

#include <vector>

namespace csvhost {

// Readers push from the PC's own networks: the loopback range or the subnet of one of its adapters.
bool isLocalPeer(const char* ip, const std::vector<qelplatform::AdapterInfo>& adapters);

// Connections served at once, in all and from one address; each has a thread of its own.
inline constexpr int kMaxClients = 64;
inline constexpr int kMaxClientsPerAddress = 8;

// A connection that has not completed an element within this time (since it connected, or since the element it is
// sending began) holds a place that a reader may need: it is closed.
inline constexpr int kElementTimeoutMs = 30000;

} // namespace csvhost
