/*
 * Decides at program start whether this process becomes the tool or only a notice. The
 * single-instance role is acquired once the application object exists. The first instance stays in
 * the event loop, while any other role works out a language, shows the notice and returns.
 */
#include "StartUp.h"

#include "MainWindow.h"
#include "UpdateToolSettings.h"

#include "lxtool/ToolWindowParts.h"

#include <qelplatform/DisplayPlatform.h>
#include <qelplatform/SingleInstance.h>

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QIcon>

namespace multiupdate {

int secondInstanceLanguage(int argc, char** argv, const QString& settingsPath)
{
    if (argc >= 2) {
        const QByteArray argument(argv[1]);
        // The comparison is exact, so "01" or "1 " gives -1.
        return argument == "0" ? 0 : argument == "1" ? 1 : argument == "2" ? 2 : -1;
    }
    if (!QFileInfo::exists(settingsPath)) {
        createDefaultSettings(settingsPath);
        // The new file is not read back, as it holds no Language key.
        return 1;
    }
    return readSettings(settingsPath).language;
}

int runUpdateTool(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform plugin while being constructed.
    qelplatform::preferXcbUnderWayland();
    QApplication app(argc, argv);
    // In place of the named semaphore and shared memory: per-user lock files the kernel frees with the process.
    qelplatform::SingleInstance instance("LxMultiUpdateToolWidgetSema", "LxMultiUpdateToolWidgetMemory");
    const qelplatform::SingleInstance::Role role = instance.acquire();
    if (role == qelplatform::SingleInstance::Role::First) {
        MainWindow window;
        if (argc > 1)
            window.setLanguageByArgument(argv[1]);
        window.show();
        return app.exec();
    }
    // A failed guard is treated like a second start: it is logged, and the notice appears instead
    // of the main window.
    if (role == qelplatform::SingleInstance::Role::Failed)
        qWarning() << "single-instance guard:" << QString::fromStdString(instance.errorText());

    const int language = secondInstanceLanguage(argc, argv, settingsFilePath());
    lxtool::showSecondInstanceNotice(language, languageCatalogues(), QIcon(QStringLiteral(":/pic/Lx_ZX.png")),
                                     "Lx MultiUpdate Tool", QT_TRANSLATE_NOOP("QObject", "Program has running!"),
                                     QT_TRANSLATE_NOOP("QObject", "Confirm"));
    instance.releaseGuard();
    return 0;
}

} // namespace multiupdate
