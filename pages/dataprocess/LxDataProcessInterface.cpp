/*
 * Wraps the data-processing page in a plain widget without margins and forwards the reader binding
 * to it, so users of this class need not know the page's own type.
 */
#include "LxDataProcessInterface/LxDataProcessInterface.h"

#include "LxDataProcessWidget.h"

#include <QVBoxLayout>

LxDataProcessInterface::LxDataProcessInterface(QWidget* parent) : QWidget(parent), m_page(new LxDataProcessWidget(this))
{
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_page);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
    setContentsMargins(0, 0, 0, 0);
}

LxDataProcessInterface::~LxDataProcessInterface()
{
    // Deleting the child here also removes it from this widget's children, so it is not deleted
    // twice.
    delete m_page;
}

void LxDataProcessInterface::setIDevice(Device* device)
{
    m_page->setIDevice(device);
}

Device* LxDataProcessInterface::device() const
{
    return m_page->device();
}
