#pragma once

#include "ProgramRunner.h"
#include "RuleStore.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Runs FirewallRuleApp as a program in the test's own network namespace, with a store in a temporary folder, a
// PATH of the caller's that holds nothing (the program looks for its tools only in the system's folders) and a
// system bus address that leads nowhere unless a test starts its own bus: nothing reaches the host's firewall, bus
// or rules.
class FirewallRuleFixture : public ::testing::Test {
protected:
    struct Run {
        int exitCode = -1;
        std::vector<std::string> traces;
        bool has(const std::string& line) const;
    };

    void SetUp() override;
    void TearDown() override;

    // The program with these arguments, optionally behind a launcher such as setpriv.
    Run run(const std::vector<std::string>& arguments, const std::vector<std::string>& launcher = {});
    // nft inside the namespace; the listing, or empty when nft failed.
    std::string nft(const std::vector<std::string>& arguments, const std::string& input = {});

    fwrule::StoreContent storeContent();
    void seedStore(const fwrule::StoreContent& content);
    std::string storeBytes();
    void clearStore();

    // Starts a private bus and makes it the program's system bus.
    void startPrivateBus();
    // A shell script stand-in among the system's programs: the runs see it in /usr/local/sbin, a folder of the
    // test's own mounted there in a mount namespace of each run's own.
    void addTool(const std::string& name, const std::string& script);
    // A shell script on the caller's PATH.
    void addToPath(const std::string& name, const std::string& script);

    std::unique_ptr<qeltest::TempDir> m_dir;
    std::string m_storeFolder;
    std::string m_binFolder;     // the caller's PATH
    std::string m_toolFolder;    // the stand-ins among the system's programs
    std::string m_programFolder; // where the runs see the build's programs
    std::string m_configFolder;
    std::unique_ptr<qeltest::ChildProcess> m_bus;
};

fwrule::FirewallRule makeRule(const std::string& path, const std::string& name, int protocol, bool enabled = true);
