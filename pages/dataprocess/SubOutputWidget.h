#pragma once

#include <lxviewercore/IDevice.h>

#include <QMap>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace Ui {
class SubOutputWidget;
}
namespace LxViewer {
class CoreEvent;
}

// The "Output config" block: how the reader hands out its results (sort rule, unread-completion mode and text,
// instant output, one-by-one output at a period). Rows follow the access modes of their features. The completion
// modes that count decoded codes need the trigger's decode-count settings; the block listens for the events that
// change those ("DeviceParamChanged", "TriggerStopConditionEvent", "TriggerStopDecodeCountEnable") and sets a mode
// they no longer allow back to 0, its only write that no user action asked for.
class SubOutputWidget : public QWidget {
    Q_OBJECT
public:
    explicit SubOutputWidget(QWidget* parent = nullptr);
    ~SubOutputWidget() override;

    void setIDevice(Device* device);

public slots:
    void SortRuleIndexChangedSlot(int iValue);
    void CompletedModeIndexChangedSlot(int iValue);
    void UnreadCompletionTextChangedSlot(const QString& otherText);
    void InstantOutputEnableSlot(bool bValue);
    void OneByOneOutputEnableSlot(bool bValue);
    void OneByOneOutputPeriodSlot(int iValue);
    void languageChangeSlot();
    // The page calls it for its own reader on every grab start and stop: the whole block is read again.
    void deviceGrabStatusUpdate(IDevice device, int status);
    void freshSlot(QMap<QString, QVariant> data);

private:
    void refreshCompletionMode();
    void setCaptions();

    std::unique_ptr<Ui::SubOutputWidget> ui;
    Device* m_device = nullptr;
    QList<LxViewer::CoreEvent*> m_events;
};
