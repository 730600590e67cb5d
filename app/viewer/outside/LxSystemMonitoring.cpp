#include "outside/LxSystemMonitoring.h"

#include "frame/DeviceInfoText.h"

#include <lxviewercore/IDeviceManager.h>

#include <QLabel>

LxSystemMonitoring::LxSystemMonitoring(QWidget* parent)
    : LxViewer::LxBaseWidget(tr("System Monitor"), parent), m_label(new QLabel)
{
    m_label->setAlignment(Qt::AlignCenter);
    setContentsWidget(m_label);
    setButtonTypes(CloseButton);
    resize(480, 300);
    setIDevice(nullptr);
}

void LxSystemMonitoring::setIDevice(Device* device)
{
    m_device = device;
    m_label->setText(device ? deviceTabText(LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getDeviceInfo(device))
                            : tr("No reader chosen"));
}
