#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

namespace Ui {
class LxCommunicationInputWdg;
}
class TriggerTcpServerConfigWdg;

// A form for the reader's input trigger (on or off, source, delay, cache) above the TCP-server trigger command
// form. It reads and writes its features directly, mode and source as numbers. The trigger settings users see are
// on the trigger page: the communication page places this form nowhere.
class LxCommunicationInputWdg : public QWidget {
    Q_OBJECT
public:
    explicit LxCommunicationInputWdg(QWidget* parent);
    ~LxCommunicationInputWdg() override;

    // Binds the form and its command form, and loads both from the reader, writing nothing.
    void setLxDevice(Device* device);

    Ui::LxCommunicationInputWdg* form() const { return ui; }
    TriggerTcpServerConfigWdg* commandPanel() const { return m_commandPanel; }

private:
    void modeChosen(int index);

    Ui::LxCommunicationInputWdg* ui;
    TriggerTcpServerConfigWdg* m_commandPanel;
    Device* m_device = nullptr;
};
