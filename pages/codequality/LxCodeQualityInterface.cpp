#include "LxCodeQualityInterface/LxCodeQualityInterface.h"

#include <QVBoxLayout>

LxCodeQualityInterface::LxCodeQualityInterface(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

LxCodeQualityInterface::~LxCodeQualityInterface() = default;

void LxCodeQualityInterface::setIDevice(Device* device)
{
    m_device = device;
}
