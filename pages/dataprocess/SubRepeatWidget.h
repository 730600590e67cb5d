#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

#include <memory>

namespace Ui {
class SubRepeatWidget;
}

// The "Repeat data filter" block: removal of codes repeated within a frame and across frames, the history frame
// filter, the repeat time filter and the orientation filter. The spin boxes take the reader's ranges; the orientation
// rows follow the access modes of their features. Every change is written at once; a reload writes nothing.
class SubRepeatWidget : public QWidget {
    Q_OBJECT
public:
    explicit SubRepeatWidget(QWidget* parent = nullptr);
    ~SubRepeatWidget() override;

    void setIDevice(Device* device);

public slots:
    void repeatedSingleFrameSlot(int iValue);
    void repeatedMultFrameSlot(int iValue);
    void repeatedHistoryTriggerEnableSlot(bool bValue);
    void repeatedHistoryTriggerValueChangedSlot(int iValue);
    void repeatedTimeEnableSlot(bool bValue);
    void repeatedTimeValueChangedSlot(int iValue);
    void orientationFilterEnableSlot(int iValue);
    void orientationFilterInitValue(int iValue);
    void orientationFilterOffsetValue(int iValue);
    void languageChangeSlot();
    // Grab status changes nothing here.
    void deviceGrabStatusUpdate(IDevice device, int status);

private:
    void setCaptions();

    std::unique_ptr<Ui::SubRepeatWidget> ui;
    Device* m_device = nullptr;
};
