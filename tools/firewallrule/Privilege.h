#pragma once

namespace fwrule {

// Whether this process may change the firewall: CAP_NET_ADMIN in its effective set (root has it, a user started
// without elevation has not). Stands in for the elevation the program's manifest asks for.
bool mayChangeFirewall();

} // namespace fwrule
