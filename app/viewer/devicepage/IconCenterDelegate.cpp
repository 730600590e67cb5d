/*
 * Draws a cell's decoration icon itself at a fixed size and leaves cells without an icon to the
 * base delegate.
 */
#include "devicepage/IconCenterDelegate.h"

#include <QIcon>
#include <QPainter>

IconCenterDelegate::IconCenterDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

void IconCenterDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (icon.isNull()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRect cell = option.rect;
    // A cell of 150 x 36 at (0, 0) puts the icon at (70, 13).
    const QRect target(cell.x() + (cell.width() - 10) / 2, cell.y() + (cell.height() - 10) / 2, 10, 10);
    icon.paint(painter, target, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    painter->restore();
    // Painted after the icon, with alpha 153 of 255, so the icon still shows through the selection
    // colour.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, QColor(75, 210, 149, 153));
}
