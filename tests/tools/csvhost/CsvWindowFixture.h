#pragma once

// A MainWindow of Csv Host Tool in a world of its own (see ToolWorld) with a fixed date for dated file names.

#include "MainWindow.h"

#include "../common/ModalAnswer.h"
#include "../common/ToolWorld.h"
#include "FakeReader.h"
#include "PushTexts.h"

#include "qeltest/ChildProcess.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QTextBrowser>
#include <QTreeView>

#include <atomic>
#include <chrono>

namespace csvtest {

class CsvWindowFixture : public tooltest::ToolWindowFixture<MainWindow> {
protected:
    CsvWindowFixture() : ToolWindowFixture("csvhost", "csvHostTool.log") {}

    MainWindow& open()
    {
        ToolWindowFixture::open();
        window->setClock([] { return QDate(2026, 3, 5); });
        return *window;
    }

    void startServer()
    {
        click("pushButton");
        ASSERT_TRUE(window->isRunning());
    }

    // The log view with the lines that came so far: those waiting for its next batch shown first.
    QString logView()
    {
        window->showWaitingLines();
        return w<QTextBrowser>("textBrowser")->toPlainText();
    }
    QAbstractItemModel* clientTable() { return w<QTreeView>("treeView")->model(); }
    QString cell(int row, int column) { return clientTable()->index(row, column).data().toString(); }

    std::filesystem::path home(const std::string& relative = {}) const { return world / "home" / relative; }
    // The tool's own folder: the root of the readers' folders while no other is set, and the fallback.
    std::filesystem::path ownFolder(const std::string& relative = {}) const
    {
        return relative.empty() ? home("CsvResults") : home("CsvResults") / relative;
    }
    // Waits, serving the window meanwhile, until the collector has closed the reader's connection.
    bool closedWhileServed(FakeReader& reader)
    {
        return waitFor([&] { return reader.closedByCollector(std::chrono::milliseconds(0)); });
    }
    std::filesystem::path config(const std::string& name) const { return world / "config" / "CsvHostTool" / name; }
    std::string fileText(const std::filesystem::path& file) const
    {
        return std::filesystem::exists(file) ? qeltest::readFile(file) : std::string();
    }
    bool waitForFile(const std::filesystem::path& file, const std::string& text)
    {
        return waitFor([&] { return fileText(file) == text; });
    }
    bool waitForLog(const QString& text)
    {
        return waitFor([&] { return logView().contains(text); });
    }

    // The clock of the window's time-outs, moved by the test alone: they pass without being waited for. Set before
    // the server starts.
    void useTestClock()
    {
        window->setTimeSource([this] { return clockOrigin + std::chrono::milliseconds(clockMs.load()); });
    }
    void advanceClock(std::chrono::milliseconds by) { clockMs += by.count(); }
    const std::chrono::steady_clock::time_point clockOrigin = std::chrono::steady_clock::now();
    std::atomic<long long> clockMs{0};
};

} // namespace csvtest
