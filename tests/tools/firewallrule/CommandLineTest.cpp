// The command line as the program reads it: split, traced, and what it does to the store.
#include "FirewallRuleFixture.h"

using fwrule::kProtocolTcp;
using fwrule::kProtocolUdp;

namespace {

const char* const kAdded[] = {"[INFO] - Application is disabled in the firewall.",
                              "[INFO] - Application is addedin to the firewall."};
const char* const kCannotEnable = "Can't enable the application in the firewall.Please check if firewall is enabled.";

struct CommandCase {
    const char* label;
    std::vector<std::string> arguments;
    std::vector<std::string> traces;                     // the first lines, in order
    std::vector<std::pair<std::string, int>> rulesAfter; // (application, protocol) in store order
};

std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace

class CommandLineTest : public FirewallRuleFixture {};

TEST_F(CommandLineTest, SplitsTracesAndActsOnlyOnTwoOrThreeParts)
{
    const std::string longPath = "/opt/" + repeat("x", 300);
    const std::vector<CommandCase> cases = {
        {"outer and doubled ampersands",
         {"&&a&&b&"},
         {"&&a&&b&", "num:2", "p[0]:a", "p[1]:b", "[INFO] - tcp rule recorded only: no ports known for this program.",
          "[INFO] - udp rule recorded only: no ports known for this program.", kAdded[0], kAdded[1]},
         {{"/opt/keep", kProtocolTcp}, {"/opt/keep", kProtocolUdp}, {"a", kProtocolTcp}, {"a", kProtocolUdp}}},
        {"remove with a capital R",
         {"/opt/keep&Keep&Remove"},
         {"/opt/keep&Keep&Remove", "num:3", "p[0]:/opt/keep", "p[1]:Keep", "p[2]:Remove"},
         {{"/opt/keep", kProtocolTcp}, {"/opt/keep", kProtocolUdp}}},
        {"remove",
         {"/opt/keep&Keep&remove"},
         {"/opt/keep&Keep&remove", "num:3", "p[0]:/opt/keep", "p[1]:Keep", "p[2]:remove", "Will remove from fw"},
         {}},
        {"four parts",
         {"a&b&c&d"},
         {"a&b&c&d", "num:4", "p[0]:a", "p[1]:b", "p[2]:c", "p[3]:d"},
         {{"/opt/keep", kProtocolTcp}, {"/opt/keep", kProtocolUdp}}},
        {"eleven parts: the table keeps ten",
         {"1&2&3&4&5&6&7&8&9&10&11"},
         {"1&2&3&4&5&6&7&8&9&10&11", "num:11", "p[0]:1", "p[1]:2", "p[2]:3", "p[3]:4", "p[4]:5", "p[5]:6", "p[6]:7",
          "p[7]:8", "p[8]:9", "p[9]:10"},
         {{"/opt/keep", kProtocolTcp}, {"/opt/keep", kProtocolUdp}}},
        {"arguments joined by blanks",
         {"/opt/my", "app&rule"},
         {"/opt/my app&rule", "num:2", "p[0]:/opt/my app", "p[1]:rule"},
         {{"/opt/keep", kProtocolTcp},
          {"/opt/keep", kProtocolUdp},
          {"/opt/my app", kProtocolTcp},
          {"/opt/my app", kProtocolUdp}}},
        {"empty command line", {}, {""}, {{"/opt/keep", kProtocolTcp}, {"/opt/keep", kProtocolUdp}}},
        {"path over 263 characters: the trace line is cut, the path refused",
         {longPath + "&n"},
         {longPath + "&n", "num:2", "p[0]:" + longPath.substr(0, 94), "p[1]:n",
          "[ERROR] - Path or name longer than 263 characters.", kCannotEnable},
         {{"/opt/keep", kProtocolTcp}, {"/opt/keep", kProtocolUdp}}},
        {"name of 263 two-byte characters fits",
         {"/opt/b&" + repeat("\xc3\xa9", 263)},
         {},
         {{"/opt/keep", kProtocolTcp},
          {"/opt/keep", kProtocolUdp},
          {"/opt/b", kProtocolTcp},
          {"/opt/b", kProtocolUdp}}},
        {"name of 264 characters does not",
         {"/opt/b&" + repeat("\xc3\xa9", 264)},
         {},
         {{"/opt/keep", kProtocolTcp}, {"/opt/keep", kProtocolUdp}}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.label);
        clearStore();
        fwrule::StoreContent seed;
        seed.rules = {makeRule("/opt/keep", "Keep", kProtocolTcp), makeRule("/opt/keep", "Keep", kProtocolUdp)};
        seedStore(seed);

        const Run result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 0);
        ASSERT_GE(result.traces.size(), c.traces.size());
        for (std::size_t i = 0; i < c.traces.size(); ++i)
            EXPECT_EQ(result.traces[i], c.traces[i]) << "line " << i;
        // The command line itself is written whole; every formatted line fits the trace buffer.
        for (std::size_t i = 1; i < result.traces.size(); ++i)
            EXPECT_LT(result.traces[i].size(), 100u) << result.traces[i];

        std::vector<std::pair<std::string, int>> rules;
        for (const fwrule::FirewallRule& rule : storeContent().rules)
            rules.emplace_back(rule.applicationName, rule.protocol);
        EXPECT_EQ(rules, c.rulesAfter);
    }
    // Nothing here is a program of the suite: no port was opened.
    EXPECT_EQ(nft({"list", "ruleset"}), "");
}

