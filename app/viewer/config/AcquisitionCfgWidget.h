#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

class FocusCfgWidget;
class ImageCfgWidget;
class LightCfgWidget;
class OtherCfgWidget;
class PreProcessWidget;

namespace Ui {
class AcquisitionCfgWidgetClass;
}

// The acquisition configuration page of one reader: the parameter-group strip, which the device page fills and
// drives through `ui`, above five collapsible blocks (image, focus, light, preprocessing, others). The focus block
// is hidden for lenses the reader cannot focus; the preprocessing block's add button follows its free slots.
class AcquisitionCfgWidget : public QWidget {
    Q_OBJECT
public:
    explicit AcquisitionCfgWidget(QWidget* parent = nullptr);
    ~AcquisitionCfgWidget() override;

    // Binds the page to its reader and builds the five blocks; once, right after construction.
    void setIDevice(Device* device);
    void retranslate();
    // Re-reads the image, focus, light and other blocks (each only while it shows).
    void updateWidget();

    Device* device = nullptr;
    ImageCfgWidget* imageCfgWidget = nullptr;
    FocusCfgWidget* focusCfgWidget = nullptr;
    LightCfgWidget* lightCfgWidget = nullptr;
    PreProcessWidget* preProcessWidget = nullptr;
    OtherCfgWidget* otherCfgWidget = nullptr;
    Ui::AcquisitionCfgWidgetClass* ui;

private:
    void setBlockTitles();
    void onAddPreProcessGroup();
};
