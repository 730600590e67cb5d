/*
 * Brings the ufw rules in line with a wanted set of ports by running the ufw program. The
 * backend's apply walks the held ports first and the wanted ones second, and leaves in held what a
 * later call has to know about. Only ports marked as ours are deleted.
 */
#include "PortBackend.h"
#include "ProgramRunner.h"
#include "Trace.h"

namespace fwrule {

namespace {

std::string ruleText(const PortKey& key)
{
    return std::to_string(key.first) + "/" + protocolName(key.second);
}

class UfwBackend final : public IPortBackend {
public:
    std::string name() const override { return "ufw"; }

    FwStatus apply(std::vector<AppliedPort>& held, const PortSet& wanted) override
    {
        FwStatus status = FwStatus::Ok;
        PortSet holding;
        std::vector<AppliedPort> kept;
        for (const AppliedPort& port : held) {
            if (wanted.count(keyOf(port))) {
                kept.push_back(port);
                holding.insert(keyOf(port));
                continue;
            }
            // A port that is no longer wanted but belongs to someone else is just forgotten; its
            // rule stays in ufw.
            if (!port.ours)
                continue;
            const ProgramResult result = runProgram({"ufw", "--force", "delete", "allow", ruleText(keyOf(port))});
            if (!result.started || result.exitCode != 0) {
                trace("[ERROR] - ufw delete allow %s failed", ruleText(keyOf(port)).c_str());
                // A rule that could not be deleted stays in the list, so a later call tries it
                // again.
                kept.push_back(port);
                status = FwStatus::Failed;
            }
        }
        for (const PortKey& key : wanted) {
            if (holding.count(key))
                continue;
            const ProgramResult result = runProgram({"ufw", "allow", ruleText(key)});
            if (!result.started || result.exitCode != 0) {
                trace("[ERROR] - ufw allow %s failed", ruleText(key).c_str());
                status = FwStatus::Failed;
                continue;
            }
            // ufw says so when the rule was there already: it is someone else's, never taken back by this program.
            const bool ours = result.output.find("Skipping") == std::string::npos;
            kept.push_back(AppliedPort{"ufw", "", "", key.first, key.second, ours});
        }
        held = kept;
        return status;
    }
};

} // namespace

bool ufwActive()
{
    const ProgramResult result = runProgram({"ufw", "status"});
    // The match has to begin at position 0, so "Status: inactive" gives false, as does a ufw that
    // cannot run.
    return result.started && result.exitCode == 0 && result.output.rfind("Status: active", 0) == 0;
}

std::unique_ptr<IPortBackend> makeUfwBackend()
{
    return std::make_unique<UfwBackend>();
}

} // namespace fwrule
