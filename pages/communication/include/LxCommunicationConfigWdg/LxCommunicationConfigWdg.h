#pragma once

#include <lxviewercore/IDevice.h>

#include <qel/Export.h>

#include <QScopedPointer>
#include <QWidget>

class LxCommunicationConfigWdgPrivate;
class LxCommunicationConfigWdgImpl;

// The reader's communication settings page (output channels and their protocols), a page of the device page's
// solution tabs. Built inside a zero-margin vertical layout; bound once to its reader right after the device page
// has placed it.
class QEL_EXPORT LxCommunicationConfigWdg : public QWidget {
    Q_OBJECT
public:
    explicit LxCommunicationConfigWdg(QWidget* parent = nullptr);
    ~LxCommunicationConfigWdg() override;

    // Binds the page, and every part of it, to the reader; once only.
    void setLxDevice(Device* device);
    Device* device() const;
    // The page inside the shell (for the program's tests and pictures).
    LxCommunicationConfigWdgImpl* impl() const;

private:
    QScopedPointer<LxCommunicationConfigWdgPrivate> d;
};
