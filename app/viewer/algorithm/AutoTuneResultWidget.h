#pragma once

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>

#include <memory>

namespace Ui {
class AutoTuneResultWidgetClass;
}

// The outcome of a successful OCR tune, read once from the reader: "OK", the light channels in use with their
// colours and the exposure time. "Save" keeps the tuned settings ("OCRAutotuneConfirm"); "Cancel" and the title
// bar's close drop them ("OCRAutotuneCancel"). Every ending sends exactly one command and closes the dialog.
class AutoTuneResultWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    AutoTuneResultWidget(Device* device, QWidget* parent);
    ~AutoTuneResultWidget() override;

private slots:
    void onConfirmButtonClicked();
    void onCancelButtonClicked();

private:
    void fillTable();
    void finish(const QString& command);

    Device* device;
    QWidget* formHost;
    std::unique_ptr<Ui::AutoTuneResultWidgetClass> ui;
};
