// The rules reach the system's firewall as ports: nftables for real in the test's namespace, firewalld and ufw
// through recording stand-ins (the real ones cannot run here).
#include "FirewallRuleFixture.h"
#include "PortBackend.h"

#include "ProgramPorts.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

using fwrule::kProtocolTcp;
using fwrule::kProtocolUdp;

namespace {

// No test here creates a file at these paths. A command joins one of them with & to a rule name
// and, for a removal, the word remove as third part; the blanks inside stay in one argument.
const std::string kFtp = "/opt/suite/Ftp Host Tool";
const std::string kCsv = "/opt/suite/Csv Host Tool";
const std::string kMain = "/opt/suite/VykLxViewer";

// Another table with a drop rule of its own, which the program must leave as it is.
const char* const kOtherTable = "table inet keep {\n"
                                "\tchain input {\n"
                                "\t\ttype filter hook input priority filter; policy accept;\n"
                                "\t\ttcp dport 9 drop\n"
                                "\t}\n"
                                "}\n";

// Splits at line feeds without giving an empty last element for a closing one: "a\nb\n" becomes a
// and b. Text without a closing line feed still yields its last piece, a blank line in the middle
// yields an empty string, and empty text yields no element at all.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace

class BackendsTest : public FirewallRuleFixture {
protected:
    // The calls a stand-in recorded since the last look, once `count` have come: it prints each as it serves it, and
    // its output reaches the test through a reader thread, maybe only after the program has ended.
    std::vector<std::string> newCalls(qeltest::ChildProcess& standIn, std::size_t count)
    {
        // Refilled on each poll. When the wait runs out it holds what had come by then, so the
        // caller's comparison fails and shows the calls that did arrive.
        std::string fresh;
        qeltest::waitUntil(
            [&] {
                const std::string all = standIn.output();
                // Only text up to the last line feed counts, so a call that is half read is left
                // for a later poll.
                const std::size_t end = all.rfind('\n');
                // A last line feed before m_seen means that no whole new line has come; without
                // this check the length passed to substr would wrap around.
                fresh = end == std::string::npos || end < m_seen ? std::string() : all.substr(m_seen, end + 1 - m_seen);
                // More lines than asked for satisfy the wait too and are all returned, so an
                // unexpected extra call breaks the comparison in expectCalls instead of being
                // dropped.
                return static_cast<std::size_t>(std::count(fresh.begin(), fresh.end(), '\n')) >= count;
            },
            std::chrono::seconds(20));
        // Moves past just the lines handed out; a call that arrives later appears in the next
        // look.
        m_seen += fresh.size();
        return lines(fresh);
    }
    // Compares the whole list in order, so a missing, additional or swapped call fails the test.
    // The length of the expected list is also the number of lines to wait for.
    void expectCalls(qeltest::ChildProcess& standIn, const std::vector<std::string>& expected)
    {
        EXPECT_EQ(newCalls(standIn, expected.size()), expected);
    }

    std::unique_ptr<qeltest::ChildProcess> startFirewalld(const std::vector<std::string>& options)
    {
        std::vector<std::string> argv{qeltest::binPath("firewalld_standin")};
        argv.insert(argv.end(), options.begin(), options.end());
        auto standIn = std::make_unique<qeltest::ChildProcess>(argv);
        EXPECT_TRUE(standIn->waitForOutput("ready\n", std::chrono::seconds(30))) << standIn->output();
        // Skips the start-up output; the first look then begins with the first call of a run.
        m_seen = standIn->output().size();
        return standIn;
    }

