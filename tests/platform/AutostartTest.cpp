/*
 * Writes desktop entries through setAutostart and reads them back with a small parser of its own,
 * so quoting is judged by what a session would run and not by the text of the file. An Exec value
 * is escaped twice, so readEntry has to undo the string escapes before execArguments can split the
 * result. The fixture points XDG_CONFIG_HOME at a temporary folder, which is where the entries are
 * written and looked up.
 */
#include "qelplatform/Autostart.h"

#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

using namespace qelplatform;

namespace {

// A reader of desktop entries as a session does it: string unescaping first, then the Exec quoting rules.
std::map<std::string, std::string> readEntry(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        // An empty line has no '=', so line[0] is read only when the line has at least one
        // character.
        if (eq == std::string::npos || line[0] == '[')
            continue;
        std::string value;
        for (size_t i = eq + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                char e = line[++i];
                // Other escaped characters stand for themselves, so a doubled backslash becomes a
                // single one, which execArguments may read as an escape in turn.
                value += e == 's' ? ' ' : e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
            } else {
                value += line[i];
            }
        }
        keys[line.substr(0, eq)] = value;
    }
    return keys;
}

std::vector<std::string> execArguments(const std::string& exec)
{
    std::vector<std::string> args;
    std::string current;
    // any records that an argument has begun, even an empty one: a pair of quotes with nothing
    // between yields an empty argument, while a run of spaces yields none.
    bool quoted = false, any = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == '"') {
                // The closing quote does not end the argument, only a space or the end of the text
                // does: "a"b reads as ab.
                quoted = false;
            } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
                // Inside quotes a doubled percent sign means one, so 100%% reads as 100%.
                current += '%';
                ++i;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ' ') {
            if (any)
                args.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        args.push_back(current);
    return args;
}

class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", config.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    qeltest::TempDir config{"qel-config"};
};

TEST_F(AutostartTest, EntryStartsTheExactProgramInItsFolder)
{
    // Each path strains a different layer: spaces, both kinds of quotes, shell characters, percent
    // signs, backslashes and non-ASCII bytes. A single backslash in a path takes four in the file:
    // readEntry turns four into two and execArguments two into one.
    const std::string paths[] = {
        "/opt/suite/Ftp Host Tool",
        "/opt/with \"quotes\" and 'apostrophes'/tool",
        "/opt/$HOME/`date`/100%/tool",
        "/opt/back\\slash\\\\double/tool",
        "/opt/中文/工具",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // The name stays the same in each round, so every call after the first must replace the
        // entry written before it.
        ASSERT_TRUE(setAutostart("Ftp Host Tool", path, "/home/u/.config/Ftp Host Tool"));
        const std::string file = config.path().string() + "/autostart/Ftp Host Tool.desktop";
        EXPECT_EQ(autostartEntryPath("Ftp Host Tool"), file);
        auto keys = readEntry(qeltest::readFile(file));
        EXPECT_EQ(keys["Type"], "Application");
        EXPECT_EQ(keys["Name"], "Ftp Host Tool");
        EXPECT_EQ(keys["Path"], "/home/u/.config/Ftp Host Tool");
        // Comparing with a one-element vector also catches a path that was split at a space.
        EXPECT_EQ(execArguments(keys["Exec"]), std::vector<std::string>{path}) << keys["Exec"];
        EXPECT_TRUE(autostartExists("Ftp Host Tool"));
    }
    EXPECT_TRUE(removeAutostart("Ftp Host Tool"));
    EXPECT_FALSE(autostartExists("Ftp Host Tool"));
    EXPECT_TRUE(removeAutostart("Ftp Host Tool")) << "nothing to remove is no failure";
}

TEST_F(AutostartTest, NamesAndPathsAnEntryCannotHoldAreRefused)
{
    EXPECT_FALSE(setAutostart("", "/bin/true", "/"));
    EXPECT_FALSE(setAutostart("../escape", "/bin/true", "/"));
    // Written raw, the line break would begin a second Exec line and replace the program to start.
    EXPECT_FALSE(setAutostart("tool", "/opt/line\nExec=/bin/evil", "/"));
    EXPECT_FALSE(setAutostart("tool", "/bin/true", "/tmp\rPath=/"));
    EXPECT_FALSE(autostartExists("tool"));
}

TEST_F(AutostartTest, ConfigHomeFallsBackToHome)
{
    // The XDG rules accept only absolute paths here, so a relative value counts as unset.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    const char* home = getenv("HOME");
    EXPECT_EQ(userConfigHome(), std::string(home ? home : "") + "/.config");
}

} // namespace
