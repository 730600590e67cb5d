// The crash handler in a child program: a fatal signal on the GUI thread or a worker, an uncaught exception, an
// abort; each leaves a report and starts the notice, and the process dies of the signal. SIGTERM under a modal
// dialog ends the program normally.
#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The constructor starts the child program and blocks until it has ended, so a test can look at
// the status, output and reports straight away.
struct CrashRun {
    qeltest::TempDir folder{"frame_crash"};
    fs::path reports = folder / "ErrorLog";
    // Members are initialized in the order of declaration: the child's arguments use the reports
    // path, which in turn needs the folder, so child must stay below both.
    qeltest::ChildProcess child;
    // A raw wait status, to be read with the WIF macros. It stays 0 when the child hangs, which
    // reads as a normal exit with code 0; only the failure added in the constructor tells the two
    // apart.
    int status = 0;

    explicit CrashRun(const std::string& mode)
        : child({qeltest::binPath("../tests/frame_crash_child"), mode, reports.string(),
                 qeltest::sourcePath("tests/app/viewer/frame/record-notice.sh")})
    {
        // Generous: it only runs out when the program hangs.
        if (qeltest::waitUntil([&] { return !child.running(); }, 120s))
            status = child.stop();
        else
            ADD_FAILURE() << "the program did not end";
    }

    // A run without a report may leave no folder at all, and iterating a missing one would throw;
    // it counts as an empty list.
    std::vector<fs::path> reportFiles() const
    {
        std::vector<fs::path> files;
        if (fs::exists(reports))
            for (const auto& entry : fs::directory_iterator(reports))
                files.push_back(entry.path());
        return files;
    }
};

TEST(CrashHandler, FatalFailuresLeaveAReportAndDieOfTheSignal)
{
    // Both exception cases expect SIGABRT because an exception nobody catches ends in
    // std::terminate, which aborts the process.
    const struct {
        const char* mode;
        int signal;
        const char* signalText;
        const char* exceptionText; // empty: none expected
        bool worker;
    } cases[] = {
        {"gui-segv", SIGSEGV, "Signal: 11 (SIGSEGV)", "", false},
        {"worker-segv", SIGSEGV, "Signal: 11 (SIGSEGV)", "", true},
        {"worker-exception", SIGABRT, "Signal: 6 (SIGABRT)", "std::exception: reader thread failed", true},
        {"gui-exception", SIGABRT, "Signal: 6 (SIGABRT)", "std::exception: slot failed", false},
        {"abort", SIGABRT, "Signal: 6 (SIGABRT)", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CrashRun run(c.mode);
        ASSERT_TRUE(WIFSIGNALED(run.status)) << run.child.output();
        EXPECT_EQ(WTERMSIG(run.status), c.signal);

        const std::vector<fs::path> files = run.reportFiles();
        // An uncaught exception also raises SIGABRT, so one failure could be noticed twice; it
        // must still leave a single file.
        ASSERT_EQ(files.size(), 1u) << run.child.output();
        const std::string name = files.front().filename().string();
        // The numbers carry no leading zeros: a name ending in "-3 7-0-5-9-42.txt" matches, one
        // with "-03 07-" does not.
        EXPECT_TRUE(std::regex_match(
            name,
            std::regex(
                R"(Vyk Lx Viewer-2\.0\.0\.0_x64-([1-9]|1[0-2]) ([1-9]|[12][0-9]|3[01])-([0-9]|1[0-9]|2[0-3])-([0-9]|[1-5][0-9])-([0-9]|[1-5][0-9])-([0-9]|[1-9][0-9]{1,2})\.txt)")))
            << name;
        const std::string report = qeltest::readFile(files.front());
        EXPECT_NE(report.find(c.signalText), std::string::npos) << report.substr(0, 600);
        EXPECT_TRUE(std::regex_search(report, std::regex("Build id: [0-9a-f]{40}"))) << report.substr(0, 600);
        EXPECT_NE(report.find("Backtrace:\n"), std::string::npos);
        EXPECT_NE(report.find("frame_crash_child"), std::string::npos) << "the memory map names the program";
        if (*c.exceptionText)
            EXPECT_NE(report.find(std::string("Uncaught exception: ") + c.exceptionText), std::string::npos)
                << report.substr(0, 600);
        else
            EXPECT_EQ(report.find("Uncaught exception"), std::string::npos);
        std::smatch process, thread;
        ASSERT_TRUE(std::regex_search(report, process, std::regex("Process: ([0-9]+)")));
        ASSERT_TRUE(std::regex_search(report, thread, std::regex("Thread: ([0-9]+)")));
        // On Linux the main thread's id equals the process id, so the two numbers differ just when
        // a worker failed.
        EXPECT_EQ(process[1] != thread[1], c.worker);

        const fs::path notice = run.folder / "notice-args";
        // The notice is a program of its own and may still be running after the crashed child has
        // ended. The size is checked too, because the file can exist before anything is written to
        // it.
        ASSERT_TRUE(qeltest::waitUntil([&] { return fs::exists(notice) && fs::file_size(notice) > 0; }, 60s));
        // One argument to a line: the report's path, then the 2 that the child passed to
        // setLanguage().
        EXPECT_EQ(qeltest::readFile(notice), files.front().string() + "\n2\n");
    }
}

TEST(CrashHandler, TerminationUnderAModalDialogEndsTheProgramNormally)
{
    CrashRun run("sigterm-modal");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.child.output();
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    const std::string output = run.child.output();
    // The line break keeps this from matching "modal left". The next search starts at this
    // position, so the dialog must have been left after the signal was sent.
    const std::size_t modal = output.find("modal\n");
    ASSERT_NE(modal, std::string::npos) << output;
    EXPECT_NE(output.find("modal left\n", modal), std::string::npos) << output;
    EXPECT_NE(output.find("aboutToQuit"), std::string::npos) << output;
    EXPECT_NE(output.find("event loop left with 0"), std::string::npos) << output;
    EXPECT_TRUE(run.reportFiles().empty());
}

} // namespace
