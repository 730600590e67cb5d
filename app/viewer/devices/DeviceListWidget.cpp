#include "devices/DeviceListWidget.h"

#include "devices/DeviceItemWidget.h"

#include <QVariant>
#include <QVBoxLayout>

DeviceListWidget::DeviceListWidget(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(0);
}

DeviceListWidget::~DeviceListWidget()
{
    // A row may be the sender of the signal that ends the list; it goes once that emission has returned.
    for (DeviceItemWidget* item : qAsConst(m_items))
        item->deleteLater();
}

void DeviceListWidget::addItem(const QString& text)
{
    auto* item = new DeviceItemWidget(text, this);
    m_items.append(item);
    m_layout->addWidget(item);
    connect(item, &DeviceItemWidget::clicked, this, &DeviceListWidget::onItemClicked);
    connect(item, &DeviceItemWidget::closeRequested, this, &DeviceListWidget::onItemCloseRequested);
}

void DeviceListWidget::setCurrentIndex(int index)
{
    for (DeviceItemWidget* item : qAsConst(m_items))
        item->setSelected(false);
    if (DeviceItemWidget* item = m_items.value(index))
        item->setSelected(true);
}

void DeviceListWidget::onItemClicked(DeviceItemWidget* item)
{
    const int index = m_items.indexOf(item);
    if (index < 0)
        return;
    emit deviceClicked(index);
    setCurrentIndex(index);
    // The popup holding the list goes, and the list with it.
    if (QWidget* popup = parentWidget())
        popup->deleteLater();
}

void DeviceListWidget::onItemCloseRequested(DeviceItemWidget* item)
{
    const int index = m_items.indexOf(item);
    if (index < 0)
        return;
    // Out of the popup first: the popup goes at once, while the list and the emitting row must outlive this call.
    setParent(nullptr);
    if (QWidget* popup = property("PopWidget").value<QWidget*>())
        delete popup;
    deleteLater();
    emit deviceClosed(index);
}
