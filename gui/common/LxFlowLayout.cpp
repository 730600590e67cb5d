/*
 * Arranges items like tiles, left to right in rows, and starts a new row where the next item no
 * longer fits. The items sit in one list in the private object: Qt adds to it and takes from it,
 * and each geometry pass walks it in order and places items by their own size hints. With
 * animation on, a widget glides to its new position. The height for a given width is worked out
 * from the first item alone, so it suits tiles of equal size.
 */
#include "LxCommonGUI/LxFlowLayout.h"

#include <QEasingCurve>
#include <QList>
#include <QPropertyAnimation>
#include <QWidget>

namespace LxViewer {

class LxFlowLayoutPrivate : public QObject {
public:
    explicit LxFlowLayoutPrivate(QObject* parent) : QObject(parent) {}

    LxFlowLayout* q_ptr = nullptr;
    // (-1, -1) means that no size was set; itemSize() then answers with minimumSize(). The value
    // does not steer setGeometry, which goes by the items' own hints.
    QSize itemSize{-1, -1};
    QList<QLayoutItem*> itemList;
    bool animationEnabled = false;
    bool autoCalMinimumHeight = false;
};

LxFlowLayout::LxFlowLayout(QWidget* parent, int, int) : QLayout(parent), d_ptr(new LxFlowLayoutPrivate(this))
{
    d_ptr->q_ptr = this;
}

LxFlowLayout::~LxFlowLayout()
{
    // QLayout does not delete its items, so the layout does it here. The private object still
    // exists at this point, and takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void LxFlowLayout::setHorizontalSpacing(int)
{
}

void LxFlowLayout::setVerticalSpacing(int)
{
}

int LxFlowLayout::horizontalSpacing() const
{
    // heightForWidth counts tiles without gaps, so a spacing other than 0 would have to be added
    // there too.
    return 0;
}

int LxFlowLayout::verticalSpacing() const
{
    return 0;
}

void LxFlowLayout::setItemSize(const QSize& size)
{
    d_func()->itemSize = size;
}

QSize LxFlowLayout::itemSize() const
{
    const QSize size = d_func()->itemSize;
    return size == QSize(-1, -1) ? minimumSize() : size;
}

void LxFlowLayout::setAnimationEnabled(bool enabled)
{
    d_func()->animationEnabled = enabled;
}

void LxFlowLayout::setAutoCalMinimumHeightEnabled(bool enabled)
{
    d_func()->autoCalMinimumHeight = enabled;
}

void LxFlowLayout::addItem(QLayoutItem* item)
{
    d_func()->itemList.append(item);
}

QLayoutItem* LxFlowLayout::itemAt(int index) const
{
    const auto& items = d_func()->itemList;
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem* LxFlowLayout::takeAt(int index)
{
    auto& items = d_func()->itemList;
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

int LxFlowLayout::count() const
{
    return d_func()->itemList.size();
}

QSize LxFlowLayout::sizeHint() const
{
    return d_func()->itemSize;
}

QSize LxFlowLayout::minimumSize() const
{
    QSize size;
    // Width and height are maximised separately: items of 80x20 and 40x60 give 80x60 before the
    // margins are added.
    for (const QLayoutItem* item : d_func()->itemList)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void LxFlowLayout::setGeometry(const QRect& rect)
{
    Q_D(LxFlowLayout);
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : d->itemList) {
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + horizontalSpacing();
        // The right edge is exclusive, so that tiles fill a width that is a multiple of theirs, as heightForWidth
        // counts them.
        if (x + hint.width() > area.x() + area.width() && rowHeight > 0) {
            // In an area 300 wide, the third tile of 100 ends exactly at 300 and stays; the fourth
            // would end at 400 and wraps. As rowHeight is 0 at the start of a row, an item wider
            // than the area is still placed there.
            x = area.x();
            y += rowHeight + verticalSpacing();
            nextX = x + hint.width() + horizontalSpacing();
            rowHeight = 0;
        }
        const QRect target(QPoint(x, y), hint);
        if (item->geometry().topLeft() != target.topLeft()) {
            QWidget* widget = item->widget();
            // An item without a widget (a spacer) has nothing to glide and is placed at once.
            if (d->animationEnabled && widget) {
                auto* animation = new QPropertyAnimation(widget, "geometry");
                animation->setStartValue(widget->geometry());
                animation->setEndValue(target);
                animation->setDuration(300);
                animation->setEasingCurve(QEasingCurve::InOutSine);
                animation->start(QAbstractAnimation::DeleteWhenStopped);
            } else {
                item->setGeometry(target);
            }
        }
        x = nextX;
        rowHeight = qMax(rowHeight, hint.height());
    }
}

bool LxFlowLayout::hasHeightForWidth() const
{
    return d_func()->autoCalMinimumHeight;
}

int LxFlowLayout::heightForWidth(int width) const
{
    const auto& items = d_func()->itemList;
    if (items.isEmpty())
        return 0;
    const QSize tile = items.first()->sizeHint();
    if (tile.width() <= 0)
        return 0;
    const int columns = width / tile.width();
    if (columns <= 0)
        return 0;
    // Rounds up for a last row that is partly filled: 7 tiles of 100x50 in a width of 350 make 3
    // columns and 3 rows, so 150.
    const int rows = items.size() / columns + (items.size() % columns ? 1 : 0);
    return rows * tile.height();
}

} // namespace LxViewer
