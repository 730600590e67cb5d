#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

namespace Ui {
class ChessBoarderROIWidgetClass;
}

// The modal dialog in which the user asks for a chessboard of code ROIs: rows, columns and one of eight ROI sort
// rules. Confirm is enabled only while rows x columns fits the ROI count its opener allows.
class ChessBoarderROIWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit ChessBoarderROIWidget(QWidget* parent = nullptr);
    ~ChessBoarderROIWidget() override;

    void setAvailableRoiCount(int count);
    Ui::ChessBoarderROIWidgetClass* form() const { return m_ui; }

signals:
    void chessBoarderSelected(int row, int column, int rule);

private slots:
    void onConfirmButtonClicked();
    void onCancelButtonClicked();
    void onSpinBoxValueChanged();

private:
    Ui::ChessBoarderROIWidgetClass* m_ui;
    QWidget* m_content;
    int m_availableRoiCount = 0;
};
