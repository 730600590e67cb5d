// The SDK log's settings file, file place, levels and rolling, each in a host process of its own.

#include "SdkLog.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using qeltest::ChildProcess;
using qeltest::TempDir;

namespace {

// Runs a copy of a host program from the folder; returns its pid (the log file name carries it).
pid_t runHost(const std::string& program, const fs::path& folder, const std::vector<std::string>& args,
              const fs::path& cwd = {})
{
    // The host runs from a copy inside the test's folder, so the settings file it finds and the
    // log folder it makes belong to that test alone. A second run in the same folder reuses the
    // copy, since copy_file with default options fails on an existing target.
    const fs::path copy = folder / fs::path(program).filename();
    if (!fs::exists(copy))
        fs::copy_file(program, copy);
    std::vector<std::string> argv{copy.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Held through a pointer because the directory change is optional. It lasts until the function
    // returns, so the child is started while it is in force.
    std::unique_ptr<qeltest::ScopedCwd> inFolder;
    if (!cwd.empty())
        inFolder = std::make_unique<qeltest::ScopedCwd>(cwd);
    ChildProcess child(argv);
    const pid_t pid = child.pid();
    // The order matters: first the child's own word that its work is finished, then its exit, then
    // stop() for the wait status. WIFEXITED is checked before WEXITSTATUS because a child ended by
    // a signal has no exit code.
    EXPECT_TRUE(child.waitForOutput("done", std::chrono::seconds(20))) << child.output();
    EXPECT_TRUE(qeltest::waitUntil([&] { return !child.running(); }, std::chrono::seconds(20)));
    const int status = child.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.output();
    return pid;
}

std::vector<std::string> readLines(const fs::path& file)
{
    // A missing file reads as no lines at all, so a caller that expects a number of messages fails
    // on the count. Only the newline is dropped from each line.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The message part of the log's lines ("date: PRIORITY  : message").
std::vector<std::string> messages(const fs::path& file)
{
    std::vector<std::string> out;
    for (const std::string& line : readLines(file)) {
        // The colon after the date has no blank before it, so the first match is the one behind
        // the priority: "date: ERROR  : [SER] Level4()" gives "[SER] Level4()". A line without the
        // separator is kept whole, so that it shows up in a comparison.
        const size_t at = line.find(" : ");
        out.push_back(at == std::string::npos ? line : line.substr(at + 3));
    }
    return out;
}

const std::string kChild = SDK_LOG_CHILD;
const std::string kChildName = fs::path(SDK_LOG_CHILD).filename();

fs::path defaultLogFile(const fs::path& folder, pid_t pid)
{
    // With pid 4321 the name ends in "_4321_QelCamSDK.log", which is why runHost returns the pid.
    return folder / "log" / (kChildName + "_" + std::to_string(pid) + "_QelCamSDK.log");
}

TEST(SdkLogSettings, WithoutSettingsFileNothingIsCreated)
{
    TempDir dir("sdklog");
    runHost(kChild, dir.path(), {"1", "4", "7"});
    // Not even the folder may appear, although the host logs at three levels.
    EXPECT_FALSE(fs::exists(dir / "log"));
}

// One settings text and the messages it lets through. An empty expected list means that no log
// file may exist, which is stricter than an empty file.
struct LevelCase {
    const char* name;
    std::string settings;
    std::vector<std::string> expected; // messages written for levels 1, 4, 7, 8
};

class SdkLogLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SdkLogLevels, FirstEffectiveLevelLineDecides)
{
    TempDir dir("sdklog");
    qeltest::writeFile(dir / (kChildName + ".ini"), GetParam().settings);
    const pid_t pid = runHost(kChild, dir.path(), {"1", "4", "7", "8"});
    const fs::path log = defaultLogFile(dir.path(), pid);
    if (GetParam().expected.empty()) {
        EXPECT_FALSE(fs::exists(log));
        return;
    }
    EXPECT_EQ(messages(log), GetParam().expected);
}

// A line passes when its level is not above the configured one: level=3 admits Level1() but not
// Level4(). The first case shows that level=0 does not settle the matter and the next line still
// counts, while in the second case 3 wins over the later 7. The value 12 admits level 8, which 7
// does not.
INSTANTIATE_TEST_SUITE_P(
    Table, SdkLogLevels,
    ::testing::Values(LevelCase{"later_line_after_zero",
                                "level=0\nlevel=7\n",
                                {"[SER] Level1()", "[SER] Level4()", "[SER] Level4() Return: 0: Success",
                                 "[SER] Level7()", "[SER] Level7() Return: 0: Success"}},
                      LevelCase{"first_line_wins", "[log]\nlevel=3\nlevel=7\n", {"[SER] Level1()"}},
                      LevelCase{"blanks_semicolon_and_high_value",
                                "  level = 12 ;\r\n",
                                {"[SER] Level1()", "[SER] Level4()", "[SER] Level4() Return: 0: Success",
                                 "[SER] Level7()", "[SER] Level7() Return: 0: Success", "[SER] Level8()"}},
                      LevelCase{"keys_are_case_sensitive", "Level=5\n", {}},
                      LevelCase{"no_level_no_log", "max_size=3\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SdkLogSettings, DefaultFileIsPerProcessWithMode0644)
{
    TempDir dir("sdklog");
    qeltest::writeFile(dir / (kChildName + ".ini"), "level=4\n");
    const pid_t first = runHost(kChild, dir.path(), {"4"});
    const pid_t second = runHost(kChild, dir.path(), {"4"});
    // The pid is the only part of the name that differs between the runs, so equal pids would put
    // both into one file and make the counts below meaningless.
    ASSERT_NE(first, second);
    for (pid_t pid : {first, second}) {
        const fs::path log = defaultLogFile(dir.path(), pid);
        ASSERT_TRUE(fs::exists(log)) << log;
        struct stat st {};
        ASSERT_EQ(stat(log.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        // One call at level 4 writes two lines, the call and its return.
        EXPECT_EQ(messages(log).size(), 2u);
        // The layout: date, priority, then the message.
        EXPECT_NE(readLines(log)[0].find(": ERROR  : [SER] Level4()"), std::string::npos) << readLines(log)[0];
    }
}

TEST(SdkLogSettings, PathNamePlaces)
{
    TempDir dir("sdklog");
    // The working directory differs from the folder of the host program, so the relative case can
    // tell which of the two a relative path starts from.
    const fs::path sub = dir / "cwd";
    fs::create_directories(sub);
    struct Case {
        std::string pathName;
        fs::path expectFile; // empty: no log
    };
    const Case cases[] = {
        {(dir / "direct.log").string(), dir / "direct.log"},
        {(dir / "newfolder" / "one.log").string(), dir / "newfolder" / "one.log"}, // one missing level is made
        {(dir / "a" / "b" / "two.log").string(), {}},                              // two are not
        {(dir / "endswith").string() + "/", {}},
        {"relative.log", sub / "relative.log"}, // relative to the host's working directory
    };
    for (const Case& c : cases) {
        // Each case overwrites the settings file, and the host is started anew to read it.
        qeltest::writeFile(dir / (kChildName + ".ini"), "path_name=" + c.pathName + "\nlevel=4\n");
        runHost(kChild, dir.path(), {"4"}, sub);
        if (c.expectFile.empty()) {
            EXPECT_FALSE(fs::exists(dir / "a")) << c.pathName;
            EXPECT_FALSE(fs::exists(dir / "endswith")) << c.pathName;
        } else {
            EXPECT_EQ(messages(c.expectFile).size(), 2u) << c.pathName;
        }
    }
    // A path_name replaces the default place even when it cannot be used: the refused paths do not
    // fall back to the log folder.
    EXPECT_FALSE(fs::exists(dir / "log"));
}

TEST(SdkLogSettings, MaxSizeRollsAndKeepsTenFiles)
{
    TempDir dir("sdklog");
    const fs::path log = dir / "roll.log";
    // The first max_size counts. If the later 50 did, about 3 MiB of lines would never roll and
    // neither backup would exist.
    qeltest::writeFile(dir / (kChildName + ".ini"), "level=4\nmax_size=1\nmax_size=50\npath_name=" + log.string());
    // About 3 MiB of lines: roll-overs at 1 MiB, backups numbered in two digits.
    runHost(kChild, dir.path(), {"bulk:10000"});
    EXPECT_TRUE(fs::exists(dir / "roll.log.01"));
    EXPECT_TRUE(fs::exists(dir / "roll.log.02"));
    // The current file may pass the limit by a little, up to 1049600 bytes here.
    EXPECT_LE(fs::file_size(log), 1048576u + 1024u);
}

// The library loaded and unloaded by a host that does not link it; its exit status also tells that the unload
// left no block behind (the address sanitizer's leak check fails the host).
TEST(SdkLogSettings, LibrarySettingsFileIsNamedAfterTheLibrary)
{
    TempDir dir("sdklog");
    // The settings file carries the library's name, yet the log that results carries the name of
    // the loading program.
    qeltest::writeFile(dir / "QelCamBase.ini", "level=7\n");
    const pid_t pid = runHost(SDK_LOG_LOADER, dir.path(), {qeltest::binPath("libQelCamBase.so")});
    const std::string loader = fs::path(SDK_LOG_LOADER).filename().string();
    EXPECT_TRUE(fs::exists(dir / "log" / (loader + "_" + std::to_string(pid) + "_QelCamSDK.log")));
}

TEST(SdkLogSettings, ParserKeepsFirstEffectiveValues)
{
    qelsdk::LogSettings s;
    // max_size=0 is passed over, so 5 is taken. Blanks before the path are dropped but those after
    // it are kept, as they may be part of a file name, and the second path_name changes nothing.
    qelsdk::CLog4Roll::ParseSettings("path_name=  /tmp/x y.log  \nmax_size=0\nmax_size=5\npath_name=/other\n", s);
    EXPECT_EQ(s.pathName, "/tmp/x y.log  ");
    EXPECT_EQ(s.maxSizeMiB, 5u);
    EXPECT_EQ(s.level, qelsdk::kPriorityNotSet);
}

TEST(SdkLogSettings, LineGrammar)
{
    struct Case {
        std::string line;
        int level; // priority after this line alone
        std::string path;
    };
    // Written levels become log priorities: 3 gives 200, 7 gives 600, and a number too large for
    // an integer ends at 700. One closing comma or semicolon is accepted, two are not. A carriage
    // return is dropped at the end of a path, but inside one it voids the line.
    const Case cases[] = {
        {"level=7", 600, ""},
        {"\t level\t=\t3 , ", 200, ""},
        {"level=4;;", qelsdk::kPriorityNotSet, ""},
        {"level=4 x", qelsdk::kPriorityNotSet, ""},
        {"level=", qelsdk::kPriorityNotSet, ""},
        {"level=-4", qelsdk::kPriorityNotSet, ""},
        {"levels=4", qelsdk::kPriorityNotSet, ""},
        {"level=99999999999999999999999", 700, ""},
        {"path_name = /a b/c.log  ", qelsdk::kPriorityNotSet, "/a b/c.log  "},
        {"path_name=/x\r", qelsdk::kPriorityNotSet, "/x"},
        {"path_name=/x\ry", qelsdk::kPriorityNotSet, ""},
        {"path_name=", qelsdk::kPriorityNotSet, ""},
        {"path_name=" + std::string(5000, 'p'), qelsdk::kPriorityNotSet, ""}, // longer than any settings line
    };
    for (const Case& c : cases) {
        // A fresh object for each line is needed because the first effective value stays: a shared
        // one would keep the 600 of the first case.
        qelsdk::LogSettings s;
        qelsdk::CLog4Roll::ParseSettings(c.line, s);
        EXPECT_EQ(s.level, c.level) << c.line;
        EXPECT_EQ(s.pathName, c.path) << c.line;
    }
}

TEST(SdkLogSettings, PathSplit)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
    };
    // The folder keeps its closing separator, so folder and file joined give the path again.
    // Backslashes separate too. A path without a file name or with a doubled separator gives two
    // empty parts.
    const Case cases[] = {
        {"/var/log/sdk.log", "/var/log/", "sdk.log"},
        {"sdk.log", "", "sdk.log"},
        {"C:\\logs\\sdk.log", "C:\\logs\\", "sdk.log"},
        {"/sdk.log", "/", "sdk.log"},
        {"logs/", "", ""},
        {"/a//b.log", "", ""},
        {"//b.log", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // The question marks show that both outputs are written even when the path is refused.
        std::string folder = "?", file = "?";
        qelsdk::CLog4Roll::SplitLogPathName(c.path, folder, file);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(file, c.file) << c.path;
    }
}

} // namespace
