/*
 * Makes the time section of a header act as a sort button. Mouse moves and leaving the header go
 * through setHovered(), which swaps two style sheets, while a press emits the click signal and
 * flips the sort arrow. Both mouse handlers ask isOnSectionBorder() first and then pass the event
 * to QHeaderView, so dragging a border still resizes.
 */
#include "devicepage/CustomHeaderView.h"

#include <QMouseEvent>
#include <QStyle>

namespace {

const int timeSection = 1;

QString arrowStyle(const QString& up, const QString& down)
{
    return QStringLiteral("QHeaderView::up-arrow{ subcontrol-position: center left; padding-left: 51px; "
                          "image: url(%1); }"
                          "QHeaderView::down-arrow{ subcontrol-position: center left; padding-left: 51px; "
                          "image: url(%2); }")
        .arg(up, down);
}

const QString defaultStyle = arrowStyle(QStringLiteral(":/resources/icons/tableViewButton/default.png"),
                                        QStringLiteral(":/resources/icons/tableViewButton/toLowBtn.png"));
const QString hoverStyle = arrowStyle(QStringLiteral(":/resources/icons/tableViewButton/hover.png"),
                                      QStringLiteral(":/resources/icons/tableViewButton/hover.png"));

} // namespace

CustomHeaderView::CustomHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // Without tracking, move events come only while a button is held, and the hover would not
    // show.
    setMouseTracking(true);
    setStyleSheet(defaultStyle);
}

bool CustomHeaderView::isOnSectionBorder(int x) const
{
    const int visual = visualIndexAt(x);
    if (visual < 0)
        return false;
    // Neighbours are found by visual index, but position, size and resize mode take the logical
    // one; the two differ once sections are moved.
    const int logical = logicalIndex(visual);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(logical);
    const int right = left + sectionSize(logical);
    const bool resizable = sectionResizeMode(logical) == QHeaderView::Interactive;
    // With a margin of 4 and a section from 100 to 200, x from 196 on is its right border and x up
    // to 104 its left.
    if (right - x <= margin)
        return resizable;
    // Dragging a left border resizes the section before it, so that section's mode decides; the
    // first one has none before it.
    if (x - left <= margin && visual > 0)
        return sectionResizeMode(logicalIndex(visual - 1)) == QHeaderView::Interactive;
    return false;
}

void CustomHeaderView::setHovered(bool hovered)
{
    // Moves arrive in quick succession, and setting a style sheet restyles the widget, so only a
    // change gets through.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    setStyleSheet(hovered ? hoverStyle : defaultStyle);
}

void CustomHeaderView::leaveEvent(QEvent* event)
{
    setHovered(false);
    QHeaderView::leaveEvent(event);
}

void CustomHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->pos().x();
    if (!isOnSectionBorder(x))
        setHovered(visualIndexAt(x) == visualIndex(timeSection));
    QHeaderView::mouseMoveEvent(event);
}

void CustomHeaderView::mousePressEvent(QMouseEvent* event)
{
    const int x = event->pos().x();
    if (!isOnSectionBorder(x) && logicalIndexAt(x) == timeSection) {
        // Emitted before the arrow turns: a directly connected slot still reads the old sort
        // order.
        emit sectionClicked(timeSection);
        setSortIndicator(timeSection,
                         sortIndicatorOrder() == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    QHeaderView::mousePressEvent(event);
}
