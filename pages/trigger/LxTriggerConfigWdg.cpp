#include "LxTriggerConfigWdg/LxTriggerConfigWdg.h"

#include <QVBoxLayout>

LxTriggerConfigWdg::LxTriggerConfigWdg(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

LxTriggerConfigWdg::~LxTriggerConfigWdg() = default;

void LxTriggerConfigWdg::setLxDevice(Device* device)
{
    m_device = device;
}
