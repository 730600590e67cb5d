#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

namespace Ui {
class TriggerTcpServerConfigWdg;
}
class QValidator;

// A form for triggering over the reader's TCP server: port, fuzzy matching, and the start and FTP storage commands,
// each stored with its length, from which the command format (text or hexadecimal) is told again when loading.
// Made only by LxCommunicationInputWdg.
class TriggerTcpServerConfigWdg : public QWidget {
    Q_OBJECT
public:
    explicit TriggerTcpServerConfigWdg(QWidget* parent);
    ~TriggerTcpServerConfigWdg() override;

    // Binds the form and loads it from the reader, writing nothing.
    void setLxDevice(Device* device);

    Ui::TriggerTcpServerConfigWdg* form() const { return ui; }

private:
    void portEdited();
    void formatChosen(int index);
    void writeCommand(bool start);
    void loadCommand(const char* lengthFeature, const char* commandFeature, QWidget* edit);

    Ui::TriggerTcpServerConfigWdg* ui;
    Device* m_device = nullptr;
    // One validator per line edit, made once and set or taken away with the format.
    QValidator* m_startHex = nullptr;
    QValidator* m_storageHex = nullptr;
};
