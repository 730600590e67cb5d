#pragma once

#include <lxviewercore/IDevice.h>

#include <QMap>
#include <QVariant>
#include <QWidget>

class TriggerConfigWdgImpl;
class TriggerStopConfigContainerWdg;

namespace LxViewer {
class CoreEvent;
class LxBlockWidget;
} // namespace LxViewer

namespace Ui {
class LxTriggerConfigWidgetImpl;
}

// The trigger page's body: the "Trigger Config" block (mode, source and the source's settings) above the "Trigger
// Stop Config" block, which shows while the reader's trigger mode is "Hold". Editing is locked while the reader
// grabs; the page re-reads everything after a parameter set was loaded or the mode was changed elsewhere. Nothing
// happens before the page is bound to its reader.
class LxTriggerConfigWidgetImpl : public QWidget {
    Q_OBJECT
public:
    explicit LxTriggerConfigWidgetImpl(QWidget* parent);
    ~LxTriggerConfigWidgetImpl() override;

    // Binds the page to its reader, once: a later call changes nothing.
    void setLxDevice(Device* device);

    LxViewer::LxBlockWidget* configBlock() const { return triggerConfigBlock; }
    LxViewer::LxBlockWidget* stopBlock() const { return triggerStopBlock; }
    TriggerConfigWdgImpl* configRows() const { return triggerConfigWdg; }
    TriggerStopConfigContainerWdg* stopContainer() const { return triggerStopContainer; }

public slots:
    void holdTriggerRefresh(bool en);
    void onUpdateDeviceGrabStatus(IDevice dev, int status);
    void onChangeProj(QMap<QString, QVariant> data);
    void onDeviceParamChanged(QMap<QString, QVariant> data);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retitle();
    // Hides and shows the page: every part re-reads on its show, and the show derives the lock again.
    void refreshAll();

    Ui::LxTriggerConfigWidgetImpl* ui;
    LxViewer::LxBlockWidget* triggerConfigBlock;
    TriggerConfigWdgImpl* triggerConfigWdg = nullptr;
    LxViewer::LxBlockWidget* triggerStopBlock;
    TriggerStopConfigContainerWdg* triggerStopContainer;
    Device* device = nullptr;
    LxViewer::CoreEvent* userSetLoadEvent = nullptr;
    LxViewer::CoreEvent* deviceParamChangedEvent = nullptr;
};
