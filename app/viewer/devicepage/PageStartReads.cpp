#include "devicepage/PageStartReads.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QList>
#include <QString>

namespace devicepage {

namespace {

// In the order the page reads them: its trigger buttons, the quick page's usage scenario (and, for a scenario with
// an OCR compare step, its characters and score) and lens, the project and group strips, the self-tuning switch and
// the image view's ROI. A feature the reader does not have is refused at once, without a round trip.
const char* const kPageFeatures[] = {"TriggerMode",
                                     "DeviceUsageScenario",
                                     "OCRCompareCharacters",
                                     "OCRCompareScores",
                                     "LensType",
                                     "PMCurrentIndex",
                                     "PMEditIndex",
                                     "PMName",
                                     "CurrentParamGroup",
                                     "ParamGroupChangeStatus",
                                     "OCR",
                                     "EnableImageROI"};

void readFeature(LxViewer::IDeviceManager* devices, Device* device, const QString& name)
{
    switch (devices->getNodeType(device, name)) {
    case QelCam_NodeType_Bool: {
        bool value = false;
        devices->getParamBool(device, name, value);
        break;
    }
    case QelCam_NodeType_Int: {
        qint64 value = 0, minimum = 0, maximum = 0, increment = 0;
        devices->getParamInt(device, name, value, minimum, maximum, increment);
        break;
    }
    case QelCam_NodeType_Float: {
        float value = 0, minimum = 0, maximum = 0, increment = 0;
        devices->getParamFloat(device, name, value, minimum, maximum, increment);
        break;
    }
    case QelCam_NodeType_Enum: {
        QString current;
        QList<QString> entries;
        devices->getParamEnum(device, name, current, entries);
        break;
    }
    case QelCam_NodeType_String: {
        QString value;
        devices->getParamString(device, name, value);
        break;
    }
    default:
        break;
    }
}

} // namespace

PageStart readPageStart(Device* device)
{
    auto* devices = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    for (const char* name : kPageFeatures)
        readFeature(devices, device, QLatin1String(name));
    PageStart start;
    bool runOnConnect = false;
    if (devices->getParamBool(device, QStringLiteral("RunOnConnect"), runOnConnect) == 0)
        start.runOnConnect = runOnConnect;
    return start;
}

} // namespace devicepage
