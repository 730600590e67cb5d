/*
 * Reads and writes reader features by name through the shared device manager. Each typed write
 * takes the same path: send the value, hand the result code to logRefusal, return that code. A
 * caller may therefore ignore the result and a refusal still reaches the log. Two helpers build
 * the numbered feature names and test the usage scenario.
 */
#include "FeatureIo.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>

#include <QCoreApplication>

namespace FeatureIo {

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

void logRefusal(Device* device, const QString& feature, long result)
{
    // The null check covers the log entry alone: the write itself has already gone to the manager,
    // and its code is still returned to the caller.
    if (result == 0 || !device)
        return;
    LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
        device,
        QCoreApplication::translate("LxDataProcessWidget", "The reader refused the value of %1 (code %2).")
            .arg(feature)
            .arg(result),
        true);
}

long writeBool(Device* device, const QString& feature, bool value)
{
    const long result = manager()->setParamBool(device, feature, value);
    logRefusal(device, feature, result);
    return result;
}

long writeInt(Device* device, const QString& feature, int value)
{
    const long result = manager()->setParamInt(device, feature, value);
    logRefusal(device, feature, result);
    return result;
}

long writeString(Device* device, const QString& feature, const QString& value)
{
    const long result = manager()->setParamString(device, feature, value);
    logRefusal(device, feature, result);
    return result;
}

long writeEnum(Device* device, const QString& feature, const QString& entry)
{
    const long result = manager()->setParamEnum(device, feature, entry);
    logRefusal(device, feature, result);
    return result;
}

QString formatFeature(const char* pattern, int format)
{
    // The width of 2 is a minimum filled with zeros: 3 gives 03, while 10 stays 10.
    return QString::fromLatin1(pattern).arg(format, 2, 10, QLatin1Char('0'));
}

bool isSemiconductor(Device* device)
{
    QString current;
    QList<QString> entries;
    manager()->getParamEnum(device, QStringLiteral("DeviceUsageScenario"), current, entries);
    return current == QLatin1String("Semiconductor");
}

} // namespace FeatureIo
