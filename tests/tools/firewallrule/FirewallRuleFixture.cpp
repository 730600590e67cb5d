#include "FirewallRuleFixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A sanitizer that cannot read its suppressions file ends the program before it runs (ThreadSanitizer with exit
// code 66), and the unprivileged launcher cannot reach a file in a clone in root's home (mode 700): the programs
// get copies in `folder`, which every user reaches.
void shareSanitizerSuppressions(const fs::path& folder)
{
    // The options the test was started with: each test's folder goes with it.
    static const std::map<std::string, std::string> started = [] {
        // Filled on the first call, before setenv below replaces the values; later tests thus
        // start from the original paths and not from a folder already deleted.
        std::map<std::string, std::string> values;
        // A variable that is not set gets no entry and so stays unset.
        for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(variable))
                values[variable] = value;
        return values;
    }();
    for (const auto& [variable, value] : started) {
        std::string options;
        std::istringstream entries(value);
        std::string entry;
        const std::string key = "suppressions=";
        // Options are separated by colons. With TSAN_OPTIONS, a=1:suppressions=/x/t.supp becomes
        // a=1:suppressions= followed by the path of TSAN_OPTIONS.supp in the folder; other entries
        // pass unchanged and in order.
        while (std::getline(entries, entry, ':')) {
            if (entry.rfind(key, 0) == 0) {
                const fs::path copy = folder / (variable + ".supp");
                std::error_code ec;
                fs::copy_file(entry.substr(key.size()), copy, fs::copy_options::overwrite_existing, ec);
                ::chmod(copy.c_str(), 0644);
                entry = key + copy.string();
            }
            options += (options.empty() ? "" : ":") + entry;
        }
        ::setenv(variable.c_str(), options.c_str(), 1);
    }
}

} // namespace

// Compares whole lines, so a leading blank or a missing full stop makes a difference.
bool FirewallRuleFixture::Run::has(const std::string& line) const
{
    for (const std::string& trace : traces) {
        if (trace == line)
            return true;
    }
    return false;
}

void FirewallRuleFixture::SetUp()
{
    // The skip leaves SetUp before m_dir is set. TearDown relies on that to keep its flush away
    // from a ruleset outside the private namespace.
    if (!qeltest::inPrivateNetns())
        GTEST_SKIP() << "needs the private network namespace of the test runner";
    m_dir = std::make_unique<qeltest::TempDir>("fwrule");
    // Reachable for the unprivileged user of the access test.
    ::chmod(m_dir->path().c_str(), 0755);
    m_storeFolder = (*m_dir / "store").string();
    m_binFolder = (*m_dir / "bin").string();
    m_toolFolder = (*m_dir / "tools").string();
    m_configFolder = (*m_dir / "config").string();
    m_programFolder = (*m_dir / "program").string();
    // The store and tool folders are not created here: a missing store is a valid start, and run()
    // mounts the tool folder only if it exists. The program folder must exist, as it is a mount
    // point.
    fs::create_directories(m_binFolder);
    fs::create_directories(m_programFolder);
    fs::create_directories(m_configFolder);
    ASSERT_FALSE(fwrule::findProgram("nft").empty()) << "nftables is not installed";
    ::setenv("PATH", m_binFolder.c_str(), 1);
    ::setenv("FIREWALLRULEAPP_STORE", m_storeFolder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", m_configFolder.c_str(), 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (*m_dir / "no-bus").string()).c_str(), 1);
    ::setenv("QEL_DEBUG_OUTPUT", "1", 1);
    ::unsetenv("SUDO_UID");
    ::unsetenv("PKEXEC_UID");
    // Comes after the folder was opened to other users, since the copies are read from there.
    shareSanitizerSuppressions(m_dir->path());
}

void FirewallRuleFixture::TearDown()
{
    m_bus.reset();
    // Without a folder the test was skipped and there is nothing of its own to flush. Otherwise
    // the flush keeps tables from reaching the next test in the same namespace.
    if (m_dir)
        nft({"flush", "ruleset"});
}

FirewallRuleFixture::Run FirewallRuleFixture::run(const std::vector<std::string>& arguments,
                                                  const std::vector<std::string>& launcher)
{
    // The program runs from a folder every user can reach: the build tree may lie where an unprivileged launcher
    // cannot enter (a clone in root's home, mode 700). Its libraries lie beside it and are found from its own folder.
    std::string mounts = "mount --bind '" + fs::path(qeltest::binPath("FirewallRuleApp")).parent_path().string() +
                         "' '" + m_programFolder + "'";
    // Present once addTool() was called. The mount hides whatever the system has in
    // /usr/local/sbin for the length of the run.
    if (fs::exists(m_toolFolder))
        mounts += " && mount --bind '" + m_toolFolder + "' /usr/local/sbin";
    // The mounts live in a namespace of this run and vanish with it; private propagation keeps
    // them from showing outside. The final sh fills $0, so "$@" begins with the launcher or the
    // program, and the && chain starts it only if the mounts succeeded.
    std::vector<std::string> argv = {
        "unshare", "--mount", "--propagation", "private", "sh", "-c", mounts + " && exec \"$@\"", "sh"};
    // The launcher comes after the mounts because it may give up the rights that mounting needs.
    argv.insert(argv.end(), launcher.begin(), launcher.end());
    argv.push_back((fs::path(m_programFolder) / "FirewallRuleApp").string());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const fwrule::ProgramResult result = fwrule::runProgram(argv);
    Run outcome;
    outcome.exitCode = result.exitCode;
    // A closing line feed adds no trace, but a blank line counts as one: an empty command line is
    // traced as a single empty string.
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line))
        outcome.traces.push_back(line);
    return outcome;
}

