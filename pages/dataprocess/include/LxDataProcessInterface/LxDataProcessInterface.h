#pragma once

#include <lxviewercore/IDevice.h>

#include <qel/Export.h>

#include <QWidget>

class LxDataProcessWidget;

// The reader's data-processing page (result filters, output settings and output formats), a page of the device
// page's solution tabs: a thin shell around the page proper. Built without a parent, put into a layout, then bound to
// its reader; setIDevice may be called again at any time, with the same reader or another.
class QEL_EXPORT LxDataProcessInterface : public QWidget {
    Q_OBJECT
public:
    explicit LxDataProcessInterface(QWidget* parent = nullptr);
    ~LxDataProcessInterface() override;

    // Binds the page, and every part of it, to the reader.
    void setIDevice(Device* device);
    Device* device() const;

private:
    LxDataProcessWidget* m_page;
};
