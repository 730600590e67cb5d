#pragma once

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>

#include <QString>

// The result dialogs of an auto tune: confirm keeps the tuned parameters on the reader, cancel discards them; both
// close the dialog. A first form: the page's own issue shows the tuned values.
class AutoTuneResultBase : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    AutoTuneResultBase(Device* device, const QString& confirmCommand, const QString& cancelCommand, QWidget* parent);

protected:
    Device* m_device;

private:
    void run(const QString& command);
};

// Barcode reader: confirm executes "AutotuneConfirm", cancel "AutotuneCancel".
class AutoTuneResultExWidget : public AutoTuneResultBase {
    Q_OBJECT
public:
    AutoTuneResultExWidget(Device* device, QWidget* parent);
};

// OCR reader: confirm executes "OCRAutotuneConfirm", cancel "OCRAutotuneCancel".
class AutoTuneResultWidget : public AutoTuneResultBase {
    Q_OBJECT
public:
    AutoTuneResultWidget(Device* device, QWidget* parent);
};

// The auto-tune settings editors (barcode and OCR scenario), shown as popup content. A first form.
class TuneSettingStandardWidget : public QWidget {
    Q_OBJECT
public:
    TuneSettingStandardWidget(Device* device, QWidget* parent);
};

class TuneSettingWidget : public QWidget {
    Q_OBJECT
public:
    TuneSettingWidget(Device* device, QWidget* parent);
};
