/*
 * Forwards the public trigger page to its body, which fills it without margins. The reader is
 * passed straight on to the body, which does the binding.
 */
#include "LxTriggerConfigWdg/LxTriggerConfigWdg.h"

#include "LxTriggerConfigWidgetImpl.h"

#include <QVBoxLayout>

class LxTriggerConfigWdgPrivate {
public:
    LxTriggerConfigWidgetImpl* impl = nullptr;
    Device* device = nullptr;
};

LxTriggerConfigWdg::LxTriggerConfigWdg(QWidget* parent) : QWidget(parent), d(new LxTriggerConfigWdgPrivate)
{
    d->impl = new LxTriggerConfigWidgetImpl(parent);
    auto* layout = new QVBoxLayout(this);
    // Adding the body to the layout makes it a child of this page, whatever parent it was built
    // with.
    layout->addWidget(d->impl);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The body is a child of the page: Qt deletes it with the page.
LxTriggerConfigWdg::~LxTriggerConfigWdg() = default;

void LxTriggerConfigWdg::setLxDevice(Device* device)
{
    // The first reader that is not null stays; the body ignores later ones too, so both keep
    // naming the same reader.
    if (!d->device)
        d->device = device;
    d->impl->setLxDevice(device);
}

Device* LxTriggerConfigWdg::device() const
{
    return d->device;
}
