#pragma once

#include <QString>

// Starts a program of the suite as a process of its own, with the language number as its only argument. The path
// is handed over as one argument, never through a shell, so folders with blanks or shell characters need no
// quoting; the program keeps running when the main program ends. False when it cannot be started.
bool startSideProgram(const QString& program, int language);
