/*
 * Extends QScrollArea with the library's scroll bars, drag scrolling and a guard that takes the
 * focus from a spin box scrolled out of view. The guard runs as an event filter whenever the area
 * itself is painted. Gesture and overshoot settings live in the QScroller of the viewport; each
 * setter reads the whole property set, changes its own metrics and writes it back, so the others
 * survive.
 */
#include "LxCommonGUI/LxScrollArea.h"
#include "LxScrollArea_p.h"

#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxCommonGUI/LxScrollBar.h"
#include "LxCommonGUI/LxSpinBox.h"

#include <QEvent>
#include <QScroller>
#include <QScrollerProperties>

namespace LxViewer {

namespace {

// QRect corners are inclusive, so mapping both keeps the size: a 100x30 widget at global (200, 50)
// gives (200, 50) and (299, 79).
QRect globalRect(const QWidget* widget, const QRect& rect)
{
    return QRect(widget->mapToGlobal(rect.topLeft()), widget->mapToGlobal(rect.bottomRight()));
}

} // namespace

bool LxScrollAreaPrivate::eventFilter(QObject* watched, QEvent* event)
{
    Q_Q(LxScrollArea);
    if (event->type() != QEvent::Paint || watched != q)
        return false;
    QWidget* focused = q->focusWidget();
    // The guard covers the two library box classes; other focused widgets keep their focus when
    // scrolled away.
    QWidget* spinBox = qobject_cast<LxSpinBox*>(focused);
    if (!spinBox)
        spinBox = qobject_cast<LxDoubleSpinBox*>(focused);
    if (!spinBox)
        return false;
    const QRect boxRect = globalRect(spinBox, spinBox->rect());
    const QWidget* viewport = q->viewport();
    // The box may be nested deep in the content, so both rectangles are compared in global
    // coordinates. The -1 gives the inclusive corner, as in globalRect.
    const QRect viewportRect(q->mapToGlobal(viewport->mapTo(q, QPoint(0, 0))),
                             q->mapToGlobal(viewport->mapTo(q, QPoint(viewport->width() - 1, viewport->height() - 1))));
    // One shared pixel is enough to keep the focus.
    if (!boxRect.intersects(viewportRect))
        spinBox->clearFocus();
    return false;
}

LxScrollArea::LxScrollArea(QWidget* parent) : QScrollArea(parent), d_ptr(new LxScrollAreaPrivate)
{
    Q_D(LxScrollArea);
    d->q_ptr = this;
    // The name limits the style sheet's selector to this widget, so the content does not inherit
    // the transparent background.
    setObjectName(QStringLiteral("LxScrollArea"));
    setStyleSheet(QStringLiteral("#LxScrollArea{background-color:transparent;border:0px;}"));
    // Qt copies the orientation, range and steps of the replaced bar and then deletes it, so no
    // orientation is passed here.
    setHorizontalScrollBar(new LxScrollBar(this));
    setVerticalScrollBar(new LxScrollBar(this));
    installEventFilter(d);
}

LxScrollArea::~LxScrollArea() = default;

void LxScrollArea::setIsGrabGesture(bool isEnable, double mousePressEventDelay)
{
    if (!isEnable) {
        QScroller::ungrabGesture(viewport());
        return;
    }
    // With the left button used for dragging, a press is held back for mousePressEventDelay
    // seconds while the scroller decides whether it starts a drag.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, mousePressEventDelay);
    // Past the end the content follows the drag at this factor: 100 pixels of drag move it by 35.
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.35);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollTime, 0.5);
    properties.setScrollMetric(QScrollerProperties::FrameRate, QScrollerProperties::Fps60);
    scroller->setScrollerProperties(properties);
}

void LxScrollArea::setIsOverShoot(Qt::Orientation orientation, bool isEnable)
{
    QScroller* scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    const QVariant policy = QVariant::fromValue(isEnable ? QScrollerProperties::OvershootAlwaysOn
                                                         : QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(orientation == Qt::Horizontal ? QScrollerProperties::HorizontalOvershootPolicy
                                                             : QScrollerProperties::VerticalOvershootPolicy,
                               policy);
    scroller->setScrollerProperties(properties);
}

// True for the always-on policy alone; Qt's default, overshoot when scrollable, reads as false
// until setIsOverShoot turns it on.
bool LxScrollArea::getIsOverShoot(Qt::Orientation orientation) const
{
    const QScrollerProperties properties = QScroller::scroller(viewport())->scrollerProperties();
    const QVariant policy =
        properties.scrollMetric(orientation == Qt::Horizontal ? QScrollerProperties::HorizontalOvershootPolicy
                                                              : QScrollerProperties::VerticalOvershootPolicy);
    return policy.value<QScrollerProperties::OvershootPolicy>() == QScrollerProperties::OvershootAlwaysOn;
}

void LxScrollArea::setIsAnimation(Qt::Orientation orientation, bool isAnimation)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // A bar of another class, put in through QScrollArea, is left as it is, and the getter reports
    // false for it.
    if (auto* lxBar = qobject_cast<LxScrollBar*>(bar))
        lxBar->setIsAnimation(isAnimation);
}

bool LxScrollArea::getIsAnimation(Qt::Orientation orientation) const
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const auto* lxBar = qobject_cast<const LxScrollBar*>(bar);
    return lxBar && lxBar->getIsAnimation();
}

} // namespace LxViewer
