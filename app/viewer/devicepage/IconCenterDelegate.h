#pragma once

#include <QStyledItemDelegate>

// Paints the state icon of the result table's first column at 10 x 10 in the middle of its cell, and the cell's
// selection over it.
class IconCenterDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit IconCenterDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