TEST_F(CommandLineTest, AdditionOutcomesFollowTheFirstRuleOfThePath)
{
    const std::string path = "/opt/suite/Csv Host Tool";
    struct OutcomeCase {
        const char* label;
        std::vector<fwrule::FirewallRule> seed;
        std::vector<std::string> outcome;
        std::size_t rulesAfter;
    };
    fwrule::FirewallRule noApplication = makeRule("", "Any", kProtocolTcp);
    const std::vector<OutcomeCase> cases = {
        {"enabled rule of the path",
         {makeRule(path, "CsvRule", kProtocolTcp)},
         {"[INFO] - Application is enabled in the firewall."},
         1},
        {"a disabled rule first wins over an enabled one later",
         {makeRule(path, "Old", kProtocolTcp, false), makeRule(path, "CsvRule", kProtocolTcp)},
         {kAdded[0], kAdded[1]},
         4},
        {"other letter case is another program",
         {makeRule("/opt/suite/csv host tool", "CsvRule", kProtocolTcp)},
         {kAdded[0], kAdded[1]},
         3},
        {"rules without an application are skipped",
         {noApplication, makeRule(path, "CsvRule", kProtocolUdp)},
         {"[INFO] - Application is enabled in the firewall."},
         2},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.label);
        clearStore();
        fwrule::StoreContent seed;
        seed.rules = c.seed;
        seedStore(seed);
        const Run result = run({path + "&CsvRule"});
        EXPECT_EQ(result.exitCode, 0);
        ASSERT_GE(result.traces.size(), c.outcome.size());
        const std::vector<std::string> tail(result.traces.end() - static_cast<long>(c.outcome.size()),
                                            result.traces.end());
        EXPECT_EQ(tail, c.outcome);
        EXPECT_EQ(storeContent().rules.size(), c.rulesAfter);
    }
}

TEST_F(CommandLineTest, WithoutTheRightToChangeTheFirewallNothingChanges)
{
    struct AccessCase {
        const char* label;
        std::vector<std::string> launcher;
    };
    const std::vector<AccessCase> cases = {
        {"user nobody", {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}},
        {"root without CAP_NET_ADMIN", {"/usr/bin/setpriv", "--bounding-set=-net_admin", "--inh-caps=-net_admin"}},
    };
    fwrule::StoreContent seed;
    seed.rules = {makeRule("/opt/suite/Csv Host Tool", "Old", kProtocolTcp, false)};
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.label);
        clearStore();
        seedStore(seed);
        const std::string before = storeBytes();

        Run result = run({"/opt/suite/Csv Host Tool&CsvRule"}, c.launcher);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.has("Access denied when enable the application in thefirewall."));
        EXPECT_TRUE(result.has(" Run application as administrator"));
        EXPECT_FALSE(result.has(kAdded[1]));

        result = run({"/opt/suite/Csv Host Tool&Old&remove"}, c.launcher);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(storeBytes(), before);
        EXPECT_EQ(nft({"list", "ruleset"}), "");
    }
}

TEST_F(CommandLineTest, RemovalTakesTheAuthorizedApplicationAndEveryRuleOfTheName)
{
    fwrule::StoreContent seed;
    seed.rules = {makeRule("/opt/a", "Pair", kProtocolTcp), makeRule("/opt/other", "Other", kProtocolTcp),
                  makeRule("/opt/a", "Pair", kProtocolUdp)};
    seed.authorizedApplications = {{"/opt/a", "Pair", true}, {"/opt/b", "B", true}};
    seedStore(seed);

    EXPECT_EQ(run({"/opt/a&Pair&remove"}).exitCode, 0);
    fwrule::StoreContent after = storeContent();
    ASSERT_EQ(after.rules.size(), 1u);
    EXPECT_EQ(after.rules[0].name, "Other");
    ASSERT_EQ(after.authorizedApplications.size(), 1u);
    EXPECT_EQ(after.authorizedApplications[0].processImageFileName, "/opt/b");

    // No authorized application of the path: the rules of the name still go.
    EXPECT_EQ(run({"/opt/other&Other&remove"}).exitCode, 0);
    after = storeContent();
    EXPECT_TRUE(after.rules.empty());
    EXPECT_EQ(after.authorizedApplications.size(), 1u);
}

