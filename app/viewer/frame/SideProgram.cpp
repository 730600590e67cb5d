/*
 * Launches a detached program, passing the language number as decimal text.
 */
#include "frame/SideProgram.h"

#include <QProcess>

bool startSideProgram(const QString& program, int language)
{
    return QProcess::startDetached(program, {QString::number(language)});
}
