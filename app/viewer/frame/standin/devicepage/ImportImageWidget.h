#pragma once

#include "frame/StandardWidget.h"

#include <lxviewercore/IDevice.h>

// Stand-in of the device page's image import dialog.
class ImportImageWidget : public StandardWidget {
    Q_OBJECT
public:
    explicit ImportImageWidget(QWidget* parent);
    void setIDevice(Device* device) { m_device = device; }
    Device* device() const { return m_device; }

private:
    Device* m_device = nullptr;
};
