/*
 * Lays out equal tiles in a flow, with the arithmetic left to CodeTypeRules. The height and the
 * positions are both computed from the parent widget's width and the same item size, so they agree
 * with each other.
 */
#include "algorithm/CLayout.h"

#include "algorithm/CodeTypeRules.h"

#include <QWidget>

CLayout::CLayout(QWidget* parent) : QLayout(parent)
{
}

// The layout owns its items. takeAt gives null once the list is empty, which ends the loop.
CLayout::~CLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

// The size starts as -1 by -1, so it has to be set before the first pass that places items.
void CLayout::setItemSize(const QSize& size)
{
    m_itemSize = size;
    invalidate();
}

void CLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* CLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* CLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int CLayout::count() const
{
    return m_items.size();
}

QSize CLayout::sizeHint() const
{
    return m_itemSize;
}

QSize CLayout::minimumSize() const
{
    return QSize();
}

bool CLayout::hasHeightForWidth() const
{
    return true;
}

int CLayout::heightForWidth(int) const
{
    QWidget* widget = parentWidget();
    // A layout taken off its widget has nothing to measure.
    if (!widget)
        return 0;
    const int height = CodeTypeRules::flowHeight(m_items.size(), widget->width(), contentsMargins(), m_itemSize);
    // Resizing triggers another layout pass; the comparison ends that cycle once the height fits.
    if (height > 0 && widget->height() != height)
        widget->resize(widget->width(), height);
    return height;
}

void CLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QWidget* widget = parentWidget();
    if (!widget)
        return;
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(
            QRect(CodeTypeRules::flowPosition(i, widget->width(), contentsMargins(), m_itemSize), m_itemSize));
}
