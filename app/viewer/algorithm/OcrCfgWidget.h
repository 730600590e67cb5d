#pragma once

#include "algorithm/RoiOcrRules.h"

#include <paramrows/ParamPageWidget.h>

#include <lxviewercore/CoreEvent.h>

#include <QMap>
#include <QTimer>
#include <QVariant>

class ParamPageWidgetItem;
class QLabel;
class QPushButton;

// The OCR block of the decoding page: the reader's OCR settings as rows, the recognition mode and decode type of
// the OCR ROIs (each change that would invalidate drawn OCR ROIs asked first), the OCR ROI decode test with its
// OK/NG result, and the drawing and clearing of OCR ROIs through the image view of the same reader (bus events
// "DrawCodeROI" and "ClearCodeROI" with "RoiType" 1). It announces the reader's OCR state to the other views with
// "OcrParamUpdate" and shows its "Decode Test" and "OCR ROI" rows by that state.
class OcrCfgWidget : public ParamPageWidget {
    Q_OBJECT
public:
    OcrCfgWidget(Device* device, QWidget* parent);
    ~OcrCfgWidget() override;

    // Reads the reader's OCR state and posts "OcrParamUpdate" with it: "OCR", "OCRROIRecognitionMode" ("OCRAlone"
    // unless the reader offers the mode) and "OCRDecodeType" (empty unless offered).
    static void postOcrParamUpdate(Device* device);

    // The result shown: 1 OK, anything else NG.
    int recognitionResult() const { return recognitionState; }
    bool decodeTestRunning() const { return pollTimer.isActive(); }
    ParamPageWidgetItem* recognitionModeRow() const { return recognitionModeItem; }
    ParamPageWidgetItem* decodeTypeRow() const { return decodeTypeItem; }
    ParamPageWidgetItem* decodeTestRow() const { return decodeTestItem; }
    ParamPageWidgetItem* ocrRoiRow() const { return ocrRoiItem; }

public slots:
    void retranslate() override;
    void onDrawButtonClicked();
    void onClearAllButtonClicked();
    void onClearCurrentButtonClicked();
    void onShapeClickedEventTriggered(QMap<QString, QVariant> data);
    void onRecognitionButtonClicked();
    void onTimeOut();
    bool recognitionModeChangedPreCallback();
    bool roiDecodeTypeChangedPreCallback();
    void onTipButtonClicked();
    void onOcrParamUpdateEventTrigger(QMap<QString, QVariant> data);
    void onOcrParamChanged();

private:
    enum class Answer { Confirm, Cancel, Gone };
    // Runs an "Info" box modally. Gone: the block went away while the box was open (nothing of it may be touched).
    Answer ask(const QString& text, bool withCancel, bool titleButtons);
    void setRecognitionState(int state);
    void post(const QString& name, QVariantMap data) const;

    QPushButton* drawButton;
    QPushButton* tipButton;
    QWidget* drawRowWidget;
    LxViewer::CoreEvent shapeClickedEvent;
    LxViewer::CoreEvent ocrParamUpdateEvent;
    QWidget* recognitionRowWidget;
    QPushButton* recognitionButton;
    QLabel* recognitionIcon;
    QLabel* recognitionText;
    QTimer pollTimer;
    ParamPageWidgetItem* recognitionModeItem = nullptr;
    ParamPageWidgetItem* decodeTypeItem = nullptr;
    ParamPageWidgetItem* decodeTestItem = nullptr;
    ParamPageWidgetItem* ocrRoiItem = nullptr;
    int recognitionState = 0;
    int decodeTypeIndex = -1;
    RoiOcrRules::DecodeTestPoll decodeTest;
};
