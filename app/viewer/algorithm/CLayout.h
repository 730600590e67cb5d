#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

// Places items of one common size in rows, left to right, on the widget it is installed on, and starts a new row
// where the next item would cross that widget's right edge. It sizes the widget to the height the rows need, so
// the tiles flow with the page's width. Both the placement and the height use the widget's own width.
class CLayout : public QLayout {
public:
    explicit CLayout(QWidget* parent);
    ~CLayout() override;

    // The size every item gets (its own size hint is not asked).
    void setItemSize(const QSize& size);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    // One item's size, not the whole flow's.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    // The height for the widget's current width (the argument is not used); resizes the widget to it.
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> m_items;
    QSize m_itemSize{-1, -1};
};
