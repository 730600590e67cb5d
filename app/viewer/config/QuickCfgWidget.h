#pragma once

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/IDevice.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>

class CLabel;

namespace Ui {
class QuickCfgWidgetClass;
}

// The quick configuration page: a reader's working cycle as one column of steps (grab, auto focus, OCR compare,
// self-tuning, run), the run counters, the current project's name and the details and quality grades of the
// result the user selected. The page decides which steps apply to its reader, whether self-tuning may be used
// and which project name shows; the device page drives the rest through `ui` and the public members.
class QuickCfgWidget : public QWidget {
    Q_OBJECT
public:
    explicit QuickCfgWidget(QWidget* parent = nullptr);
    ~QuickCfgWidget() override;

    // Binds the page to its reader; once, right after construction.
    void setIDevice(Device* device);
    void retranslate();
    // One quality row per name (at most 17 rows), the name translated, the value as given (empty where missing).
    void setQualityItems(const QStringList& names, const QStringList& values);
    // Reads the reader's OCR settings and enables the self-tuning button by them.
    void updateSelfTuningEnabled();

    Device* device = nullptr;
    QString usageScenario = QStringLiteral("BarcodeReader");
    QList<CLabel*> qualityNameLabels;
    QList<CLabel*> qualityValueLabels;
    // The reader's "InputTriggerMode" as the device page saw it when grabbing started.
    QString inputTriggerMode;
    LxViewer::CoreEvent ocrParamUpdateEvent;
    LxViewer::CoreEvent userSetLoadEvent;
    LxViewer::CoreEvent pmNameChangedEvent;
    // Whether the page offers the auto-focus step (the device page asks before it swaps the focus buttons).
    bool autoFocusAvailable = true;
    // The reader's OCR settings forbid self-tuning (the device page asks when grabbing stops).
    bool selfTuningBlocked = false;
    Ui::QuickCfgWidgetClass* ui;

public slots:
    void onOcrParamUpdateEventTrigger(QMap<QString, QVariant> data);
    void onUserSetLoadEventTrigger(QMap<QString, QVariant> data);
    void onPMNameChangedEventTrigger(QMap<QString, QVariant> data);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitProjectName(int pageWidth);
    // A page whose reader closed or was lost leaves the bus: its Device is acted on no more.
    void onDeviceStatusUpdate(IDevice device, int status);
    bool isOwnEvent(const QMap<QString, QVariant>& data) const;
    // Shows the name of the project in use; a read the reader did not answer is tried again a moment later, until
    // the reader answers or goes.
    void showCurrentProjectName();
    QTimer projectNameRetry;
    void setCounterCaptions();
    void setSelfTuningBlocked(bool blocked);
};
