/*
 * Public shell around LxCommunicationConfigWdgImpl: it fills itself with that widget and passes
 * the device on, keeping both behind a private struct.
 */
#include "LxCommunicationConfigWdg/LxCommunicationConfigWdg.h"

#include "LxCommunicationConfigWdgImpl.h"

#include <QVBoxLayout>

class LxCommunicationConfigWdgPrivate {
public:
    LxCommunicationConfigWdgImpl* impl = nullptr;
    Device* device = nullptr;
};

LxCommunicationConfigWdg::LxCommunicationConfigWdg(QWidget* parent)
    : QWidget(parent), d(new LxCommunicationConfigWdgPrivate)
{
    d->impl = new LxCommunicationConfigWdgImpl(parent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->impl);
}

LxCommunicationConfigWdg::~LxCommunicationConfigWdg() = default;

void LxCommunicationConfigWdg::setLxDevice(Device* device)
{
    // The first device stays for good and later calls are ignored; a null one leaves the place
    // open.
    if (d->device)
        return;
    d->device = device;
    d->impl->setLxDevice(device);
}

Device* LxCommunicationConfigWdg::device() const
{
    return d->device;
}

LxCommunicationConfigWdgImpl* LxCommunicationConfigWdg::impl() const
{
    return d->impl;
}
