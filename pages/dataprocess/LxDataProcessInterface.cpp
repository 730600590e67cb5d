#include "LxDataProcessInterface/LxDataProcessInterface.h"

#include <QVBoxLayout>

LxDataProcessInterface::LxDataProcessInterface(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

LxDataProcessInterface::~LxDataProcessInterface() = default;

void LxDataProcessInterface::setIDevice(Device* device)
{
    m_device = device;
}
