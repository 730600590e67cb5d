#pragma once

#include <lxviewercore/IDevice.h>

#include <qel/Export.h>

#include <QWidget>

class QVBoxLayout;

// The reader's trigger settings page (trigger modes, sources and stop conditions), a page of the device page's solution
// tabs. Built inside a zero-margin vertical layout; bound once to its reader right after the device page has placed it.
class QEL_EXPORT LxTriggerConfigWdg : public QWidget {
    Q_OBJECT
public:
    explicit LxTriggerConfigWdg(QWidget* parent = nullptr);
    ~LxTriggerConfigWdg() override;

    // Binds the page, and every part of it, to the reader.
    void setLxDevice(Device* device);
    Device* device() const { return m_device; }

private:
    QVBoxLayout* m_layout;
    Device* m_device = nullptr;
};