std::string FirewallRuleFixture::nft(const std::vector<std::string>& arguments, const std::string& input)
{
    std::vector<std::string> argv{"nft"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const fwrule::ProgramResult result = fwrule::runProgram(argv, input);
    // A listing of a table that does not exist ends here as empty text, which the tests read as no
    // table.
    return result.exitCode == 0 ? result.output : std::string();
}

fwrule::StoreContent FirewallRuleFixture::storeContent()
{
    // Reads through the program's own store class. A store it cannot read is reported as a
    // failure, but the test goes on with the content as it stands.
    fwrule::StoreContent content;
    EXPECT_EQ(fwrule::RuleStore(m_storeFolder).read(content), fwrule::FwStatus::Ok);
    return content;
}

void FirewallRuleFixture::seedStore(const fwrule::StoreContent& content)
{
    fs::create_directories(m_storeFolder);
    ::chmod(m_storeFolder.c_str(), 0755);
    // Written with the program's own serializer, so the seed has the form its reader accepts.
    qeltest::writeFile(fs::path(m_storeFolder) / "rules.json", fwrule::RuleStore::serialize(content));
}

// Gives the raw text without parsing it, so that a damaged store can be compared too; empty if
// there is no file.
std::string FirewallRuleFixture::storeBytes()
{
    const fs::path file = fs::path(m_storeFolder) / "rules.json";
    return fs::exists(file) ? qeltest::readFile(file) : std::string();
}

// Removes only the saved rules; ports already open in nftables stay open.
void FirewallRuleFixture::clearStore()
{
    fs::remove_all(m_storeFolder);
}

void FirewallRuleFixture::startPrivateBus()
{
    const std::string socket = (*m_dir / "system_bus").string();
    // Without forking, the daemon remains the child that m_bus holds and ends with it. The session
    // configuration lets an ordinary client take a service name, which the system one ties to a
    // policy.
    m_bus = std::make_unique<qeltest::ChildProcess>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1", "--address=unix:path=" + socket});
    // The daemon prints its address once it listens, so clients started after this can connect.
    ASSERT_TRUE(m_bus->waitForOutput("unix:path=", std::chrono::seconds(30))) << m_bus->output();
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
}

namespace {

void writeScript(const fs::path& file, const std::string& script)
{
    fs::create_directories(file.parent_path());
    qeltest::writeFile(file, script);
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

} // namespace

void FirewallRuleFixture::addTool(const std::string& name, const std::string& script)
{
    // The first call creates the tool folder, and its existence is what makes run() mount it.
    writeScript(fs::path(m_toolFolder) / name, script);
}

void FirewallRuleFixture::addToPath(const std::string& name, const std::string& script)
{
    writeScript(fs::path(m_binFolder) / name, script);
}

// The name also serves as description. Fields not set here, such as the action and the profiles,
// keep the defaults of the struct.
fwrule::FirewallRule makeRule(const std::string& path, const std::string& name, int protocol, bool enabled)
{
    fwrule::FirewallRule rule;
    rule.name = name;
    rule.description = name;
    rule.applicationName = path;
    rule.protocol = protocol;
    rule.enabled = enabled;
    return rule;
}