TEST_F(CommandLineTest, ABrokenStoreIsNeverReplaced)
{
    // Numbers a field cannot hold are damage too: beyond 64 bits they once ended the program before it said a
    // word, and a port past 32 bits was read as a port it is not. So is a store nested deeper than the reader
    // follows (it once ended the program on every run), and anything the program never writes: text after the
    // store, a key given twice, comments, trailing commas, numbers outside the JSON grammar.
    const auto nested = [](const std::string& key, int depth) {
        return "{\"" + key + "\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    const std::string stores[] = {
        "{\"rules\": [ {\"name\": 5} ]",
        "{\"rules\":[{\"protocol\":9223372036854775808}]}",
        "{\"rules\":[{\"action\":1e19}]}",
        "{\"rules\":[{\"profiles\":-1}]}",
        "{\"rules\":[{\"action\":2147483648}]}",
        "{\"applied\":[{\"backend\":\"nft\",\"port\":4294967376,\"protocol\":6,\"ours\":true}]}",
        nested("rules", 1001),
        nested("unknown", 1001),
        nested("unknown", 100),
        "{\"rules\":[]}\n{\"rules\":[]}\n",
        "{\"rules\":[]}garbage",
        "{\"rules\":[],\"rules\":[{\"name\":\"CsvRule\"}]}",
        "{\"rules\":[{\"name\":\"A\",\"name\":\"B\"}]}",
        "// edited by hand\n{\"rules\":[]}",
        "{\"rules\":[],}",
        // What the reader's strict mode still let through: the input ended at a NUL, a byte-order mark stepped
        // over, comments before a key and after a value skipped, a raw control character inside a string.
        std::string("{\"rules\":[]}\0garbage", 20),
        std::string("{\"rules\":[]}\n\0", 14),
        "\xEF\xBB\xBF{\"rules\":[]}",
        "{/* by hand */\"rules\":[]}",
        "{// by hand\n\"rules\":[]}",
        "{\"rules\":[] /* by hand */}",
        "{\"rules\":[]} // by hand\n",
        "{\"rules\":[{\"name\":\"Csv\tRule\",\"description\":\"\",\"applicationName\":\"a\",\"action\":1,"
        "\"enabled\":true,\"protocol\":6,\"profiles\":1}]}",
        // What jsoncpp reads although no JSON text has it: numbers with a sign of their own, without digits, with
        // leading zeros, with a point or an exponent without digits; a trailing comma after a member without a name;
        // and forms of the grammar the writer never uses where it writes a field: an integer as a real, a null.
        "{\"rules\":[{\"profiles\":+7}]}",
        "{\"rules\":[{\"action\":-}]}",
        "{\"rules\":[{\"profiles\":01}]}",
        "{\"applied\":[{\"backend\":\"nft\",\"port\":080.,\"protocol\":6,\"ours\":true}]}",
        "{\"rules\":[{\"protocol\":1.e1}]}",
        "{\"rules\":[{\"name\":\"A\"}],\"\":0,}",
        "{\"rules\":[{\"name\":\"A\",\"action\":-,\"protocol\":+6,\"profiles\":01}],\"applied\":[{\"backend\":\"nft\","
        "\"port\":080.,\"protocol\":1.7e1,\"ours\":true}]}\n",
        "{\"rules\":[{\"protocol\":1.7e1}]}",
        "{\"applied\":[{\"backend\":\"nft\",\"port\":80.0,\"protocol\":6,\"ours\":true}]}",
        "{\"rules\":[{\"name\":null}]}",
        "{\"rules\":null}",
        "{\"rules\":[{\"name\":\"\\udc00\"}]}",
    };
    std::filesystem::create_directories(m_storeFolder);
    for (const std::string& store : stores) {
        qeltest::writeFile(std::filesystem::path(m_storeFolder) / "rules.json", store);
        const Run result = run({"/opt/suite/Csv Host Tool&CsvRule"});
        EXPECT_EQ(result.exitCode, 0) << store;
        EXPECT_TRUE(result.has(kCannotEnable)) << store;
        EXPECT_EQ(storeBytes(), store) << store;
    }
}
