// The settings and the logger seen from outside, through a program that uses them.
#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Gives each test a temporary folder with its own copy of the probe program, so the settings and
// log files one test leaves cannot reach another.
class CoreProgram : public ::testing::Test {
protected:
    void SetUp() override { fs::copy_file(qeltest::binPath("../tests/lxcore_probe"), probe); }

    // Runs the probe once in the given mode with the temporary folder as working folder, and
    // returns what it printed. The checks are EXPECT because gtest's ASSERT macros return without
    // a value and do not compile in a function that returns a string.
    std::string run(const std::string& mode)
    {
        qeltest::ScopedCwd cwd(dir.path());
        qeltest::ChildProcess child({probe.string(), mode});
        EXPECT_TRUE(child.waitForOutput("done", std::chrono::seconds(60)));
        // The settings are written while the process ends: let it end by itself.
        EXPECT_TRUE(qeltest::waitUntil([&] { return !child.running(); }, std::chrono::seconds(60)));
        // By now the process has ended by itself, so the status is its own: 0 means a normal exit
        // with code 0.
        EXPECT_EQ(child.stop(), 0);
        return child.output();
    }

    std::string configFile() { return qeltest::readFile(dir / "Configuration.ini"); }

    qeltest::TempDir dir{"lxcore-program"};
    // Must stay declared after dir: members are initialised in declaration order, and this path is
    // built from dir.
    fs::path probe = dir / "lxcore_probe";
};

} // namespace

TEST_F(CoreProgram, SettingsAreWrittenWhenTheApplicationQuitsAndReadBackAsText)
{
    EXPECT_NE(run("config-set-app").find("written-at-quit 1"), std::string::npos);
    EXPECT_NE(configFile().find("[User]"), std::string::npos);
    // A second process in the same folder, so the value can only come from the file the first run
    // left.
    EXPECT_NE(run("config-get").find("value QString 1"), std::string::npos);
}

TEST_F(CoreProgram, SettingsAreWrittenAtProcessExitWithoutAnApplication)
{
    run("config-set-noapp");
    const std::string file = configFile();
    EXPECT_NE(file.find("ImageFormat=1"), std::string::npos) << file;
    EXPECT_NE(file.find("ImagePath=./"), std::string::npos) << file;
    EXPECT_NE(file.find("Language=0"), std::string::npos) << file;
}

TEST_F(CoreProgram, LoggerWritesEachLevelAsOneRecordThroughQelLog)
{
    qeltest::writeFile(dir / "LogConfig.ini", "{\"FilePath\":\"./Qel.log\",\"MaxFileByteSize\":\"1048576\","
                                              "\"MaxFilesNum\":\"2\",\"EnableOutputToConsole\":\"0\",\"Level\":\"0\"}");
    run("log");
    const std::string log = qeltest::readFile(dir / "Qel.log");
    // "%d" and "%s" must come out literally, which shows that message text is not used as a format
    // string, and the line break inside the error message must appear as a backslash and an n.
    for (const char* line :
         {"[debug] debug line 100%d", "[info] info line \xE4\xBD\xA0\xE5\xA5\xBD", "[warning] warning line %s",
          "[error] error line\\nforged record", "[critical] deadly line", "[info] [Main] source line"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("\nforged record"), std::string::npos);
}

TEST_F(CoreProgram, TheDeviceManagerNeedsNoApplicationObject)
{
    EXPECT_NE(run("manager").find("same manager 1, open devices 0"), std::string::npos);
}
