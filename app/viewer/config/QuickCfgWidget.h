#pragma once

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/IDevice.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class CLabel;

namespace Ui {
class QuickCfgWidgetClass;
}

// The quick configuration page: a reader's working cycle as one column of steps (grab, auto focus, OCR compare,
// self-tuning, run), its counters and the details of the selected result. The device page drives most of it
// through its public members.
class QuickCfgWidget : public QWidget {
    Q_OBJECT
public:
    explicit QuickCfgWidget(QWidget* parent = nullptr);
    ~QuickCfgWidget() override;

    void setIDevice(Device* device);
    void retranslate();
    // Shows one quality row per name (at most 17), the name translated, the value as it is.
    void setQualityItems(const QStringList& names, const QStringList& values);

    Device* device = nullptr;
    QString usageScenario = QStringLiteral("BarcodeReader");
    // The reader's "InputTriggerMode" as the device page saw it when grabbing started.
    QString inputTriggerMode;
    bool autoFocusAvailable = true;
    bool selfTuningBlocked = false;
    Ui::QuickCfgWidgetClass* ui;

private slots:
    void onOcrParamUpdateEventTrigger(QMap<QString, QVariant> data);

private:
    void setCounterCaptions();

    LxViewer::CoreEvent m_ocrParamUpdateEvent;
};
