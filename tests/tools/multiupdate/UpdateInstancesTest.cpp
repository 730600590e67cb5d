// Lx MultiUpdate Tool as processes: one instance per user. A later start shows "Program has running!" in its
// language and ends with 0 while the first stays; a third start waits while the second's notice is open; after
// the first is killed, a new start is the first again. Each start has its own runtime and settings folders.
#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

class UpdateInstances : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::chmod(runtime.path().c_str(), 0700); // the lock folder must be the user's alone
        std::filesystem::create_directories(config.path() / "LxMultiUpdateTool");
    }
    void TearDown() override
    {
        for (auto& p : processes) {
            p->kill();
            p->waitForFinished(30000);
        }
    }

    std::filesystem::path settingsFile() const { return config / "LxMultiUpdateTool" / "LxMultiUpdateTool.ini"; }
    std::string markLock() const { return (runtime / "LxMultiUpdateToolWidgetMemory.").string() + uid() + ".lock"; }
    std::string guardLock() const { return (runtime / "LxMultiUpdateToolWidgetSema.").string() + uid() + ".lock"; }
    static std::string uid() { return std::to_string(::getuid()); }

    QProcess* start(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.path().string()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QEL_TOOL_TEST_NOTICE", "1");
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(QString::fromStdString(work.path().string()));
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QString::fromStdString(qeltest::binPath("Lx MultiUpdate Tool")), arguments);
        EXPECT_TRUE(process->waitForStarted(30000));
        processes.push_back(std::move(process));
        return processes.back().get();
    }

    // The text of the process's second-instance notice, once it shows ("" when it ended or never showed one).
    static QString notice(QProcess* process)
    {
        static const QRegularExpression line(QStringLiteral("notice: ([^\\n]*)\\n"));
        QByteArray seen;
        for (;;) {
            seen += process->readAll();
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(seen));
            if (m.hasMatch())
                return m.captured(1);
            if (process->state() == QProcess::NotRunning || !process->waitForReadyRead(30000))
                return QString();
        }
    }

    static void dismiss(QProcess* process)
    {
        process->write("\n");
        ASSERT_TRUE(process->waitForFinished(30000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }

    // Whether the process holds (or, `blocked`, waits for) a lock on the file, as the kernel lists it.
    static bool lockedBy(const std::string& file, qint64 pid, bool blocked)
    {
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0)
            return false;
        std::ifstream locks("/proc/locks");
        std::string line;
        while (std::getline(locks, line)) {
            std::istringstream in(line);
            std::string id, kind, arrow;
            in >> id >> kind;
            const bool isBlocked = kind == "->";
            if (isBlocked)
                in >> kind;
            std::string advisory, mode, device;
            qint64 holder = 0;
            in >> advisory >> mode >> holder >> device;
            const std::string inode = device.substr(device.rfind(':') + 1);
            if (kind == "FLOCK" && holder == pid && isBlocked == blocked && inode == std::to_string(st.st_ino))
                return true;
        }
        return false;
    }

    // Starts a first instance and waits until it holds the mark.
    QProcess* startFirst(const QStringList& arguments = {})
    {
        QProcess* first = start(arguments);
        EXPECT_TRUE(qeltest::waitUntil([&] { return lockedBy(markLock(), first->processId(), false); }, 30s))
            << first->readAll().toStdString();
        return first;
    }

    qeltest::TempDir runtime{"multiupdate_run"};
    qeltest::TempDir config{"multiupdate_cfg"};
    qeltest::TempDir work{"multiupdate_work"};
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(UpdateInstances, LaterStartShowsTheNoticeInItsLanguage)
{
    QProcess* first = startFirst({"1"});
    // The mark is taken before the window is built, and the window makes the file.
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            return std::filesystem::exists(settingsFile()) && qeltest::readFile(settingsFile()) == "DeviceDisplay=0";
        },
        30s))
        << "the first start made its settings file";
    struct Case {
        const char* file; // null: no settings file
        QStringList arguments;
        const char* text;
    };
    const Case cases[] = {
        {"Language=0\n", {"2"}, "程序已經在運行！"},     {"Language=1\n", {}, "程序已经在运行！"},
        {"DeviceDisplay=0", {}, "Program has running!"}, {nullptr, {}, "程序已经在运行！"},
        {"Language=1\n", {"7"}, "Program has running!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove(settingsFile());
        if (c.file)
            qeltest::writeFile(settingsFile(), c.file);
        QProcess* second = start(c.arguments);
        EXPECT_EQ(notice(second), QString::fromUtf8(c.text));
        dismiss(second);
        if (!c.file) {
            EXPECT_EQ(qeltest::readFile(settingsFile()), "DeviceDisplay=0");
        }
        EXPECT_EQ(first->state(), QProcess::Running) << "the first window stays";
    }
}

TEST_F(UpdateInstances, ThirdStartWaitsWhileTheSecondsNoticeIsOpen)
{
    startFirst();
    QProcess* second = start({"0"});
    ASSERT_EQ(notice(second), "Program has running!");
    QProcess* third = start({"0"});
    EXPECT_TRUE(qeltest::waitUntil([&] { return lockedBy(guardLock(), third->processId(), true); }, 30s))
        << "the third start waits for the guard the second holds";
    EXPECT_FALSE(third->readAll().contains("notice:"));
    dismiss(second);
    EXPECT_EQ(notice(third), "Program has running!");
    dismiss(third);
}

TEST_F(UpdateInstances, KilledFirstInstanceLeavesNothingBehind)
{
    QProcess* first = startFirst();
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(30000));
    QProcess* next = startFirst({"0"});
    EXPECT_TRUE(lockedBy(markLock(), next->processId(), false)) << "a new start is the first again";
    QProcess* later = start({"0"});
    EXPECT_EQ(notice(later), "Program has running!");
    dismiss(later);
}

} // namespace
