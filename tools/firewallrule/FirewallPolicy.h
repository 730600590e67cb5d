#pragma once

#include "FirewallTypes.h"
#include "PortBackend.h"
#include "ProgramPorts.h"
#include "RuleStore.h"

#include <string>
#include <vector>

namespace fwrule {

// The firewall policy: its rules, kept in the store and applied to the system's firewall as the ports the rules'
// programs receive on (see ProgramPorts.h and PortBackend.h). Reading needs no right; every change needs
// CAP_NET_ADMIN and answers AccessDenied without it.
class FirewallPolicy {
public:
    FirewallPolicy(RuleStore store, ProgramPortTable ports);

    // The rules in the order their enumerator walks them.
    FwStatus rules(std::vector<FirewallRule>& rules) const;
    FwStatus ruleCount(long& count) const;
    // Adds the rule and opens what it needs; when that fails, nothing of this rule stays.
    FwStatus addRule(const FirewallRule& rule);
    // Removes every rule of that name (whatever its protocol) and takes back what no remaining rule needs.
    FwStatus removeRules(const std::string& name);

private:
    RuleStore m_store;
    ProgramPortTable m_ports;
};

// The current profile and its authorized applications.
class FirewallProfile {
public:
    FirewallProfile(RuleStore store, ProgramPortTable ports);

    // The entry whose image file name equals the path exactly; `found` false when there is none.
    FwStatus authorizedApplication(const std::string& path, AuthorizedApplication& app, bool& found) const;
    // Removes the entry of the path; a path without an entry is no failure.
    FwStatus removeAuthorizedApplication(const std::string& path);

private:
    RuleStore m_store;
    ProgramPortTable m_ports;
};

// What the enabled rules and authorized applications of a store want open, as ports per protocol.
PortSet wantedPorts(const StoreContent& content, const ProgramPortTable& ports);

} // namespace fwrule
