// VykLxViewer: the main program of the reader suite. It takes no command-line arguments.
#include "frame/ProgramEntry.h"

#include <QApplication>

int main(int argc, char** argv)
{
    prepareApplication();
    QApplication app(argc, argv);
    return runProgram(app);
}
