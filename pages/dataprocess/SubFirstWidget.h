#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

#include <memory>

namespace Ui {
class SubFirstWidget;
}

// The "Read code success config" block: the reader's read-count threshold, a switch ("FilterThresholdEnable") and
// a count of 1 to 200 ("FilterThresholdCount"). Every change is written at once; a reload writes nothing.
class SubFirstWidget : public QWidget {
    Q_OBJECT
public:
    explicit SubFirstWidget(QWidget* parent = nullptr);
    ~SubFirstWidget() override;

    // Binds the block to the reader and reloads both controls.
    void setIDevice(Device* device);

public slots:
    void FilterReadThresholdEnableSlot(bool bValue);
    void FilterReadThresholdCountChangedSlot(int iValue);
    void languageChangeSlot();
    // The page calls it for its own reader: both controls are read again.
    void deviceGrabStatusUpdate(IDevice device, int status);

private:
    void reload();

    std::unique_ptr<Ui::SubFirstWidget> ui;
    Device* m_device = nullptr;
};
