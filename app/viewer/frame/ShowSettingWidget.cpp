/*
 * Lets the user pick a position and a colour and hands both over in one signal. setParams is where
 * the stored colour, the button's background and its text change together, so a picked colour goes
 * back through it. Save emits the combo box index with the stored colour; Cancel closes without a
 * signal.
 */
#include "frame/ShowSettingWidget.h"

#include "ui_ShowSettingWidget.h"

#include <QColorDialog>

ShowSettingWidget::ShowSettingWidget(QWidget* parent)
    : LxViewer::LxBaseWidget(parent), m_hostWidget(new QWidget(this)), m_ui(new Ui::ShowSettingWidgetClass)
{
    m_ui->setupUi(m_hostWidget);
    setTitle(tr("Result Show"));
    connect(m_ui->colorSelectButton, &QPushButton::clicked, this, &ShowSettingWidget::onColorSelectButtonClicked);
    connect(m_ui->confirmButton, &QPushButton::clicked, this, &ShowSettingWidget::onConfirmButtonClicked);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &ShowSettingWidget::onCancelButtonClicked);
    setContentsWidget(m_hostWidget);
}

ShowSettingWidget::~ShowSettingWidget()
{
    delete m_ui;
    m_hostWidget->deleteLater();
}

void ShowSettingWidget::setParams(int position, const QColor& color)
{
    m_color = color;
    m_ui->comboBox->setCurrentIndex(position);
    m_ui->colorSelectButton->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
    // Pure red, for example, gives the text rgb(255,0,0) over a background of #ff0000.
    m_ui->colorSelectButton->setText(
        QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue()));
}

QColor ShowSettingWidget::pickColor(const QColor& current)
{
    return QColorDialog::getColor(current, nullptr, tr("Select Color"));
}

void ShowSettingWidget::onColorSelectButtonClicked()
{
    const QColor picked = pickColor(m_color);
    if (!picked.isValid())
        return;
    // Passing the current index back keeps a position that was chosen but not yet saved.
    setParams(m_ui->comboBox->currentIndex(), picked);
}

void ShowSettingWidget::onConfirmButtonClicked()
{
    emit paramsChange(m_ui->comboBox->currentIndex(), m_color);
    close();
}

void ShowSettingWidget::onCancelButtonClicked()
{
    close();
}
