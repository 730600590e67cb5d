#include "algorithm/OcrCfgWidget.h"

#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QVariant>

void OcrCfgWidget::postOcrParamUpdate(Device* device)
{
    using namespace LxViewer;
    IDeviceManager* manager = Singleton<IDeviceManager>::getInstance();
    bool ocr = false;
    manager->getParamBool(device, QStringLiteral("OCR"), ocr);
    QString mode;
    QList<QString> entries;
    manager->getParamEnum(device, QStringLiteral("OCRROIRecognitionMode"), mode, entries);
    Singleton<CoreEventBus>::getInstance()->post(QStringLiteral("OcrParamUpdate"),
                                                 {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device)},
                                                  {QStringLiteral("OCR"), ocr},
                                                  {QStringLiteral("OCRROIRecognitionMode"), mode}});
}
