// Library load and unload of the producer file. Built into the producer itself only (not into the object
// library that tests of the internals link), so that loading it is what makes the log folders and reads
// CtiShowLogLevel.
#include "TLIClient.h"

#include "ProducerDebug.h"

#include "gev/gev_logger.h"
#include "gev/gev_settings.h"

#include <qelplatform/DebugOutput.h>

#include <cstdio>

namespace GenTL {

namespace {

class ProducerAttachment {
public:
    ProducerAttachment()
    {
        // Everything the unload below touches is made before this object, so that it is still there when this
        // object goes (statics end in the reverse order of their making): the controller, and the settings
        // watcher's state (stopping a watcher that never ran only makes that state).
        CLibraryController::Instance();
        StartLogConfigWatcher(0, nullptr, 0);

        tli::NoteLoadingThread();
        SetCtiShowLogLevel(-1);
        DebugOutput("DLL_PROCESS_ATTACH DLL ...before g_MultipleThreads:%d, g_CountThread:%d", 0, 0);
        GEVCreateProducerFolders();
        tli::SetLogFolderReady(true);
        if (GetCtiShowLogLevel() == -1) {
            GEVReadDriverSetting("CtiShowLogLevel", 0, true);
            SetCtiShowLogLevel(GEVReadDriverSetting("CtiShowLogLevel", 0, false));
        }
        char line[256];
        std::snprintf(line, sizeof line,
                      "DLL_PROCESS_ATTACH DLL ...after g_MultipleThreads:%d, g_CountThread:%d,g_iCtiShowLogLevel:%d "
                      "g_bCTILogDirExist:%d",
                      tli::MultipleThreads() ? 1 : 0, tli::AttachedThreads(), GetCtiShowLogLevel(), 1);
        qelplatform::OutputDebugString(line);
    }

    ~ProducerAttachment()
    {
        DebugOutput("DLL_PROCESS_DETACH DLL ... g_MultipleThreads:%d, g_CountThread:%d", tli::MultipleThreads() ? 1 : 0,
                    tli::AttachedThreads());
        if (GetCtiShowLogLevel() >= 10) {
            tli::SetExportLogger(nullptr);
            SetProducerLogger(nullptr);
            ShutdownLoggers();
        }
    }
};

const ProducerAttachment g_attachment;

} // namespace

} // namespace GenTL
