// A program that uses the core's settings and logger as the suite's programs do; the tests run it from a folder
// of its own, so that Configuration.ini and LogConfig.ini lie beside "the program".
//   lxcore_probe config-set-app     sets ImageFormat = 1 (int) and quits its application
//   lxcore_probe config-set-noapp   sets ImageFormat = 1 (int) without an application object
//   lxcore_probe config-get         prints ImageFormat's type and value
//   lxcore_probe log                logs one line per level
//   lxcore_probe manager            uses the device manager that a static initialiser fetched before main
//   lxcore_probe leave-open W H     opens the first reader found and leaves it open (H "grab": grabbing, with a
//                                   frame delivered) when it returns from main; W says how the program ends:
//                                   "noapp" without an application object, "app" with one that never ran, "quit"
//                                   with one that ran and quit
#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

using namespace LxViewer;

// As the main program does: the device manager is fetched while the program's statics are made, long before any
// application object exists.
static IDeviceManager* const earlyManager = Singleton<IDeviceManager>::getInstance();
// Frames delivered; counted until the process ends.
static std::atomic<int> frames{0};

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "config-set-app") == 0) {
        QCoreApplication app(argc, argv);
        Singleton<IConfigurationManager>::getInstance()->setConfigurationValue("ImageFormat", 1, false);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
        QFile file(QCoreApplication::applicationDirPath() + "/Configuration.ini");
        const bool written = file.open(QIODevice::ReadOnly) && file.readAll().contains("ImageFormat=1");
        std::printf("written-at-quit %d\n", written ? 1 : 0);
    } else if (std::strcmp(mode, "config-set-noapp") == 0) {
        Singleton<IConfigurationManager>::getInstance()->setConfigurationValue("ImageFormat", 1, false);
    } else if (std::strcmp(mode, "config-get") == 0) {
        const QVariant v = Singleton<IConfigurationManager>::getInstance()->getConfigurationValue("ImageFormat");
        std::printf("value %s %s\n", v.typeName(), qPrintable(v.toString()));
    } else if (std::strcmp(mode, "manager") == 0) {
        QCoreApplication app(argc, argv);
        std::printf("same manager %d, open devices %d\n", earlyManager == Singleton<IDeviceManager>::getInstance(),
                    earlyManager->getOpenedDevices().size());
    } else if (std::strcmp(mode, "leave-open") == 0 && argc > 3) {
        const std::string ending = argv[2];
        std::unique_ptr<QCoreApplication> app;
        if (ending != "noapp")
            app = std::make_unique<QCoreApplication>(argc, argv);
        QList<Device*> found;
        for (int i = 0; i < 600 && found.isEmpty(); ++i)
            found = earlyManager->discoveryDevices(QelCam_TLType_Gige);
        if (found.isEmpty() || earlyManager->open(found[0]) != 0)
            return 2;
        std::printf("opened %s\n", earlyManager->getDeviceInfo(found[0]).transport.gige.serialNumber);
        if (std::strcmp(argv[3], "grab") == 0) {
            QObject::connect(
                earlyManager, &IDeviceManager::imageUpdateExxx, earlyManager, [] { ++frames; }, Qt::DirectConnection);
            if (earlyManager->startGrab(found[0], QelCam_GrabStrategy_OneByOne) != 0)
                return 3;
            for (int i = 0; i < 6000 && frames.load() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (frames.load() == 0)
                return 4;
        }
        if (ending == "quit") {
            QTimer::singleShot(0, app.get(), &QCoreApplication::quit);
            app->exec();
        }
    } else if (std::strcmp(mode, "log") == 0) {
        ILogger* log = Singleton<ILogger>::getInstance();
        log->debug("debug line 100%d", false);
        log->info(QString::fromUtf8("info line \xE4\xBD\xA0\xE5\xA5\xBD"), false);
        log->warning("warning line %s", true);
        log->error("error line\nforged record", false);
        log->deadly("deadly line", false);
        log->info("Main", "source line", false);
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
