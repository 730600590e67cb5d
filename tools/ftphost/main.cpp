// Ftp Host Tool: receives the images readers upload over FTP. One instance per user; a second
// start shows a notice in the chosen language and ends.
#include "MainWindow.h"

#include <lxtool/ToolWindowParts.h>
#include <qelplatform/DisplayPlatform.h>
#include <qelplatform/SingleInstance.h>

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    qelplatform::preferXcbUnderWayland();
    QApplication app(argc, argv);
    lxtool::prepareToolApplication("FtpHostTool.log");
    qelplatform::SingleInstance instance("FtpServerWidgetSema", "FtpServerWidgetMemory");
    const QStringList arguments = QCoreApplication::arguments();
    if (lxtool::isSecondStart(instance, arguments, MainWindow::languageIniPath(),
                              {":/FtpServerWidget_en.qm", ":/FtpServerWidget_zh.qm", ":/FtpServerWidget_zh_S2T.qm"},
                              QIcon(":/Lx_Viewer.png"), QT_TRANSLATE_NOOP("QObject", "FtpServer")))
        return 0;
    return lxtool::runToolWindow<MainWindow>(arguments);
}
