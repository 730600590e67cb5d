// Csv Host Tool: collects the result records readers push over TCP into CSV files. One instance per user; a second
// start shows a notice in the chosen language and ends.
#include "CsvHostSettings.h"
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
    lxtool::setLogFileName("csvHostTool.log");

    qelplatform::SingleInstance instance("CSVWidgetSema", "CSVWidgetMemory");
    const QStringList arguments = QCoreApplication::arguments();
    if (lxtool::isSecondStart(instance, arguments, csvhost::languageIniPath(), csvhost::catalogues(),
                              QIcon(":/pic/title_button.png"), QT_TRANSLATE_NOOP("QObject", "Csv Host Tool")))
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