    std::size_t m_seen = 0;
};

TEST_F(BackendsTest, NftablesTableFollowsTheStoreAndLeavesOtherTablesAlone)
{
    // The table is loaded before the first run, and its listing is kept as the text to compare
    // with after each step.
    ASSERT_EQ(nft({"-f", "-"}, kOtherTable), "");
    const std::string other = nft({"list", "table", "inet", "keep"});
    // nft() gives empty text both for a failed run and for a success without output, so it is this
    // check that shows the table was loaded.
    ASSERT_NE(other, "");
    std::filesystem::create_directories(m_configFolder + "/FtpHostTool");
    qeltest::writeFile(m_configFolder + "/FtpHostTool/FtpServerConfig.ini", "Auto=false\nIP=127.0.0.1\nPort=2221\n");

    struct Step {
        std::string command;
        std::vector<std::string> rules; // the accept lines of the table; empty: no table
    };
    // The steps build on each other: each runs on the store and the table that the previous one
    // left. The FTP port 2221 comes from the settings file above; when that rule goes, 1355 of the
    // CSV tool stays, and nft lists a single port without braces.
    const std::vector<Step> steps = {
        {"/opt/other/tool&Other", {}},
        {kFtp + "&FtpRule", {"tcp dport 2221 accept"}},
        {kFtp + "&FtpRule", {"tcp dport 2221 accept"}},
        {kCsv + "&CsvRule", {"tcp dport { 1355, 2221 } accept"}},
        {kMain + "&Main", {"tcp dport { 1355, 2221 } accept", "udp dport { 5166, 55166 } accept"}},
        {kFtp + "&FtpRule&remove", {"tcp dport 1355 accept", "udp dport { 5166, 55166 } accept"}},
        {kCsv + "&CsvRule&remove", {"udp dport { 5166, 55166 } accept"}},
        {kMain + "&Main&remove", {}},
        {"/opt/other/tool&Other&remove", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        const Run result = run({step.command});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_FALSE(result.has("Can't enable the application in the firewall.Please check if firewall is enabled."));
        const std::string table = nft({"list", "table", "inet", "firewallruleapp"});
        std::vector<std::string> accepts;
        for (const std::string& line : lines(table)) {
            // The chain's header line also contains accept, as its policy, and is no rule.
            if (line.find("accept") != std::string::npos && line.find("policy") == std::string::npos)
                accepts.push_back(line.substr(line.find_first_not_of('\t')));
        }
        EXPECT_EQ(accepts, step.rules) << table;
        // Listing a table that does not exist makes nft fail, which reads as empty here. Without
        // open ports the table itself has to be gone, not merely empty.
        EXPECT_EQ(table.empty(), step.rules.empty());
        EXPECT_EQ(nft({"list", "table", "inet", "keep"}), other);
    }
    // The second addition of the same program found its rule and added nothing.
    EXPECT_TRUE(storeContent().rules.empty());
    EXPECT_TRUE(storeContent().applied.empty());
    // The listing of the whole ruleset also shows that no table under another name was left
    // behind.
    EXPECT_EQ(nft({"list", "ruleset"}), other);
}

TEST_F(BackendsTest, AHostileFtpSettingsFileOpensNoOtherPort)
{
    // The file is the invoking user's; the program reads it as root.
    const std::filesystem::path file = m_configFolder + "/FtpHostTool/FtpServerConfig.ini";
    std::filesystem::create_directories(file.parent_path());
    struct Case {
        const char* label;
        // Returns void because the ASSERT in the FIFO case needs that; a failure there leaves only
        // the lambda, not the test.
        std::function<void()> make;
        int port;
    };
    // The filler alone has the length of the bound, so the file exceeds it and its port line lies
    // behind the bound. The expected port is therefore 2121, the one used when the file gives no
    // acceptable port, and not 2221.
    const std::string big = "Auto=false\n" + std::string(fwrule::kMaxFtpSettingsBytes, '#') + "\nPort=2221\n";
    const Case cases[] = {
        {"plain", [&] { qeltest::writeFile(file, "IP=127.0.0.1\nPort=2221\n"); }, 2221},
        {"a well-known port", [&] { qeltest::writeFile(file, "Port=22\n"); }, 2121},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }, 2121},
        {"a link to an endless device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, 2121},
        {"a file beyond the bound", [&] { qeltest::writeFile(file, big); }, 2121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs a free name: mkfifo and create_symlink fail on an existing one, and
        // writing through the leftover link would reach the device. remove takes the link itself,
        // not its target, and accepts that the first case has no file yet.
        std::filesystem::remove(file);
        c.make();
        const Run added = run({kFtp + "&FtpRule"});
        // Opening a FIFO for reading can block while nobody writes, and the device never reaches
        // an end, so coming back at all is part of what is tested.
        EXPECT_EQ(added.exitCode, 0) << "the run ended";
        EXPECT_TRUE(added.has("[INFO] - Application is addedin to the firewall."));
        const std::string table = nft({"list", "table", "inet", "firewallruleapp"});
        EXPECT_NE(table.find("tcp dport " + std::to_string(c.port) + " accept"), std::string::npos) << table;
        // The rule must go before the next case: an addition that finds an enabled rule of the
        // path adds nothing, and the next port would not be opened.
        EXPECT_EQ(run({kFtp + "&FtpRule&remove"}).exitCode, 0);
        EXPECT_EQ(nft({"list", "ruleset"}), "");
    }
}

TEST_F(BackendsTest, ToolsComeFromTheSystemNeverFromTheCallersPath)
{
    const std::string called = (*m_dir / "called").string();
    // Both scripts on the caller's PATH note their arguments in one file, so the file comes into
    // being only if one of them runs. The ufw script also claims to be active, which would draw
    // the program away from nftables if it were asked.
    addToPath("nft", "#!/bin/sh\necho \"$*\" >> '" + called + "'\nexit 1\n");
    addToPath("ufw", "#!/bin/sh\necho \"$*\" >> '" + called + "'\necho 'Status: active'\n");
    const Run result = run({kCsv + "&CsvRule"});
    EXPECT_TRUE(result.has("[INFO] - Application is addedin to the firewall."));
    EXPECT_NE(nft({"list", "table", "inet", "firewallruleapp"}).find("tcp dport 1355 accept"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(called)) << qeltest::readFile(called);
}

TEST_F(BackendsTest, FirewalldOpensRuntimeAndPermanentAndTakesBackOnlyItsOwn)
{
    startPrivateBus();
    // Someone else opened 1355 at runtime before: it is no port of this program's.
    auto firewalld = startFirewalld({"--open", "runtime:1355/tcp"});

    EXPECT_EQ(run({kCsv + "&CsvRule"}).exitCode, 0);
    // Runtime and permanent settings are asked separately. 1355 is already open at runtime, so no
    // addPort follows there, while the permanent zone lacks it and gets it.
    expectCalls(*firewalld, {"getDefaultZone", "runtime queryPort public 1355 tcp", "getZoneByName public",
                             "permanent queryPort public 1355 tcp", "permanent addPort public 1355 tcp"});
    EXPECT_EQ(run({kFtp + "&FtpRule"}).exitCode, 0);
    // 2121 is open in neither place, so both queries are followed by an addition. No settings file
    // exists in this test, hence 2121 and not 2221.
    expectCalls(*firewalld,
                {"getDefaultZone", "runtime queryPort public 2121 tcp", "runtime addPort public 2121 tcp",
                 "getZoneByName public", "permanent queryPort public 2121 tcp", "permanent addPort public 2121 tcp"});

    EXPECT_EQ(run({kCsv + "&CsvRule&remove"}).exitCode, 0);
    // The removal touches only the permanent entry; the runtime port opened by someone else stays.
    expectCalls(*firewalld, {"getZoneByName public", "permanent removePort public 1355 tcp"});
    EXPECT_EQ(run({kFtp + "&FtpRule&remove"}).exitCode, 0);
    expectCalls(*firewalld,
                {"runtime removePort public 2121 tcp", "getZoneByName public", "permanent removePort public 2121 tcp"});
    EXPECT_TRUE(storeContent().applied.empty());
    // nftables was never touched while firewalld ran.
    EXPECT_EQ(nft({"list", "ruleset"}), "");
}

TEST_F(BackendsTest, AFailingUdpAdditionKeepsTheTcpRule)
{
    startPrivateBus();
    auto firewalld = startFirewalld({"--fail-protocol", "udp"});

    const Run result = run({kMain + "&Main"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.has("Can't enable the application in the firewall.Please check if firewall is enabled."));
    const fwrule::StoreContent content = storeContent();
    // The nftables test shows that this program brings only UDP ports. Its TCP rule therefore
    // needs no call that could fail, and it is kept although the UDP one is given up.
    ASSERT_EQ(content.rules.size(), 1u);
    EXPECT_EQ(content.rules[0].protocol, kProtocolTcp);
    // 5166 failed at runtime; nothing of the UDP rule stays held.
    EXPECT_TRUE(content.applied.empty());
    // Looks for the one line anywhere in the output instead of comparing the whole sequence, and
    // leaves m_seen as it is.
    EXPECT_TRUE(firewalld->waitForOutput("runtime addPort public 5166 udp\n", std::chrono::seconds(20)))
        << firewalld->output();
}

TEST_F(BackendsTest, UfwWhenActiveAndNeverItsUsersRules)
{
    const std::string log = (*m_dir / "ufw.log").string();
    const std::string existing = (*m_dir / "ufw.existing").string();
    // The script matches whole lines of this file, so 1355/tcp counts as a rule that ufw had
    // before.
    qeltest::writeFile(existing, "1355/tcp\n");
    // The script sets its own PATH because the caller's holds no grep. It logs each call before
    // answering; allow answers differently for a port that existed, and that answer is how the
    // program can tell which ports are its own.
    addTool("ufw", "#!/bin/sh\nPATH=/usr/bin:/bin\necho \"$*\" >> '" + log +
                       "'\n"
                       "case \"$1\" in\n"
                       "status) echo 'Status: active'; exit 0 ;;\n"
                       "allow) if grep -qx \"$2\" '" +
                       existing +
                       "'; then echo 'Skipping adding existing rule'; else echo 'Rule added'; echo 'Rule added (v6)'; "
                       "fi; exit 0 ;;\n"
                       "--force) echo 'Rule deleted'; exit 0 ;;\n"
                       "esac\nexit 1\n");

    for (const std::string& command :
         {kCsv + "&CsvRule", kFtp + "&FtpRule", kCsv + "&CsvRule&remove", kFtp + "&FtpRule&remove"})
        EXPECT_EQ(run({command}).exitCode, 0) << command;
    // Two additions and two removals leave five lines: 1355 was skipped as existing, so its
    // removal calls nothing, while 2121 was added and is deleted. Neither removal asks for the
    // status.
    EXPECT_EQ(lines(qeltest::readFile(log)),
              (std::vector<std::string>{"status", "allow 1355/tcp", "status", "allow 2121/tcp",
                                        "--force delete allow 2121/tcp"}));
    EXPECT_EQ(nft({"list", "ruleset"}), "");
}

// Checks the generated text alone, so it needs neither the fixture nor a network namespace.
TEST(FirewallRuleScript, OnlyNumbersAndFixedWordsReachNft)
{
    // Deleting a missing table is an error in nft, so the script first adds it; the pair works
    // whether or not the table exists. Without ports nothing follows, and the table is gone.
    EXPECT_EQ(fwrule::nftablesScript({}), "add table inet firewallruleapp\ndelete table inet firewallruleapp\n");
    // Ports are grouped by protocol and sorted: 2121 and 1355 go in, 1355 and 2121 come out. A
    // single port keeps its braces in the script.
    EXPECT_EQ(fwrule::nftablesScript({{2121, kProtocolTcp}, {5166, kProtocolUdp}, {1355, kProtocolTcp}}),
              "add table inet firewallruleapp\ndelete table inet firewallruleapp\n"
              "table inet firewallruleapp {\n\tchain input {\n"
              "\t\ttype filter hook input priority filter; policy accept;\n"
              "\t\ttcp dport { 1355, 2121 } accept\n\t\tudp dport { 5166 } accept\n\t}\n}\n");
}
