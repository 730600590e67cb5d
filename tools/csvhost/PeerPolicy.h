#pragma once

#include <qelplatform/Adapters.h>

#include <vector>

namespace csvhost {

// Readers push from the PC's own networks: the loopback range or the subnet of one of its adapters.
bool isLocalPeer(const char* ip, const std::vector<qelplatform::AdapterInfo>& adapters);

// Connections served at once; each has a thread of its own.
inline constexpr int kMaxClients = 64;

} // namespace csvhost
