#include "outside/LxIOConfiguration.h"

#include <QVBoxLayout>

LxIOConfiguration::LxIOConfiguration(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void LxIOConfiguration::setIDevice(Device* device)
{
    m_device = device;
}
