// The program started twice: the second start shows its notice in the language of its argument, or of the language
// file when it has none, ends with 0 and leaves the first instance running.
#include "../common/ToolWorld.h"
#include "qelplatform/SingleInstance.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs real processes of the program against one temporary world. SetUp builds the environment
// that every start shares, so a later start meets the first one's configuration folder. The test
// leaves the first process running while secondStart runs each further one to its end, reading the
// notice from its standard output.
class SecondInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment = tooltest::worldEnvironment(world.path());
        fs::create_directories(world / "config" / "CsvHostTool");
    }

    std::unique_ptr<QProcess> start(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QString::fromStdString(world.path().string()));
        process->start(QString::fromStdString(qeltest::binPath("Csv Host Tool")), arguments);
        // ASSERT_TRUE needs a void function, so a failed start is only recorded here and the
        // process is still returned.
        EXPECT_TRUE(process->waitForStarted(20000));
        return process;
    }

    // The notice a second start shows, then dismissed; its exit code.
    std::pair<QString, int> secondStart(const QStringList& arguments)
    {
        auto process = start(arguments);
        QByteArray output;
        // Output may come in pieces, so reading goes on until a line feed; a timeout or the end of
        // the process also stops it.
        while (!output.contains('\n') && process->waitForReadyRead(20000))
            output += process->readAllStandardOutput();
        const int at = output.indexOf("notice: ");
        // 8 is the length of "notice: ". For "notice: Program has running!" at 0, the line feed is
        // at 28, so 20 characters are taken.
        const QString notice =
            at < 0 ? QString() : QString::fromUtf8(output.mid(at + 8, output.indexOf('\n', at) - at - 8));
        process->write("\n");
        EXPECT_TRUE(process->waitForFinished(20000));
        // A crash gives -1, which cannot match the expected 0.
        return {notice, process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1};
    }

    std::string languageFile() const
    {
        const fs::path file = world / "config" / "CsvHostTool" / "LxCsvHostTool.ini";
        return fs::exists(file) ? qeltest::readFile(file) : std::string();
    }

    qeltest::TempDir world{"csvhostproc"};
    QProcessEnvironment environment;
};

TEST_F(SecondInstanceTest, TheSecondStartSaysSoInItsLanguage)
{
    qeltest::writeFile(world / "config" / "CsvHostTool" / "LxCsvHostTool.ini", "DeviceDisplay=0");
    auto first = start({"2"});
    // The file was written with 0, so reading 2 shows that the first instance has stored its
    // argument before any second start.
    ASSERT_TRUE(qeltest::waitUntil([&] { return languageFile() == "DeviceDisplay=2"; }, 20s))
        << "the argument overrides the stored language and is stored";

    EXPECT_EQ(secondStart({}), std::make_pair(QString::fromUtf8("程序已經在運行！"), 0)) << "the language file's";
    EXPECT_EQ(secondStart({"1"}), std::make_pair(QString::fromUtf8("程序已经在运行！"), 0));
    EXPECT_EQ(secondStart({"en"}), std::make_pair(QString("Program has running!"), 0));
    EXPECT_EQ(first->state(), QProcess::Running) << "the first instance is untouched";
    // The starts with "1" and "en" must not have stored their languages.
    EXPECT_EQ(languageFile(), "DeviceDisplay=2");
    first->terminate();
    first->waitForFinished(20000);
}

} // namespace
