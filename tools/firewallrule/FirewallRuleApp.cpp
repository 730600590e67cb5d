/*
 * Carries out one command line: it adds a TCP and a UDP allow rule for a program, or removes the
 * program's entries again. runFirewallRuleApp splits the line and picks the action, then
 * addFirewallRules or removeFirewallRules checks the texts and works through a policy or profile
 * built on the default store folder. FwStatus values from that layer become 16-bit result codes
 * here. These codes and the outcome flags end in trace messages, since the run itself returns 0 in
 * every case.
 */
#include "FirewallRuleApp.h"

#include "CommandLine.h"
#include "Trace.h"

namespace fwrule {

namespace {

// Failed leaves the switch and shares the last return with any value outside the enumeration.
uint16_t resultCode(FwStatus status)
{
    switch (status) {
    case FwStatus::Ok:
        return kResultOk;
    case FwStatus::AccessDenied:
        return kResultAccessDenied;
    case FwStatus::Failed:
        break;
    }
    return kResultFailed;
}

// The path as the rules name it and the name, refused when one of them does not fit its buffer.
bool prepareTexts(const std::string& path, const std::string& name, std::string& resolvedPath)
{
    resolvedPath = universalName(path);
    // The limit is counted in UTF-16 units, not bytes: 263 units pass and 264 are refused, because
    // the terminating zero needs the last place. The resolved path is measured, as that is the
    // text stored in the rule.
    if (utf16Units(resolvedPath) > kMaxTextUnits || utf16Units(name) > kMaxTextUnits) {
        trace("[ERROR] - Path or name longer than %zu characters.", kMaxTextUnits);
        return false;
    }
    return true;
}

// Read once for the run, before the store's lock is taken (see ProgramPortTable).
const ProgramPortTable& systemPorts()
{
    // The table is built on the first call and lives until the program ends; policies and profiles
    // take it by value and so work on their own copies.
    static const ProgramPortTable table = ProgramPortTable::fromSystem();
    return table;
}

FirewallPolicy makePolicy()
{
    return FirewallPolicy(RuleStore(RuleStore::defaultFolder()), systemPorts());
}

} // namespace

std::size_t utf16Units(const std::string& text)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length of the sequence; 0 marks a byte that
        // cannot start one, such as a stray continuation byte.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        // The length is compared with the remaining text before any following byte is read, so a
        // sequence cut off at the end is never read past it. Its bytes then count one by one: E2
        // 82 without its third byte gives 2 units.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            ++units;
            ++i;
            continue;
        }
        // Four-byte sequences lie above U+FFFF and need a surrogate pair. A text of one ASCII
        // letter, one three-byte and one four-byte character has 8 bytes but 1 + 1 + 2 = 4 units.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

bool isWindowsVistaOrLater()
{
    return true;
}

std::string universalName(const std::string& path)
{
    return path;
}

FwStatus getFirewallProfile(std::unique_ptr<FirewallProfile>& profile)
{
    profile = std::make_unique<FirewallProfile>(RuleStore(RuleStore::defaultFolder()), systemPorts());
    return FwStatus::Ok;
}

FwStatus isAppRuleEnabled(const FirewallPolicy& policy, const std::string& path, bool& found)
{
    found = false;
    std::vector<FirewallRule> rules;
    const FwStatus status = policy.rules(rules);
    if (status != FwStatus::Ok)
        return status;
    for (const FirewallRule& rule : rules) {
        // A rule without a program never matches, not even when the path asked for is empty.
        if (rule.applicationName.empty())
            continue;
        if (rule.applicationName == path) {
            // The search ends at the first match even if that rule is disabled, so a later enabled
            // rule for the same path does not count.
            found = rule.enabled;
            break;
        }
    }
    return FwStatus::Ok;
}

FwStatus addFirewallRule(FirewallPolicy& policy, const std::string& path, const std::string& name, int protocol)
{
    FirewallRule rule;
    rule.name = name;
    rule.applicationName = path;
    rule.description = name;
    rule.action = kActionAllow;
    rule.enabled = true;
    rule.protocol = protocol;
    rule.profiles = kAllProfiles;
    return policy.addRule(rule);
}

uint16_t addFirewallRules(const std::string& path, const std::string& name, uint8_t& flags)
{
    std::string resolvedPath;
    if (!prepareTexts(path, name, resolvedPath))
        return kResultFailed;
    // The older interface (authorized applications of the profile) belongs to systems without rules; this one
    // always has them.
    FirewallPolicy policy = makePolicy();
    bool enabled = false;
    // The check goes by path alone: a second run with the same path but another name finds the
    // first rule and adds nothing.
    FwStatus status = isAppRuleEnabled(policy, resolvedPath, enabled);
    if (status != FwStatus::Ok)
        return resultCode(status);
    if (enabled) {
        flags = kFlagWasEnabled;
        return kResultOk;
    }
    // The flags are first written here or in the branch above, so an earlier failure leaves the
    // caller's value alone. A complete addition ends with 1 + 4 = 5.
    flags = kFlagWasDisabled;
    for (int protocol : {kProtocolTcp, kProtocolUdp}) {
        status = addFirewallRule(policy, resolvedPath, name, protocol);
        if (status != FwStatus::Ok)
            return resultCode(status);
    }
    flags |= kFlagAdded;
    return kResultOk;
}

int removeFirewallRules(const std::string& path, const std::string& name)
{
    std::string resolvedPath;
    if (!prepareTexts(path, name, resolvedPath))
        return kResultFailed;
    if (!isWindowsVistaOrLater())
        return 0;
    std::unique_ptr<FirewallProfile> profile;
    // The profile entry is found by path, the rules further down by name. A failure at this step
    // returns before any rule is removed.
    FwStatus status = getFirewallProfile(profile);
    if (status == FwStatus::Ok)
        status = profile->removeAuthorizedApplication(resolvedPath);
    if (status != FwStatus::Ok)
        return resultCode(status);
    FirewallPolicy policy = makePolicy();
    return resultCode(policy.removeRules(name));
}

int runFirewallRuleApp(const std::string& commandLine)
{
    traceText(commandLine);
    if (commandLine.empty())
        return 0;
    const CommandParts parts = splitCommandLine(commandLine);
    traceParts(parts);

    switch (commandAction(parts)) {
    case CommandAction::Remove:
        trace("Will remove from fw");
        // The action guarantees that parts 0 and 1 exist. The result is not reported here; only
        // the traces of the called functions tell of a failure.
        removeFirewallRules(parts.parts[0], parts.parts[1]);
        break;
    case CommandAction::Add: {
        uint8_t flags = 0;
        const uint16_t result = addFirewallRules(parts.parts[0], parts.parts[1], flags);
        if (result == kResultAccessDenied) {
            trace("Access denied when enable the application in thefirewall.\n Run application as administrator");
        } else if (result != kResultOk) {
            trace("Can't enable the application in the firewall.Please check if firewall is enabled.");
        } else {
            // The flags are looked at only after success. A first addition traces two lines,
            // disabled and added, because "disabled" also covers a program that has no rule yet.
            if (flags & kFlagWasDisabled)
                trace("[INFO] - Application is disabled in the firewall.");
            if (flags & kFlagWasEnabled)
                trace("[INFO] - Application is enabled in the firewall.");
            if (flags & kFlagAdded)
                trace("[INFO] - Application is addedin to the firewall.");
        }
        break;
    }
    case CommandAction::None:
        break;
    }
    return 0;
}

} // namespace fwrule
