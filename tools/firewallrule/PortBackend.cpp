/*
 * Picks which firewall backend is used, by probing in fixed order or by name.
 */
#include "PortBackend.h"

namespace fwrule {

std::unique_ptr<IPortBackend> activeBackend()
{
    if (firewalldRunning())
        return makeFirewalldBackend();
    if (ufwActive())
        return makeUfwBackend();
    return makeNftablesBackend();
}

std::unique_ptr<IPortBackend> backendNamed(const std::string& name)
{
    if (name == "firewalld")
        return makeFirewalldBackend();
    if (name == "ufw")
        return makeUfwBackend();
    if (name == "nftables")
        return makeNftablesBackend();
    // Unlike probing, an unknown name gets null and no nftables fallback.
    return nullptr;
}

} // namespace fwrule
