#pragma once

#include <QString>

namespace multiupdate {

// The program: one instance per user; the first shows the main window and runs the event loop, a later start
// shows "Program has running!" in the requested language and ends with 0.
int runUpdateTool(int argc, char** argv);

// The language of a later start's notice: the argument "0", "1" or "2" (any other text: none, -1); without an
// argument the settings file's Language, or 1 when the file is missing (which is then made).
int secondInstanceLanguage(int argc, char** argv, const QString& settingsPath);

} // namespace multiupdate
