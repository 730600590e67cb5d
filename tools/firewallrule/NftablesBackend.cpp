#include "PortBackend.h"
#include "ProgramRunner.h"
#include "Trace.h"

namespace fwrule {

namespace {

constexpr const char* kTable = "inet firewallruleapp";

class NftablesBackend final : public IPortBackend {
public:
    std::string name() const override { return "nftables"; }

    FwStatus apply(std::vector<AppliedPort>& held, const PortSet& wanted) override
    {
        PortSet current;
        for (const AppliedPort& port : held)
            current.insert(keyOf(port));
        if (current.empty() && wanted.empty())
            return FwStatus::Ok;
        // Written also when nothing changed, so that a table flushed by someone else comes back. One transaction: the
        // table is dropped and made anew with the wanted rules, or dropped for good.
        const ProgramResult result = runProgram({"nft", "-f", "-"}, nftablesScript(wanted));
        if (!result.started || result.exitCode != 0) {
            trace("[ERROR] - nft failed (%d): %s", result.exitCode, result.output.c_str());
            return FwStatus::Failed;
        }
        held.clear();
        for (const PortKey& key : wanted)
            held.push_back(AppliedPort{"nftables", "", "", key.first, key.second});
        // Accept in one table ends only that table's chain: a drop in another table's chain still drops.
        if (!wanted.empty() && wanted != current)
            trace("[INFO] - nftables table %s accepts; a drop of another table still applies.", kTable);
        return FwStatus::Ok;
    }
};

std::string portList(const PortSet& ports, int protocol)
{
    std::string list;
    for (const PortKey& key : ports) {
        if (key.second != protocol)
            continue;
        list += list.empty() ? "" : ", ";
        list += std::to_string(key.first);
    }
    return list;
}

} // namespace

std::string nftablesScript(const PortSet& ports)
{
    std::string script = std::string("add table ") + kTable + "\ndelete table " + kTable + "\n";
    if (ports.empty())
        return script;
    script += std::string("table ") + kTable + " {\n\tchain input {\n";
    script += "\t\ttype filter hook input priority filter; policy accept;\n";
    for (int protocol : {kProtocolTcp, kProtocolUdp}) {
        const std::string list = portList(ports, protocol);
        if (!list.empty())
            script += std::string("\t\t") + protocolName(protocol) + " dport { " + list + " } accept\n";
    }
    script += "\t}\n}\n";
    return script;
}

std::unique_ptr<IPortBackend> makeNftablesBackend()
{
    return std::make_unique<NftablesBackend>();
}

} // namespace fwrule
