#pragma once

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>

class QLabel;

// Stand-in of the outside firmware-upgrade page. The device manager panel runs it modally for the current reader
// and reads nothing back; the main window looks for it among its children while a reader closes, since an
// upgrade restarts the reader. This stand-in shows which reader and firmware are concerned; firmware packages are
// sent by the suite's update tool.
class LxFirmwareUpgrade : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit LxFirmwareUpgrade(QWidget* parent = nullptr);

    void setIDevice(Device* device);
    Device* device() const { return m_device; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Device* m_device = nullptr;
    QString m_model, m_firmware;
    QLabel* m_readerLabel;
    QLabel* m_noteLabel;
};
