/*
 * Makes the core's value types known to Qt by name, once per process, so that they can be used as
 * arguments of queued signals.
 */
#include "MetaTypes.h"

#include "lxviewercore/DisplayInfo.h"
#include "lxviewercore/IDevice.h"
#include "lxviewercore/IDeviceManager.h"
#include "lxviewercore/ILogger.h"

#include <QMap>
#include <QMetaType>
#include <QVariant>

#include <mutex>

namespace LxViewer {

void registerCoreMetaTypes()
{
    static std::once_flag once;
    // Later calls do nothing, and a call made during the first one waits until all the names are
    // registered.
    std::call_once(once, [] {
        qRegisterMetaType<IDevice>("IDevice");
        qRegisterMetaType<QList<IDevice>>("QList<IDevice>");
        // One type goes in under several names because Qt looks up a queued argument by the
        // spelling in the signal's signature, so an alias or a namespace prefix needs its own
        // entry.
        qRegisterMetaType<LoggerType>("LoggerType");
        qRegisterMetaType<LoggerType>("ILoggerType");
        qRegisterMetaType<LoggerType>("LxViewer::ILoggerType");
        qRegisterMetaType<GeneralDisplayInfo>("GeneralDisplayInfo");
        qRegisterMetaType<GeneralDisplayInfo>("STRUCT_GENERAL_DISPLAY_INFO");
        qRegisterMetaType<DecodeDisplayInfo>("DecodeDisplayInfo");
        qRegisterMetaType<DecodeDisplayInfo>("STRUCT_DECODE_DISPLAY_INFO");
        qRegisterMetaType<QList<DecodeDisplayInfo>>("QList<DecodeDisplayInfo>");
        qRegisterMetaType<QList<DecodeDisplayInfo>>("QList<STRUCT_DECODE_DISPLAY_INFO>");
        qRegisterMetaType<QMap<QString, QVariant>>("QMap<QString, QVariant>");
        qRegisterMetaType<QSharedPointer<QelImage>>("QSharedPointer<QelImage>");
    });
}

} // namespace LxViewer
