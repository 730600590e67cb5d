#include "algorithm/AlgorithmCfgWidget.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

AlgorithmCfgWidget::AlgorithmCfgWidget(QWidget* parent) : GroupStripPage("AlgorithmCfgWidget", parent)
{
}

QString AlgorithmCfgWidget::summary() const
{
    bool ocr = false;
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getParamBool(m_device, QStringLiteral("OCR"), ocr);
    return ocr ? tr("OCR on") : tr("OCR off");
}
