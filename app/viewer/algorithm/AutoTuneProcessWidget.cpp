#include "algorithm/AutoTuneProcessWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

AutoTuneProcessWidget::AutoTuneProcessWidget(QWidget* parent)
    : LxViewer::LxBaseWidget(tr("Automatic tune"), parent), m_icon(new QLabel(this)), m_text(new QLabel(this)),
      m_cancel(new QPushButton(tr("Cancel"), this))
{
    setButtonTypes(CloseButton);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    m_icon->setObjectName(QStringLiteral("processingIconLabel"));
    m_icon->setFixedSize(40, 40);
    m_icon->setAlignment(Qt::AlignCenter);
    m_text->setObjectName(QStringLiteral("tipTextLabel"));
    m_text->setAlignment(Qt::AlignCenter);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_text);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    setContentsWidget(content);
    m_pixmap.load(QStringLiteral(":/resources/icons/tools/load.png"));
    m_icon->setPixmap(m_pixmap);
    m_rotate.setInterval(100);
    connect(&m_rotate, &QTimer::timeout, this, &AutoTuneProcessWidget::rotatePixmap);
    m_rotate.start();
    connect(m_cancel, &QPushButton::clicked, this, &AutoTuneProcessWidget::onCancelButtonClicked);
}

void AutoTuneProcessWidget::setText(const QString& text)
{
    m_text->setText(text);
}

QString AutoTuneProcessWidget::text() const
{
    return m_text->text();
}

void AutoTuneProcessWidget::onCancelButtonClicked()
{
    emit closeButtonClicked();
    close();
}

void AutoTuneProcessWidget::rotatePixmap()
{
    m_angle = (m_angle + 20) % 360;
    QTransform rotation;
    rotation.rotate(m_angle);
    m_icon->setPixmap(m_pixmap.transformed(rotation, Qt::SmoothTransformation));
}
