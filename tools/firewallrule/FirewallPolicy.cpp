/*
 * Keeps the rules and authorized applications in a store and makes the system's firewall open the
 * ports their programs need. A change runs inside the store's update callback: it checks the
 * privilege, edits the content and then calls applyPorts, which compares wantedPorts with the held
 * entries and hands each backend its share. The backends edit those entries in place, and the
 * result becomes the new record in content.applied. Policy and profile share this path, so a port
 * stays open while either a rule or an authorized application wants it.
 */
#include "FirewallPolicy.h"

#include "Privilege.h"
#include "ProgramPorts.h"
#include "Trace.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace fwrule {

namespace {

// AccessDenied outranks Failed and Failed outranks Ok, so a missing right stays visible when
// several backends report different results.
FwStatus worse(FwStatus a, FwStatus b)
{
    if (a == FwStatus::AccessDenied || b == FwStatus::AccessDenied)
        return FwStatus::AccessDenied;
    return (a == FwStatus::Failed || b == FwStatus::Failed) ? FwStatus::Failed : FwStatus::Ok;
}

// Makes the system's firewall follow the store. A backend that holds entries from an earlier run keeps covering
// its ports while they are wanted and takes them back when not; the active backend opens what nobody covers. The
// store's record of held entries is brought up to date also when something fails, so a later run can finish it.
FwStatus applyPorts(StoreContent& content, const ProgramPortTable& ports)
{
    const PortSet wanted = wantedPorts(content, ports);
    std::map<std::string, std::vector<AppliedPort>> held;
    PortSet covered;
    for (const AppliedPort& port : content.applied) {
        held[port.backend].push_back(port);
        covered.insert(keyOf(port));
    }
    // With 2121 and 2122 wanted over TCP and 2121 already held, only 2122 is missing. Entries that
    // are not ours count as covered too. Both sets are sorted by the same key, which
    // set_difference requires.
    PortSet missing;
    std::set_difference(wanted.begin(), wanted.end(), covered.begin(), covered.end(),
                        std::inserter(missing, missing.end()));
    // Finding the active firewall asks the system bus and ufw: only when something is to be opened.
    std::unique_ptr<IPortBackend> active;
    if (!missing.empty()) {
        active = activeBackend();
        // The lookup creates an empty list when this backend holds nothing yet; without it the
        // loop below would not visit the backend and the missing ports would stay closed.
        held[active->name()];
    }

    FwStatus status = FwStatus::Ok;
    // The record is rebuilt from the entry lists the backends leave behind, so it has to be
    // emptied before the loop appends to it.
    content.applied.clear();
    for (auto& [name, entries] : held) {
        PortSet wantedHere;
        for (const AppliedPort& port : entries) {
            if (wanted.count(keyOf(port)))
                wantedHere.insert(keyOf(port));
        }
        std::unique_ptr<IPortBackend> backend;
        // The names in the map are unique, so the active backend is moved out at most once, and it
        // alone receives the missing ports.
        if (active && active->name() == name) {
            wantedHere.insert(missing.begin(), missing.end());
            backend = std::move(active);
        } else {
            backend = backendNamed(name);
        }
        // The entries of an unknown backend are left as they are and go back into the record
        // below, so the knowledge of those ports is not lost.
        if (!backend) {
            trace("[ERROR] - Unknown firewall \"%s\" in the store", name.c_str());
            status = FwStatus::Failed;
        } else {
            status = worse(status, backend->apply(entries, wantedHere));
        }
        content.applied.insert(content.applied.end(), entries.begin(), entries.end());
    }
    return status;
}

} // namespace

// Being a set, the result merges a port wanted by several rules into one entry, and the port
// closes only when the last of them is gone. Disabled entries, other actions and protocols besides
// TCP and UDP contribute nothing.
PortSet wantedPorts(const StoreContent& content, const ProgramPortTable& table)
{
    PortSet wanted;
    for (const FirewallRule& rule : content.rules) {
        if (!rule.enabled || rule.action != kActionAllow)
            continue;
        if (rule.protocol != kProtocolTcp && rule.protocol != kProtocolUdp)
            continue;
        const ProgramPorts ports = table.ports(rule.applicationName);
        for (int port : ports.forProtocol(rule.protocol))
            wanted.insert({port, rule.protocol});
    }
    for (const AuthorizedApplication& app : content.authorizedApplications) {
        if (!app.enabled)
            continue;
        const ProgramPorts ports = table.ports(app.processImageFileName);
        // An authorized application carries no protocol of its own, so its ports count for both.
        for (int protocol : {kProtocolTcp, kProtocolUdp}) {
            for (int port : ports.forProtocol(protocol))
                wanted.insert({port, protocol});
        }
    }
    return wanted;
}

