/*
 * Wraps the frame in a widget without margins; the reader is both set and asked for through the
 * frame.
 */
#include "LxCodeQualityInterface/LxCodeQualityInterface.h"

#include "LxCodeQualityWidget.h"

#include <QVBoxLayout>

LxCodeQualityInterface::LxCodeQualityInterface(QWidget* parent)
    : QWidget(parent), m_frame(new LxCodeQualityWidget(this))
{
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
    setContentsMargins(0, 0, 0, 0);
}

LxCodeQualityInterface::~LxCodeQualityInterface()
{
    // Deleting a child takes it off its parent's list, so QWidget's destructor does not delete it
    // again.
    delete m_frame;
    m_frame = nullptr;
}

void LxCodeQualityInterface::setIDevice(Device* device)
{
    m_frame->setIDevice(device);
}

Device* LxCodeQualityInterface::device() const
{
    return m_frame->device();
}
