// The program's own debug log (QelLog, set up by LogConfig.ini beside the program) and its debug output (standard
// error with QEL_DEBUG_OUTPUT=1): the program is copied into a folder of its own with a configuration that keeps
// debug lines, started with its server running, and a reader pushes to it.
#include "../common/ToolWorld.h"
#include "FakeReader.h"
#include "PushTexts.h"

#include "lxtool/PeerTextRules.h"
#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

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
        QProcessEnvironment environment = tooltest::worldEnvironment(world.path());
        environment.insert("QEL_DEBUG_OUTPUT", "1");
        process.setProcessEnvironment(environment);
        process.setStandardErrorFile(QString::fromStdString((world / "stderr.txt").string()));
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

    std::string debugOutput() const
    {
        const fs::path file = world / "stderr.txt";
        return fs::exists(file) ? qeltest::readFile(file) : std::string();
    }
    std::unique_ptr<FakeReader> connectedReader()
    {
        std::unique_ptr<FakeReader> reader;
        qeltest::waitUntil(
            [&] {
                reader = std::make_unique<FakeReader>();
                return reader->connected();
            },
            20s);
        return reader;
    }

    qeltest::TempDir world{"csvhostlog"};
    QProcess process;
};

// A result that began to arrive makes its file before it is whole, and each write says in the debug log how the
// file stands before it is opened.
TEST_F(ProgramLogTest, AResultThatBeganMakesItsFileAndTheWriteSaysSo)
{
    const std::unique_ptr<FakeReader> reader = connectedReader();
    ASSERT_TRUE(reader->connected());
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

// The receive handler says on the debug output what came, what it registers and what it writes; what the reader
// sent goes into those lines cut, each of them one line: a reader's line break, line or paragraph separator or
// right-to-left override begins no line of its own and reorders none.
TEST_F(ProgramLogTest, TheReceiveHandlerSaysWhatCameInLinesOfItsOwn)
{
    const std::unique_ptr<FakeReader> reader = connectedReader();
    ASSERT_TRUE(reader->connected());
    const std::string forged = "[MainWindow]:OnClientRecv data: forged";
    const std::string serial = "E1\n" + forged + "\u2028" + forged + "\u2029" + forged + "\u202Eevil";
    ASSERT_TRUE(reader->send(csvInfo(serial, "p", "received") + csvData({"CodeString"}, {"x"})));
    const fs::path file = world / "home" / "CsvResults" / "p" / "received.csv";
    ASSERT_TRUE(qeltest::waitUntil([&] { return fs::exists(file) && fs::file_size(file) > 0; }, 20s));
    ASSERT_TRUE(qeltest::waitUntil(
        [&] { return debugOutput().find("[MainWindow]:OnClientRecv csvData ") != std::string::npos; }, 20s))
        << debugOutput();
    std::vector<std::string> lines;
    std::istringstream output(debugOutput());
    for (std::string line; std::getline(output, line);)
        lines.push_back(line);
    auto lineWith = [&](const std::string& start) {
        for (const std::string& line : lines) {
            if (line.rfind(start, 0) == 0)
                return line;
        }
        return std::string();
    };
    const std::string replacement = "\uFFFD";
    const struct {
        const char* start;
        std::string holds; // from what the reader sent, as shown
    } said[] = {
        {"[MainWindow]:OnClientRecv client connect info : ", " 1 1"}, // one client, from one address
        {"[MainWindow]:OnClientRecv data: ", "<csvInfo Version=\"1\">" + replacement + "<SN value="},
        {"[MainWindow]:OnClientRecv csvInfo ",
         "E1&#10;" + forged + replacement + forged + replacement + forged + replacement + "evil"},
        {"csvData", ""},
        {"[MainWindow]:OnClientRecv csvData ", "<csvInfo Version=\"1\">" + replacement},
    };
    for (const auto& line : said) {
        SCOPED_TRACE(line.start);
        const std::string found = lineWith(line.start);
        ASSERT_FALSE(found.empty()) << debugOutput();
        EXPECT_NE(found.find(line.holds), std::string::npos) << found;
        EXPECT_EQ(found.find("\u202E"), std::string::npos) << found;
        EXPECT_LE(QString::fromStdString(found).size(), 100 + lxtool::kPeerTextChars) << found;
    }
    EXPECT_EQ(lineWith("csvData"), "csvData");
    for (const std::string& line : lines) {
        EXPECT_NE(line.rfind(forged, 0), 0u) << "a line of the reader's own: " << line;
        EXPECT_NE(line.rfind("<", 0), 0u) << "a line of the reader's own: " << line;
    }
}

} // namespace
