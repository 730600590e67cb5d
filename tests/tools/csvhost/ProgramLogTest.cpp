// The program's own debug log (QelLog, set up by LogConfig.ini beside the program): the program is copied into a
// folder of its own with a configuration that keeps debug lines, started with its server running, and a reader
// pushes to it.
#include "../common/ToolWorld.h"
#include "FakeReader.h"
#include "PushTexts.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace csvtest;

namespace {

class ProgramLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        fs::create_directories(world / "program");
        fs::create_directories(world / "config" / "CsvHostTool");
        fs::copy_file(qeltest::binPath("Csv Host Tool"), world / "program" / "Csv Host Tool");
        qeltest::writeFile(world / "program" / "LogConfig.ini",
                           "{\"FilePath\":\"./Qel.log\",\"MaxFileByteSize\":\"536870912\",\"MaxFilesNum\":\"4\","
                           "\"EnableOutputToConsole\":\"0\",\"Level\":\"0\"}");
        qeltest::writeFile(world / "config" / "CsvHostTool" / "CsvConfig.ini", "Auto=true\nIP=127.0.0.1\n");
        process.setProcessEnvironment(tooltest::worldEnvironment(world.path()));
        process.setWorkingDirectory(QString::fromStdString(world.path().string()));
        process.start(QString::fromStdString((world / "program" / "Csv Host Tool").string()), {"en"});
        ASSERT_TRUE(process.waitForStarted(20000));
    }
    void TearDown() override
    {
        process.terminate();
        process.waitForFinished(20000);
    }

    std::string log() const
    {
        const fs::path file = world / "Qel.log";
        return fs::exists(file) ? qeltest::readFile(file) : std::string();
    }

    qeltest::TempDir world{"csvhostlog"};
    QProcess process;
};

// A result that began to arrive makes its file before it is whole, and each write says in the debug log how the
// file stands before it is opened.
TEST_F(ProgramLogTest, AResultThatBeganMakesItsFileAndTheWriteSaysSo)
{
    std::unique_ptr<FakeReader> reader;
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            reader = std::make_unique<FakeReader>();
            return reader->connected();
        },
        20s));
    const std::string row = csvData({"CodeString"}, {"x"});
    ASSERT_TRUE(reader->send(csvInfo("P", "p", "part") + row.substr(0, row.size() / 2)));
    const fs::path file = world / "home" / "CsvResults" / "p" / "part.csv";
    ASSERT_TRUE(qeltest::waitUntil([&] { return fs::exists(file); }, 20s));
    EXPECT_EQ(qeltest::readFile(file), "");
    for (const char* line : {"[MainWindow]:onSaveCsv file open status currentThreadId : ",
                             "[MainWindow]:onSaveCsv file open status : 0"}) {
        const bool said = qeltest::waitUntil([&] { return log().find(line) != std::string::npos; }, 20s);
        EXPECT_TRUE(said) << line << "\n" << log();
    }
    const std::size_t status = log().find("[MainWindow]:onSaveCsv file open status currentThreadId : ");
    ASSERT_NE(status, std::string::npos);
    EXPECT_NE(log().find(", CurrentProcessId : " + std::to_string(process.processId()), status), std::string::npos);
}

} // namespace
