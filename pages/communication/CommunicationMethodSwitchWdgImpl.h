#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

namespace Ui {
class CommunicationMethodSwitchWdgImpl;
}
class QAbstractButton;
class QCheckBox;

// The panel at the top of the communication page: one box per output protocol, each switching the reader's
// enable of that protocol at once and asking the page to show or hide its section, and a button that expands or
// collapses every section on screen. Every check state comes from the reader, read each time the panel is shown.
class CommunicationMethodSwitchWdgImpl : public QWidget {
    Q_OBJECT
public:
    explicit CommunicationMethodSwitchWdgImpl(QWidget* parent);
    ~CommunicationMethodSwitchWdgImpl() override;

    void setLxDevice(Device* device);
    // The box of protocol `id` (1 to 12), or null.
    QCheckBox* box(int id) const;
    QAbstractButton* expandButton() const;
    // Whether protocol `id` was on at the panel's last refresh (off when its enable could not be read, and for a
    // serial protocol the reader does not offer).
    bool protocolOn(int id) const;

signals:
    // The user switched protocol `id` on or off.
    void EnableComm(int id, bool en);
    // The user pressed the expand button; `expand` is its new state.
    void ExPandAll(bool expand);
    // Every box has just been read from the reader (the panel was shown).
    void refreshed();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshSerialBox(int id);
    void switched(int id);
    void expandClicked();
    void showExpandState();

    Ui::CommunicationMethodSwitchWdgImpl* ui;
    Device* m_device = nullptr;
};
