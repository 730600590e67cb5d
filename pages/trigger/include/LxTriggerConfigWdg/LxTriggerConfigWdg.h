#pragma once

#include <lxviewercore/IDevice.h>

#include <qel/Export.h>

#include <QScopedPointer>
#include <QWidget>

class LxTriggerConfigWdgPrivate;

// The reader's trigger settings page: trigger mode, trigger source with the source's settings, and the stop
// conditions of the "Hold" mode, each a reader feature read and written through the core. The device page builds
// it for one opened reader, places it and binds it once; it locks while the reader grabs.
class QEL_EXPORT LxTriggerConfigWdg : public QWidget {
    Q_OBJECT
public:
    explicit LxTriggerConfigWdg(QWidget* parent = nullptr);
    ~LxTriggerConfigWdg() override;

    // Binds the page, and every part of it, to the reader; once (a later call changes nothing).
    void setLxDevice(Device* device);
    Device* device() const;

private:
    QScopedPointer<LxTriggerConfigWdgPrivate> d;
};
