#pragma once

#include <lxviewercore/IDevice.h>

#include <QList>
#include <QWidget>

#include <memory>

namespace Ui {
class TuneSettingWidgetClass;
}
namespace LxViewer {
class LxMultiCheckTitleWidget;
}
class QCheckBox;

// What an OCR tune may vary, shown in a popup: the light colours of the bar and the coaxial light (a box per colour,
// a tri-state title per light) and the highest exposure time. Filled from the reader when built, with nothing
// written; each user change is written at once.
class TuneSettingWidget : public QWidget {
    Q_OBJECT
public:
    TuneSettingWidget(Device* device, QWidget* parent);
    ~TuneSettingWidget() override;

private slots:
    void onBarLightWidgetStateChanged();
    void onCoaxialLightWidgetStateChanged();
    void onBarLightCheckBoxChanged();
    void onCoaxialLightCheckBoxChanged();
    void onExposureTimeSpinBoxChanged(int value);

private:
    void fill();
    void titleClicked(LxViewer::LxMultiCheckTitleWidget* title, const QList<QCheckBox*>& boxes);
    void boxChanged(QCheckBox* box, LxViewer::LxMultiCheckTitleWidget* title, const QList<QCheckBox*>& boxes);

    Device* device;
    std::unique_ptr<Ui::TuneSettingWidgetClass> ui;
    QList<QCheckBox*> barBoxes;
    QList<QCheckBox*> coaxialBoxes;
};
