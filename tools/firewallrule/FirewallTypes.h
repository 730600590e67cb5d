#pragma once

#include <cstdint>
#include <string>

namespace fwrule {

// Results of the firewall layer, in place of the COM results the program tells apart.
enum class FwStatus { Ok, AccessDenied, Failed };

inline constexpr int kProtocolTcp = 6;
inline constexpr int kProtocolUdp = 17;
inline constexpr int kActionAllow = 1;
inline constexpr uint32_t kAllProfiles = 0x7FFFFFFF;

// One allow rule, with the fields of a firewall rule object.
struct FirewallRule {
    std::string name;
    std::string description;
    std::string applicationName;
    int action = kActionAllow;
    bool enabled = true;
    int protocol = kProtocolTcp;
    uint32_t profiles = kAllProfiles;
};

// An entry of the authorized applications of a profile.
struct AuthorizedApplication {
    std::string processImageFileName;
    std::string name;
    bool enabled = true;
};

// A port that a rule of this program wants open in the system's firewall. `ours`: this program opened it, so it
// takes it back when no rule wants it; otherwise it was open before (someone else's) and is only left alone.
// `layer` and `zone` are firewalld's ("runtime"/"permanent", the zone name); empty elsewhere.
struct AppliedPort {
    std::string backend;
    std::string layer;
    std::string zone;
    int port = 0;
    int protocol = kProtocolTcp;
    bool ours = true;

    bool operator==(const AppliedPort& other) const
    {
        return backend == other.backend && layer == other.layer && zone == other.zone && port == other.port &&
               protocol == other.protocol && ours == other.ours;
    }
};

// "tcp" or "udp".
inline const char* protocolName(int protocol)
{
    return protocol == kProtocolUdp ? "udp" : "tcp";
}

} // namespace fwrule
