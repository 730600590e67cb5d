/*
 * Collects a row count, a column count and a sort rule, and hands them over through
 * chessBoarderSelected. Both spin boxes lead to onSpinBoxValueChanged, which compares the grid's
 * size with m_availableRoiCount and switches the confirm button. The limit starts at 0, so the
 * opener has to call setAvailableRoiCount before a grid can be confirmed.
 */
#include "imageview/ChessBoarderROIWidget.h"

#include "ui_ChessBoarderROIWidget.h"

#include <LxCommonGUI/LxInputRefusal.h>

ChessBoarderROIWidget::ChessBoarderROIWidget(QWidget* parent)
    : LxViewer::LxBaseWidget(parent), m_ui(new Ui::ChessBoarderROIWidgetClass), m_content(new QWidget(this))
{
    m_ui->setupUi(m_content);
    m_ui->sortTitleWidget->setCheckBoxVisible(false);
    m_ui->sortTitleWidget->setText(tr("ROI sort rules"));
    setTitle(tr("ChessBoarderROI"));
    connect(m_ui->confirmButton, &QPushButton::clicked, this, &ChessBoarderROIWidget::onConfirmButtonClicked);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &ChessBoarderROIWidget::onCancelButtonClicked);
    connect(m_ui->rowSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ChessBoarderROIWidget::onSpinBoxValueChanged);
    connect(m_ui->columnSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ChessBoarderROIWidget::onSpinBoxValueChanged);
    setContentsWidget(m_content);
    m_content->setFocusPolicy(Qt::StrongFocus);
}

ChessBoarderROIWidget::~ChessBoarderROIWidget()
{
    // The generated form class is no QObject, so Qt's parent ownership does not free it; the
    // widgets it made go with m_content.
    delete m_ui;
}

void ChessBoarderROIWidget::setAvailableRoiCount(int count)
{
    m_availableRoiCount = count;
    // The limit can change without a spin box moving, so the button is checked again here.
    onSpinBoxValueChanged();
}

void ChessBoarderROIWidget::onSpinBoxValueChanged()
{
    const int cells = m_ui->rowSpinBox->value() * m_ui->columnSpinBox->value();
    // With a limit of 20, 4 x 5 can be confirmed and 3 x 7 cannot.
    m_ui->confirmButton->setEnabled(cells <= m_availableRoiCount);
}

void ChessBoarderROIWidget::onConfirmButtonClicked()
{
    // A refused count would make a grid of the last number the typing passed through.
    if (LxViewer::holdsRefusedInput({m_ui->rowSpinBox, m_ui->columnSpinBox}))
        return;
    const QRadioButton* const buttons[] = {m_ui->radioButton_1, m_ui->radioButton_2, m_ui->radioButton_3,
                                           m_ui->radioButton_4, m_ui->radioButton_5, m_ui->radioButton_6,
                                           m_ui->radioButton_7, m_ui->radioButton_8};
    // Rule 1 stands when no button is checked; radioButton_3, at index 2, gives rule 3.
    int rule = 1;
    for (int i = 0; i < 8; ++i) {
        if (buttons[i]->isChecked()) {
            rule = i + 1;
            break;
        }
    }
    const int column = m_ui->columnSpinBox->value();
    const int row = m_ui->rowSpinBox->value();
    emit chessBoarderSelected(row, column, rule);
    close();
}

// Closes without emitting, so no grid is made.
void ChessBoarderROIWidget::onCancelButtonClicked()
{
    close();
}
