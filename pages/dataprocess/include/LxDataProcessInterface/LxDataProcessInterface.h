#pragma once

#include <lxviewercore/IDevice.h>

#include <qel/Export.h>

#include <QWidget>

class QVBoxLayout;

// The reader's data-processing page (output formats, filters and timing), a page of the device page's solution tabs.
// Built inside a zero-margin vertical layout; bound once to its reader right after the device page has placed it.
class QEL_EXPORT LxDataProcessInterface : public QWidget {
    Q_OBJECT
public:
    explicit LxDataProcessInterface(QWidget* parent = nullptr);
    ~LxDataProcessInterface() override;

    // Binds the page, and every part of it, to the reader.
    void setIDevice(Device* device);
    Device* device() const { return m_device; }

private:
    QVBoxLayout* m_layout;
    Device* m_device = nullptr;
};
