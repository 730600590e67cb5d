#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

#include <QColor>

namespace Ui {
class ShowSettingWidgetClass;
}

// "Result Show": at which corner of each code its decoded text is drawn (or none) and in which colour. Holds no
// settings: the opener passes the values in and gets the chosen ones from paramsChange on "Save".
class ShowSettingWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit ShowSettingWidget(QWidget* parent);
    ~ShowSettingWidget() override;

    // Position 0 top left, 1 top right, 2 bottom left, 3 bottom right, 4 none.
    void setParams(int position, const QColor& color);

signals:
    void paramsChange(int position, QColor color);

protected:
    // The colour the user picks, starting from `current`; invalid when the colour dialog is cancelled.
    virtual QColor pickColor(const QColor& current);

private slots:
    void onColorSelectButtonClicked();
    void onConfirmButtonClicked();
    void onCancelButtonClicked();

private:
    QWidget* m_hostWidget;
    QColor m_color;
    Ui::ShowSettingWidgetClass* m_ui;
};
