#pragma once

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/IDevice.h>

#include <QMap>
#include <QVariant>
#include <QWidget>

class CodeParamCfgWidget;
class CodeRoiCfgWidget;
class CodeTypeWidget;
class OcrCfgWidget;

namespace Ui {
class AlgorithmCfgWidgetClass;
}

// The decoding page of one reader: the parameter-group strip, which the device page fills and drives through
// `ui`, above collapsible blocks for the code types, the code parameters, the decode regions and OCR. The code
// types are not offered while the reader's OCR follows the decoding.
class AlgorithmCfgWidget : public QWidget {
    Q_OBJECT
public:
    explicit AlgorithmCfgWidget(QWidget* parent = nullptr);
    ~AlgorithmCfgWidget() override;

    // Binds the page to its reader and builds the blocks; once, right after construction.
    void setIDevice(Device* device);
    void retranslate();
    // Re-reads the blocks (each only while it shows).
    void updateWidget();

    // Whether the code-type block is offered for an "OcrParamUpdate" payload's OCR switch and recognition mode.
    static bool codeTypesOffered(bool ocr, const QString& recognitionMode);

    Device* device = nullptr;
    CodeTypeWidget* codeTypeWidget = nullptr;
    CodeParamCfgWidget* codeParamCfgWidget = nullptr;
    CodeRoiCfgWidget* codeRoiCfgWidget = nullptr;
    OcrCfgWidget* ocrCfgWidget = nullptr;
    Ui::AlgorithmCfgWidgetClass* ui;

public slots:
    void onOcrParamUpdateEventTrigger(QMap<QString, QVariant> data);

private:
    void setBlockTitles();

    LxViewer::CoreEvent ocrParamUpdateEvent;
};
