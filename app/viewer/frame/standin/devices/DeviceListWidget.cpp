/*
 * Builds a fixed-width list whose rows hold a label and a close button, and turns presses and
 * close clicks into row indexes for its owner. A close click only emits deviceClosed; the row
 * itself stays.
 */
#include "devices/DeviceListWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DeviceListWidget::DeviceListWidget(QWidget* parent) : QWidget(parent), m_list(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setFrameShape(QFrame::NoFrame);
    setFixedWidth(280);
    connect(m_list, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) { emit deviceClicked(m_list->row(item)); });
}

void DeviceListWidget::addItem(const QString& text)
{
    auto* item = new QListWidgetItem(m_list);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 4, 0);
    layout->addWidget(new QLabel(text, row), 1);
    auto* close = new QPushButton(QStringLiteral("x"), row);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFixedSize(20, 20);
    layout->addWidget(close);
    item->setSizeHint(QSize(260, 30));
    m_list->setItemWidget(item, row);
    // The row is looked up at click time, since an index captured here would be wrong once an
    // earlier row went away.
    connect(close, &QPushButton::clicked, this, [this, item] { emit deviceClosed(m_list->row(item)); });
    // Three rows give 94 pixels; from ten rows on the height stays at 304.
    setFixedHeight(qMin(30 * m_list->count() + 4, 304));
}

void DeviceListWidget::setCurrentIndex(int index)
{
    m_list->setCurrentRow(index);
}

int DeviceListWidget::count() const
{
    return m_list->count();
}
