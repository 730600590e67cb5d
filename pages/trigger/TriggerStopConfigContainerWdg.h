#pragma once

#include <lxviewercore/IDevice.h>

#include <QList>
#include <QWidget>

class QGridLayout;
class TriggerStopConfigWdg;

// The contents of the "Trigger Stop Config" block: the reader's five stop conditions, of which number 1 always shows
// and numbers 2 to 5 show while the reader has them switched on ("TriggerStopConfigNEnable").
class TriggerStopConfigContainerWdg : public QWidget {
    Q_OBJECT
public:
    explicit TriggerStopConfigContainerWdg(QWidget* parent);
    ~TriggerStopConfigContainerWdg() override;

    // Builds the five stop conditions of the reader; once (a later call changes nothing).
    void setLxDevice(Device* device);
    QList<TriggerStopConfigWdg*> configs() const { return m_configs; }

public slots:
    // The add button: switches on the first stop condition not shown; nothing when all five show.
    void addStopConfig();
    // Every stop condition re-reads its rows.
    void updateConfigs();
    // Enables or disables the title row (and delete button) of every stop condition.
    void setConfigsEnabled(bool enabled);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGridLayout* m_layout;
    QList<TriggerStopConfigWdg*> m_configs;
    Device* m_device = nullptr;
};
