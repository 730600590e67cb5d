// Csv Host Tool: collects the result records readers push over TCP into CSV files. One instance per user; a second
// start shows a notice in the chosen language and ends.
#include "CsvHostSettings.h"
#include "MainWindow.h"

#include <lxtool/ToolLog.h>
#include <lxtool/ToolSettings.h>
#include <lxtool/ToolWindowParts.h>
#include <qelplatform/SingleInstance.h>

#include <QApplication>
#include <QDebug>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window lives on in the tray; the program ends only by its own roads.
    QApplication::setQuitOnLastWindowClosed(false);
    lxtool::applyToolFont();
    lxtool::setLogFileName("csvHostTool.log");

    qelplatform::SingleInstance instance("CSVWidgetSema", "CSVWidgetMemory");
    const qelplatform::SingleInstance::Role role = instance.acquire();
    if (role == qelplatform::SingleInstance::Role::Failed)
        qDebug() << "single-instance lock unavailable, starting anyway:" << instance.errorText().c_str();
    const QStringList arguments = QCoreApplication::arguments();
    if (role == qelplatform::SingleInstance::Role::Second) {
        int language = -1;
        if (arguments.size() < 2) {
            language = lxtool::LanguageIni(csvhost::languageIniPath()).readOrCreate();
        } else if (arguments[1] == "0" || arguments[1] == "1" || arguments[1] == "2") {
            language = arguments[1].toInt();
        }
        lxtool::showSecondInstanceNotice(
            language, {":/CsvHostTool_en.qm", ":/CsvHostTool_zh.qm", ":/CsvHostTool_zh_S2T.qm"},
            QIcon(":/pic/title_button.png"), QT_TRANSLATE_NOOP("QObject", "Csv Host Tool"),
            QT_TRANSLATE_NOOP("QObject", "Program has running!"), QT_TRANSLATE_NOOP("QObject", "Confirm"));
        instance.releaseGuard();
        return 0;
    }

    int result;
    {
        MainWindow window;
        if (arguments.size() > 1)
            window.setLanguageByArgument(arguments[1]);
        result = app.exec();
    }
    return result;
}
