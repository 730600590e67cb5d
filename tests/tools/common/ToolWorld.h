#pragma once

// A side tool's window in a world of its own: home, settings, data and runtime folders below a temporary folder,
// the current folder there too (the tool's log), a desktop tray. For the tool run as a process, the environment
// that puts it in such a world.

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <lxtool/ToolLog.h>
#include <lxtool/ToolWindowParts.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tooltest {

inline void setEnv(const char* name, const std::filesystem::path& value)
{
    qputenv(name, QByteArray::fromStdString(value.string()));
}

// The folders of a world below `world` (made when missing) as a process environment on the offscreen platform,
// with the second-start notice speaking on standard output (see lxtool::showSecondInstanceNotice).
inline QProcessEnvironment worldEnvironment(const std::filesystem::path& world)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [variable, folder] : folders) {
        std::filesystem::create_directories(world / folder);
        environment.insert(variable, QString::fromStdString((world / folder).string()));
    }
    std::filesystem::permissions(world / "runtime", std::filesystem::perms::owner_all);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QEL_TOOL_TEST_NOTICE", "1");
    return environment;
}

class ToolWorld : public ::testing::Test {
protected:
    ToolWorld(const std::string& name, const char* logFile) : world(name), m_logFile(logFile) {}

    void SetUp() override
    {
        const QProcessEnvironment environment = worldEnvironment(world.path());
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            qputenv(variable, environment.value(variable).toUtf8());
        cwd = std::make_unique<qeltest::ScopedCwd>(world.path());
        lxtool::setLogFileName(m_logFile); // opened again, in this test's folder
        lxtool::setTrayAvailableForTesting(1);
    }
    // A window of the test goes before this runs.
    void TearDown() override
    {
        lxtool::setTrayAvailableForTesting(-1);
        cwd.reset();
    }

    // Processes events until `condition` holds (false after the safety limit).
    static bool waitFor(const std::function<bool()>& condition, int limitMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > limitMs)
                return false;
            QTest::qWait(5);
        }
        return true;
    }

    // Runs `action`, then the event loop until the window asks the program to end (its exit handler sets
    // `exitCode`) or the safety limit passes (-1).
    int runUntilExit(const std::function<void()>& action, int limitMs = 30000)
    {
        exitCode = -1;
        action();
        waitFor([this] { return exitCode != -1; }, limitMs);
        return exitCode;
    }

    qeltest::TempDir world;
    std::unique_ptr<qeltest::ScopedCwd> cwd;
    int exitCode = -1;

private:
    const char* m_logFile;
};

// A tool's window in its world; the window's server binds a well-known port, so the test runs in a namespace.
template <class Window> class ToolWindowFixture : public ToolWorld {
protected:
    ToolWindowFixture(const std::string& name, const char* logFile) : ToolWorld(name, logFile) {}

    void SetUp() override
    {
        ASSERT_TRUE(qeltest::inPrivateNetns()) << "run through ctest: the window's server binds a well-known port";
        ToolWorld::SetUp();
    }
    void TearDown() override
    {
        window.reset();
        ToolWorld::TearDown();
    }

    Window& open()
    {
        window = std::make_unique<Window>();
        exitCode = -1;
        window->setExitHandler([this](int code) { exitCode = code; });
        return *window;
    }

    template <class T = QWidget> T* w(const char* name)
    {
        T* found = window->template findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(w<QAbstractButton>(name), Qt::LeftButton); }

    std::unique_ptr<Window> window;
};

} // namespace tooltest