FirewallPolicy::FirewallPolicy(RuleStore store, ProgramPortTable ports)
    : m_store(std::move(store)), m_ports(std::move(ports))
{
}

FwStatus FirewallPolicy::rules(std::vector<FirewallRule>& rules) const
{
    StoreContent content;
    const FwStatus status = m_store.read(content);
    // On failure the caller's list stays as it was; ruleCount leaves its count alone in the same
    // way.
    if (status == FwStatus::Ok)
        rules = std::move(content.rules);
    return status;
}

FwStatus FirewallPolicy::ruleCount(long& count) const
{
    std::vector<FirewallRule> all;
    const FwStatus status = rules(all);
    if (status == FwStatus::Ok)
        count = static_cast<long>(all.size());
    return status;
}

FwStatus FirewallPolicy::addRule(const FirewallRule& rule)
{
    return m_store.update([&](StoreContent& content, bool& writeAnyway) {
        if (!mayChangeFirewall())
            return FwStatus::AccessDenied;
        if (!m_ports.ports(rule.applicationName).known)
            trace("[INFO] - %s rule recorded only: no ports known for this program.", protocolName(rule.protocol));
        // The rule goes into a copy, so a failed attempt leaves content.rules without it.
        StoreContent next = content;
        next.rules.push_back(rule);
        const FwStatus status = applyPorts(next, m_ports);
        if (status == FwStatus::Ok) {
            content = std::move(next);
            return status;
        }
        // Take back what this rule may have opened; the rule itself is not added.
        content.applied = next.applied;
        applyPorts(content, m_ports);
        writeAnyway = true;
        return status;
    });
}

FwStatus FirewallPolicy::removeRules(const std::string& name)
{
    return m_store.update([&](StoreContent& content, bool& writeAnyway) {
        if (!mayChangeFirewall())
            return FwStatus::AccessDenied;
        auto& rules = content.rules;
        rules.erase(
            std::remove_if(rules.begin(), rules.end(), [&](const FirewallRule& rule) { return rule.name == name; }),
            rules.end());
        // The rules go even when taking a port back fails; the store keeps that port as held, so a later run
        // takes it back.
        writeAnyway = true;
        // This runs even when no rule had the name, which gives ports left over from an earlier
        // failure another chance to be closed.
        return applyPorts(content, m_ports);
    });
}

FirewallProfile::FirewallProfile(RuleStore store, ProgramPortTable ports)
    : m_store(std::move(store)), m_ports(std::move(ports))
{
}

FwStatus FirewallProfile::authorizedApplication(const std::string& path, AuthorizedApplication& app, bool& found) const
{
    found = false;
    StoreContent content;
    const FwStatus status = m_store.read(content);
    if (status != FwStatus::Ok)
        return status;
    // The first match wins here, whereas the removal below takes out every entry with that path.
    for (const AuthorizedApplication& entry : content.authorizedApplications) {
        if (entry.processImageFileName == path) {
            app = entry;
            found = true;
            break;
        }
    }
    return FwStatus::Ok;
}

FwStatus FirewallProfile::removeAuthorizedApplication(const std::string& path)
{
    return m_store.update([&](StoreContent& content, bool& writeAnyway) {
        if (!mayChangeFirewall())
            return FwStatus::AccessDenied;
        auto& apps = content.authorizedApplications;
        const auto end = std::remove_if(apps.begin(), apps.end(), [&](const AuthorizedApplication& app) {
            return app.processImageFileName == path;
        });
        // Without a match the firewall is not touched at all, unlike in removeRules.
        if (end == apps.end())
            return FwStatus::Ok;
        apps.erase(end, apps.end());
        writeAnyway = true;
        return applyPorts(content, m_ports);
    });
}

} // namespace fwrule
