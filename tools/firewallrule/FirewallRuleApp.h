#pragma once

#include "FirewallPolicy.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fwrule {

// Result codes of an addition.
inline constexpr uint16_t kResultOk = 0;
inline constexpr uint16_t kResultAccessDenied = 0x8006;
inline constexpr uint16_t kResultFailed = 0x8FFF;

// Outcome flags of an addition.
inline constexpr uint8_t kFlagWasDisabled = 1;
inline constexpr uint8_t kFlagWasEnabled = 2;
inline constexpr uint8_t kFlagAdded = 4;

// A path or a name must fit a buffer of 264 UTF-16 units with its terminating zero.
inline constexpr std::size_t kMaxTextUnits = 263;

// The program: traces the command line, adds or removes the rules it names, traces the outcome. Always 0.
int runFirewallRuleApp(const std::string& commandLine);

// Lets the program through: an enabled rule for the path first in the walk leaves everything as it is (flag 2);
// otherwise a TCP and a UDP allow rule are added (flags 1 and 4). A failure stops at once and keeps what was added.
uint16_t addFirewallRules(const std::string& path, const std::string& name, uint8_t& flags);
// Takes the program out again: its authorized-application entry and every rule of the name. 0 on success.
int removeFirewallRules(const std::string& path, const std::string& name);

FwStatus addFirewallRule(FirewallPolicy& policy, const std::string& path, const std::string& name, int protocol);
// The first rule whose application is exactly the path decides `found` (its Enabled value).
FwStatus isAppRuleEnabled(const FirewallPolicy& policy, const std::string& path, bool& found);
FwStatus getFirewallProfile(std::unique_ptr<FirewallProfile>& profile);
// This system always counts as one with the rules interface.
bool isWindowsVistaOrLater();
// The universal form of a path on a mapped network drive; Linux mounts shares into the one tree, so a path is its
// own universal name.
std::string universalName(const std::string& path);
// Length of a UTF-8 text in UTF-16 units (a byte that is no valid UTF-8 counts as one unit).
std::size_t utf16Units(const std::string& text);

} // namespace fwrule
