// Ftp Host Tool: receives the images readers upload over FTP. One instance per user; a second start shows a
// notice in the chosen language and ends.
#include "MainWindow.h"

#include <lxtool/ToolLog.h>
#include <lxtool/ToolSettings.h>
#include <lxtool/ToolWindowParts.h>
#include <qelplatform/SingleInstance.h>

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window lives on in the tray; the program ends only by its own roads.
    QApplication::setQuitOnLastWindowClosed(false);
    lxtool::applyToolFont();
    lxtool::setLogFileName("FtpHostTool.log");

    qelplatform::SingleInstance instance("FtpServerWidgetSema", "FtpServerWidgetMemory");
    const QStringList arguments = QCoreApplication::arguments();
    if (lxtool::isSecondStart(instance, arguments, MainWindow::languageIniPath(),
                              {":/FtpServerWidget_en.qm", ":/FtpServerWidget_zh.qm", ":/FtpServerWidget_zh_S2T.qm"},
                              QIcon(":/Lx_Viewer.png"), QT_TRANSLATE_NOOP("QObject", "FtpServer")))
        return 0;

    int result;
    {
        MainWindow window;
        if (arguments.size() > 1)
            window.setLanguageByArgument(arguments[1]);
        result = app.exec();
    }
    return result;
}
