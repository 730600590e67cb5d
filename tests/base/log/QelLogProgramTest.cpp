// Runs the probe program from a folder of its own: LogConfig.ini is read from (and written to) the program's
// folder, while a relative log path is taken from the current directory.
#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a temporary folder with two subfolders: the probe is copied into one and started
// from the other. Because they differ, the place where a file turns up shows which folder the
// logger resolved its path against. A test usually writes a config, runs the probe to its end,
// then reads the log file back.
class QelLogProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(programDir);
        fs::create_directories(workDir);
        // copy_file does not create missing parent folders, so programDir has to exist by now.
        fs::copy_file(qeltest::binPath("../tests/qellog_probe"), probe);
    }

    // Runs the probe to its end with the working directory `workDir`; its exit carries the sanitizers' verdict.
    std::string run(std::vector<std::string> args)
    {
        // The child inherits the current directory, so the switch has to come before the child is
        // started.
        qeltest::ScopedCwd cwd(workDir);
        args.insert(args.begin(), probe.string());
        qeltest::ChildProcess child(args);
        // "done" is the probe's last line in each mode. Waiting next for the process to end makes
        // the status below that of its own exit.
        EXPECT_TRUE(child.waitForOutput("done", std::chrono::seconds(30)));
        EXPECT_TRUE(qeltest::waitUntil([&] { return !child.running(); }, std::chrono::seconds(30)));
        const int status = child.stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << child.output();
        return child.output();
    }

    // The values are all written as JSON strings, numbers included, and are not escaped, so a path
    // must hold no quote or backslash. `extra` is the console setting, with empty standing for
    // "0". The default size is 512 MiB (512 * 1024 * 1024), which keeps rotation out of tests that
    // do not ask for it.
    void writeConfig(const std::string& level, const std::string& extra = "", const std::string& path = "./Qel.log",
                     const std::string& size = "536870912", const std::string& files = "4")
    {
        qeltest::writeFile(programDir / "LogConfig.ini",
                           "{\"FilePath\":\"" + path + "\",\"MaxFileByteSize\":\"" + size + "\",\"MaxFilesNum\":\"" +
                               files + "\",\"EnableOutputToConsole\":\"" + (extra.empty() ? "0" : extra) +
                               "\",\"Level\":\"" + level + "\"}");
    }

    // The order of these members matters: the three paths below are built from the ones declared
    // before them.
    qeltest::TempDir dir{"qellog"};
    fs::path programDir = dir / "program";
    fs::path workDir = dir / "work";
    fs::path probe = programDir / "qellog_probe";
};

TEST_F(QelLogProgramTest, MissingConfigIsWrittenBesideTheProgramAndLogGoesToCurrentDirectory)
{
    run({"lines"});
    const std::string config = qeltest::readFile(programDir / "LogConfig.ini");
    // Pins the exact layout of the written file: a leading tab, blanks around the colon and a CRLF
    // line end.
    EXPECT_NE(config.find("\t\"FilePath\" : \"./Qel.log\",\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find("\"Level\" : \"3\""), std::string::npos);
    ASSERT_TRUE(fs::exists(workDir / "Qel.log"));
    EXPECT_FALSE(fs::exists(programDir / "Qel.log"));

    // Level 3 (warn): warnings and above only; the printf form expands, the text form is taken as it stands.
    const std::string log = qeltest::readFile(workDir / "Qel.log");
    EXPECT_EQ(log.find("debug-line"), std::string::npos);
    EXPECT_EQ(log.find("info-line"), std::string::npos);
    // The probe calls warn("%d%%", 5), which expands to "5%".
    EXPECT_NE(log.find("5%"), std::string::npos);
    EXPECT_NE(log.find("text 100%s sure"), std::string::npos);
    EXPECT_NE(log.find("error-line"), std::string::npos);
    EXPECT_NE(log.find("critical-line"), std::string::npos);
}

TEST_F(QelLogProgramTest, UnparsableConfigIsKeptAndLogGoesBesideTheProgram)
{
    // Well-formed JSON, but with the other keys absent. The file is rejected as a whole, so even
    // the path it does give goes unused.
    const std::string onlyPath = "{\"FilePath\":\"./elsewhere.log\"}";
    qeltest::writeFile(programDir / "LogConfig.ini", onlyPath);
    run({"lines"});
    EXPECT_EQ(qeltest::readFile(programDir / "LogConfig.ini"), onlyPath);
    EXPECT_TRUE(fs::exists(programDir / "Qel.log"));
    EXPECT_FALSE(fs::exists(workDir / "elsewhere.log"));
    EXPECT_NE(qeltest::readFile(programDir / "Qel.log").find("error-line"), std::string::npos);
}

