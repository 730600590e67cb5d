#pragma once

#include "frame/CCrashHandler.h"
#include "frame/SetupMainObject.h"

#include <memory>

class LoginWidget;
class QApplication;

// Application attributes that must be set before the application object exists.
void prepareApplication();

// The main program's start-up once the application object exists: crash handler, application font, window icon,
// translation, then the first window. The objects live as long as this one.
class ProgramStart {
public:
    ProgramStart();
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    SetupMainObject& setup() { return m_setup; }

private:
    CCrashHandler m_crashHandler;
    SetupMainObject m_setup;
    std::unique_ptr<LoginWidget> m_login;
};

// The first window: the main window at once when no program password is set, else the login window (returned),
// which opens the main window on success and quits the application when closed.
std::unique_ptr<LoginWidget> openFirstWindow(SetupMainObject& setup);

// Start-up and event loop; returns the loop's exit code.
int runProgram(QApplication& app);
