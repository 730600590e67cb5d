// Csv Host Tool: collects the result records readers push over TCP into CSV files. One instance per user; a second
// start shows a notice in the chosen language and ends.
#include "CsvHostSettings.h"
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
    lxtool::prepareToolApplication("csvHostTool.log");
    qelplatform::SingleInstance instance("CSVWidgetSema", "CSVWidgetMemory");
    const QStringList arguments = QCoreApplication::arguments();
    if (lxtool::isSecondStart(instance, arguments, csvhost::languageIniPath(), csvhost::catalogues(),
                              QIcon(":/pic/title_button.png"), QT_TRANSLATE_NOOP("QObject", "Csv Host Tool")))
        return 0;
    return lxtool::runToolWindow<MainWindow>(arguments);
}
