/*
 * Shows the number of reader pages it was given, with a back button that emits closeButtonClicked
 * and then closes the window. It keeps its own copy of the map, so pages added or removed later do
 * not count until setDeviceWidgets is called again.
 */
#include "devices/DeviceMonitorWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DeviceMonitorWidget::DeviceMonitorWidget(QWidget* parent) : LxViewer::LxBaseWidget(parent), m_label(new QLabel)
{
    setTitle(tr("Multi-device monitor"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* back = new QPushButton(tr("Back"), content);
    back->setObjectName(QStringLiteral("backButton"));
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addWidget(m_label, 1, Qt::AlignCenter);
    setContentsWidget(content);
    connect(back, &QPushButton::clicked, this, [this] {
        emit closeButtonClicked();
        close();
    });
}

void DeviceMonitorWidget::setDeviceWidgets(const QMap<Device*, DeviceWidget*>& pages)
{
    m_pages = pages;
    m_label->setText(tr("%n reader(s)", nullptr, pages.size()));
}
