#pragma once

#include <paramrows/ParamPageWidget.h>

#include <lxviewercore/CoreEvent.h>

#include <QMap>
#include <QVariant>

class QPushButton;

// The "Code ROI Configuration" block of the decoding page: draws a decode ROI, adds a checkerboard of them and
// clears all or the selected one, all through the image view of the same reader (bus events "DrawCodeROI",
// "AddCodeMultiROI", "ClearCodeROI" with "RoiType" 0), and shows the reader's ROI numbers, re-read whenever the
// image view reports a change ("ShapeClicked"). The block itself draws nothing and executes no clear command.
class CodeRoiCfgWidget : public ParamPageWidget {
    Q_OBJECT
public:
    CodeRoiCfgWidget(Device* device, QWidget* parent);
    ~CodeRoiCfgWidget() override;

    QPushButton* drawButtonWidget() const { return drawButton; }
    QPushButton* addButtonWidget() const { return addButton; }

public slots:
    void retranslate() override;
    void onDrawButtonClicked();
    void onAddButtonClicked();
    void onClearAllButtonClicked();
    void onClearCurrentButtonClicked();
    void onShapeClickedEventTriggered(QMap<QString, QVariant> data);

private:
    void post(const QString& name, QVariantMap data) const;

    QPushButton* drawButton;
    QPushButton* addButton;
    LxViewer::CoreEvent shapeClickedEvent;
};
