#include "config/AcquisitionCfgWidget.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

AcquisitionCfgWidget::AcquisitionCfgWidget(QWidget* parent) : GroupStripPage("AcquisitionCfgWidget", parent)
{
}

QString AcquisitionCfgWidget::summary() const
{
    float exposure = 0, minimum = 0, maximum = 0, step = 0;
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getParamFloat(
        m_device, QStringLiteral("ExposureTime"), exposure, minimum, maximum, step);
    return tr("Exposure time: %1 us").arg(double(exposure));
}
