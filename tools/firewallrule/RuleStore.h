#pragma once

#include "FirewallTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace fwrule {

// Everything the program keeps between runs.
struct StoreContent {
    std::vector<FirewallRule> rules;
    std::vector<AuthorizedApplication> authorizedApplications;
    std::vector<AppliedPort> applied;
};

// The rules store: one JSON file in a folder of its own. Readers see either the old or the new file (it is replaced
// by a rename); every change runs under an exclusive flock of a lock file beside it, so two runs never interleave.
class RuleStore {
public:
    explicit RuleStore(std::string folder);

    // FIREWALLRULEAPP_STORE when set (tests), else /var/lib/FirewallRuleApp.
    static std::string defaultFolder();

    const std::string& folder() const { return m_folder; }
    std::string filePath() const;

    // A missing file is an empty store. A file that cannot be read or parsed is a failure (access denied when the
    // system refused access): it is never replaced by a change.
    FwStatus read(StoreContent& content) const;

    // Locks, reads, lets `change` modify the content and writes it back, all under the lock. The file is written
    // only when `change` answers Ok or asks for it through `writeAnyway` (a partial change that already touched the
    // system's firewall must be remembered). The result is the change's, or the failure of reading or writing.
    FwStatus update(const std::function<FwStatus(StoreContent&, bool& writeAnyway)>& change);

    // The JSON text of a content and its parser, shared with the tests.
    static std::string serialize(const StoreContent& content);
    static bool parse(const std::string& text, StoreContent& content);

private:
    FwStatus write(const StoreContent& content) const;

    std::string m_folder;
};

} // namespace fwrule
