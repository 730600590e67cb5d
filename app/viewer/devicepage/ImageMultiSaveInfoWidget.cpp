/*
 * Shows the figures of a saving run in labels and folds part of them away. Each setter stores its
 * number before it formats its label, so retranslate can call the setters again with the stored
 * values and only the words change.
 */
#include "devicepage/ImageMultiSaveInfoWidget.h"

#include "ui_ImageMultiSaveInfoWidget.h"

ImageMultiSaveInfoWidget::ImageMultiSaveInfoWidget(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::ImageMultiSaveInfoWidget)
{
    m_ui->setupUi(this);
    connect(m_ui->btnFold, &QPushButton::clicked, this, &ImageMultiSaveInfoWidget::onFoldButtonClicked);
}

ImageMultiSaveInfoWidget::~ImageMultiSaveInfoWidget()
{
    // The form object has no parent that would delete it; the widgets it points to go with this
    // widget.
    delete m_ui;
}

void ImageMultiSaveInfoWidget::setImageCount(uint count)
{
    m_images = count;
    m_ui->lbTotalCount->setText(QStringLiteral("%1 %2").arg(QString::number(count), tr("Images")));
}

void ImageMultiSaveInfoWidget::setCacheUsageRate(uchar rate)
{
    m_usageRate = rate;
    // The last percent sign has no digit after it, so arg leaves it alone: a rate of 40 ends in
    // "40%".
    m_ui->lbBufferUsageRate->setText(QStringLiteral("%1 %2%").arg(tr("Cache usage rate"), QString::number(rate)));
}

void ImageMultiSaveInfoWidget::setProcessedCount(uint count)
{
    m_processed = count;
    m_ui->lbDealCount->setText(QStringLiteral("%1 %2").arg(tr("Processed"), QString::number(count)));
}

void ImageMultiSaveInfoWidget::setDiscardCount(uint count)
{
    m_discard = count;
    m_ui->lbDiscardCount->setText(QStringLiteral("%1 %2").arg(tr("Discard"), QString::number(count)));
}

void ImageMultiSaveInfoWidget::retranslate()
{
    setImageCount(m_images);
    setCacheUsageRate(m_usageRate);
    setProcessedCount(m_processed);
    setDiscardCount(m_discard);
}

void ImageMultiSaveInfoWidget::onFoldButtonClicked()
{
    // isHidden asks for the widget's own flag, so the toggle also works while the panel itself is
    // not on the screen.
    m_ui->wdgButtom->setVisible(m_ui->wdgButtom->isHidden());
}
