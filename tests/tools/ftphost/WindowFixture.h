#pragma once

// A MainWindow of Ftp Host Tool in a world of its own: home, settings, data and runtime folders below a
// temporary folder, the current folder there too (the log), and a desktop tray.

#include "MainWindow.h"

#include "../common/ModalAnswer.h"
#include "../common/ToolWorld.h"
#include "FtpTestSupport.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <lxtool/ToolLog.h>
#include <lxtool/ToolWindowParts.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace ftptest {

class WindowFixture : public tooltest::ToolWindowFixture<MainWindow> {
protected:
    WindowFixture() : ToolWindowFixture("ftphost", "FtpHostTool.log") {}

    QString text(const char* name) { return w<QLineEdit>(name)->text(); }
    void setText(const char* name, const QString& value) { w<QLineEdit>(name)->setText(value); }

    std::filesystem::path config(const std::string& name) const { return world / "config" / "FtpHostTool" / name; }
    QString access(const std::string& relative = "images") const
    {
        return QString::fromStdString((world / "home" / relative).string());
    }

    // A start that is expected to succeed: password given, folder in the test's home.
    void startServer(const QString& folder = {})
    {
        setText("lineEdit_password", "Reader#2024");
        setText("lineEdit_accessPath", folder.isEmpty() ? access() : folder);
        click("pushButton");
        ASSERT_TRUE(window->isRunning());
    }
};

} // namespace ftptest