TEST_F(QelLogProgramTest, LevelConsoleAndPathAreTakenFromTheConfig)
{
    // Level 0 lets debug lines through, and the absolute path makes the log's place independent of
    // both folders.
    writeConfig("0", "2", (dir / "custom.log").string());
    const std::string out = run({"lines"});
    const std::string log = qeltest::readFile(dir / "custom.log");
    EXPECT_NE(log.find("debug-line 1"), std::string::npos);
    EXPECT_NE(log.find("info-line x"), std::string::npos);
    EXPECT_NE(out.find("debug-line 1"), std::string::npos) << "console output is on";
}

TEST_F(QelLogProgramTest, FilesRotateAtTheSizeLimit)
{
    writeConfig("3", "", "./Qel.log", "2000", "2");
    // 200 lines of 100 characters are at least 20000 bytes, ten times the limit, so the log
    // rotates repeatedly. With a file count of 2, the current log and two numbered ones remain,
    // and Qel.3.log must not appear.
    run({"bulk", "200"});
    EXPECT_TRUE(fs::exists(workDir / "Qel.log"));
    EXPECT_TRUE(fs::exists(workDir / "Qel.1.log"));
    EXPECT_TRUE(fs::exists(workDir / "Qel.2.log"));
    EXPECT_FALSE(fs::exists(workDir / "Qel.3.log"));
    EXPECT_LE(fs::file_size(workDir / "Qel.1.log"), 2000u);
}

TEST_F(QelLogProgramTest, LinesOfConcurrentThreadsNeverMix)
{
    writeConfig("3");
    run({"threads"});
    std::istringstream lines(qeltest::readFile(workDir / "Qel.log"));
    std::string line;
    int a = 0, b = 0;
    while (std::getline(lines, line)) {
        // Whatever the logger puts before the text is skipped; the comparison starts at the first
        // '<'.
        const auto open = line.find('<');
        ASSERT_NE(open, std::string::npos) << line;
        const std::string body = line.substr(open);
        if (body == "<" + std::string(200, 'a') + ">")
            ++a;
        else if (body == "<" + std::string(200, 'b') + ">")
            ++b;
        else
            FAIL() << "mixed line: " << line;
    }
    // The loop catches mixed or cut lines, while the counts catch lost or doubled ones.
    EXPECT_EQ(a, 500);
    EXPECT_EQ(b, 500);
}

TEST_F(QelLogProgramTest, LevelChangeIsPickedUpWhileRunning)
{
    writeConfig("3");
    qeltest::ScopedCwd cwd(workDir);
    // run() would wait for the probe to finish, but here the config has to change while it is
    // still logging.
    qeltest::ChildProcess child({probe.string(), "watch"});
    ASSERT_TRUE(child.waitForOutput("ready", std::chrono::seconds(10)));
    // Ticks at info are filtered at level 3; the log file exists, empty of them.
    ASSERT_TRUE(qeltest::waitUntil([&] { return fs::exists(workDir / "Qel.log"); }, std::chrono::seconds(5)));
    EXPECT_EQ(qeltest::readFile(workDir / "Qel.log").find("tick"), std::string::npos);

    writeConfig("2");
    EXPECT_TRUE(
        qeltest::waitUntil([&] { return qeltest::readFile(workDir / "Qel.log").find("tick") != std::string::npos; },
                           std::chrono::seconds(10)));

    // A file that no longer parses leaves the running settings alone.
    qeltest::writeFile(programDir / "LogConfig.ini", "{broken");
    // Emptying the log after the broken config is in place means that a tick found below was
    // written later than that config.
    qeltest::writeFile(workDir / "Qel.log", "");
    EXPECT_TRUE(
        qeltest::waitUntil([&] { return qeltest::readFile(workDir / "Qel.log").find("tick") != std::string::npos; },
                           std::chrono::seconds(10)));

    // Removing the file brings the defaults back, written anew.
    fs::remove(programDir / "LogConfig.ini");
    EXPECT_TRUE(qeltest::waitUntil([&] { return fs::exists(programDir / "LogConfig.ini"); }, std::chrono::seconds(10)));
    child.stop();
}

} // namespace
