#include "LxCommunicationConfigWdg/LxCommunicationConfigWdg.h"

#include <QVBoxLayout>

LxCommunicationConfigWdg::LxCommunicationConfigWdg(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

LxCommunicationConfigWdg::~LxCommunicationConfigWdg() = default;

void LxCommunicationConfigWdg::setLxDevice(Device* device)
{
    m_device = device;
}
