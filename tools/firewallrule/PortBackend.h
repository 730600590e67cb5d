#pragma once

#include "FirewallTypes.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fwrule {

// A port and its protocol (kProtocolTcp or kProtocolUdp).
using PortKey = std::pair<int, int>;
using PortSet = std::set<PortKey>;

inline PortKey keyOf(const AppliedPort& port)
{
    return {port.port, port.protocol};
}

// One way of opening ports in the system's firewall.
class IPortBackend {
public:
    virtual ~IPortBackend() = default;
    virtual std::string name() const = 0;
    // Brings what this program holds open here from `held` to `wanted`: takes back the held entries no longer
    // wanted and opens the wanted ports not yet held. A port that was open before without this program is held
    // as someone else's (`ours` false) and never taken back. `held` is what is held afterwards, also after a
    // failure.
    virtual FwStatus apply(std::vector<AppliedPort>& held, const PortSet& wanted) = 0;
};

// The firewall of this system: firewalld when it runs (its D-Bus interface, runtime and permanent, default zone),
// else ufw when it is active, else an nftables table of this program's own.
std::unique_ptr<IPortBackend> activeBackend();
// The backend of that name ("firewalld", "ufw", "nftables"), to take back what was opened through it earlier.
std::unique_ptr<IPortBackend> backendNamed(const std::string& name);

bool firewalldRunning();
bool ufwActive();
std::unique_ptr<IPortBackend> makeFirewalldBackend();
std::unique_ptr<IPortBackend> makeUfwBackend();
std::unique_ptr<IPortBackend> makeNftablesBackend();

// The nftables transaction that makes the table "inet firewallruleapp" hold exactly these accept rules (or removes
// the table when there are none). Built from numbers and fixed words only.
std::string nftablesScript(const PortSet& ports);

} // namespace fwrule
