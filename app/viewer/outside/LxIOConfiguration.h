#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

// Stand-in of the outside IO settings page library: the device page creates it for its "IO" tab, places it and
// binds it to the reader; nothing is read back from it.
class LxIOConfiguration : public QWidget {
    Q_OBJECT
public:
    explicit LxIOConfiguration(QWidget* parent = nullptr);

    void setIDevice(Device* device);
    Device* device() const { return m_device; }

private:
    Device* m_device = nullptr;
};
