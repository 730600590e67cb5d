#pragma once

// A MainWindow of Csv Host Tool in a world of its own: home, settings, data and runtime folders below a temporary
// folder, the current folder there too (the log), a desktop tray, and a fixed date for dated file names.

#include "MainWindow.h"

#include "../common/ModalAnswer.h"
#include "FakeReader.h"
#include "PushTexts.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <lxtool/ToolLog.h>
#include <lxtool/ToolWindowParts.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace csvtest {

class CsvWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qeltest::inPrivateNetns()) << "run through ctest: the window's server binds port 1355";
        for (const char* folder : {"home", "config", "data", "runtime"})
            std::filesystem::create_directories(world / folder);
        setEnv("HOME", world / "home");
        setEnv("XDG_CONFIG_HOME", world / "config");
        setEnv("XDG_DATA_HOME", world / "data");
        setEnv("XDG_RUNTIME_DIR", world / "runtime");
        cwd = std::make_unique<qeltest::ScopedCwd>(world.path());
        lxtool::setLogFileName("csvHostTool.log"); // opened again, in this test's folder
        lxtool::setTrayAvailableForTesting(1);
    }
    void TearDown() override
    {
        window.reset();
        lxtool::setTrayAvailableForTesting(-1);
        cwd.reset();
    }

    static void setEnv(const char* name, const std::filesystem::path& value)
    {
        qputenv(name, QByteArray::fromStdString(value.string()));
    }

    MainWindow& open()
    {
        window = std::make_unique<MainWindow>();
        exitCode = -1;
        window->setExitHandler([this](int code) { exitCode = code; });
        window->setClock([] { return QDate(2026, 3, 5); });
        return *window;
    }

    template <class T = QWidget> T* w(const char* name)
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(w<QAbstractButton>(name), Qt::LeftButton); }
    void startServer()
    {
        click("pushButton");
        ASSERT_TRUE(window->isRunning());
    }

    QString logView() { return w<QTextBrowser>("textBrowser")->toPlainText(); }
    QAbstractItemModel* clientTable() { return w<QTreeView>("treeView")->model(); }
    QString cell(int row, int column) { return clientTable()->index(row, column).data().toString(); }

    std::filesystem::path home(const std::string& relative = {}) const { return world / "home" / relative; }
    std::filesystem::path config(const std::string& name) const { return world / "config" / "CsvHostTool" / name; }
    std::string fileText(const std::filesystem::path& file) const
    {
        return std::filesystem::exists(file) ? qeltest::readFile(file) : std::string();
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
    bool waitForFile(const std::filesystem::path& file, const std::string& text)
    {
        return waitFor([&] { return fileText(file) == text; });
    }
    bool waitForLog(const QString& text)
    {
        return waitFor([&] { return logView().contains(text); });
    }

    // Runs `action`, then the event loop until the window asks the program to end (its exit code) or the safety
    // limit passes (-1).
    int runUntilExit(const std::function<void()>& action)
    {
        exitCode = -1;
        action();
        waitFor([this] { return exitCode != -1; });
        return exitCode;
    }

    qeltest::TempDir world{"csvhost"};
    std::unique_ptr<qeltest::ScopedCwd> cwd;
    std::unique_ptr<MainWindow> window;
    int exitCode = -1;
};

} // namespace csvtest
