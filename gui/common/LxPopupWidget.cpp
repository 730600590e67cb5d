/*
 * Provides a frameless popup with a painted shadow, and closes those made by create() when the
 * user presses or scrolls outside them. The popup's own event filter reports showing and hiding to
 * a shared application filter, which offers mouse events to the shown popups in turn. A popup
 * built directly with the constructor takes no part in this.
 */
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxPopupWidget_p.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWheelEvent>

namespace LxViewer {

namespace {

// Width of the border kept free for the shadow; the layout margins and the painting must agree on
// it.
constexpr int ShadowWidth = 6;

// One application filter serves every factory-made popup and looks only at those that are shown: the pages keep
// many popups alive and hidden, and every event the application dispatches passes this filter.
class OutsideEventFilter : public QObject {
public:
    // The application owns the filter; the QPointer turns null when it is deleted, so a later call
    // makes a new one instead of using a dead pointer. A QCoreApplication must exist.
    static OutsideEventFilter* instance()
    {
        static QPointer<OutsideEventFilter> filter;
        if (!filter) {
            filter = new OutsideEventFilter(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(filter);
        }
        return filter;
    }

    void setShown(LxPopupWidgetPrivate* popup, bool shown)
    {
        shownPopups.removeAll(popup);
        // The latest shown first, as the filters of several popups would run.
        if (shown)
            shownPopups.prepend(popup);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (shownPopups.isEmpty())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::MouseMove:
            break;
        default:
            return false;
        }
        // A popup closed on the way leaves the list; the others still see the event.
        const QList<LxPopupWidgetPrivate*> popups = shownPopups;
        // The pointer is used only after the live list confirms it. A true result withholds the
        // event from its target and from the popups left.
        for (LxPopupWidgetPrivate* popup : popups)
            if (shownPopups.contains(popup) && popup->filterApplicationEvent(event))
                return true;
        return false;
    }

private:
    using QObject::QObject;
    QList<LxPopupWidgetPrivate*> shownPopups;
};

} // namespace

// filterInstalled spares popups that never registered, and the application check avoids creating a
// filter with no application to own it.
LxPopupWidgetPrivate::~LxPopupWidgetPrivate()
{
    if (filterInstalled && QCoreApplication::instance())
        OutsideEventFilter::instance()->setShown(this, false);
}

// Needs q_ptr to be set. The current visibility is recorded too, since the filter only hears of
// later changes.
void LxPopupWidgetPrivate::installApplicationFilter()
{
    Q_Q(LxPopupWidget);
    filterInstalled = true;
    q->installEventFilter(this);
    OutsideEventFilter::instance()->setShown(this, q->isVisible());
}

bool LxPopupWidgetPrivate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == q_ptr && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        OutsideEventFilter::instance()->setShown(this, event->type() == QEvent::Show);
    return false;
}

// geometry() can be compared with global positions because the popup is a top-level window. It
// includes the shadow border, so a press there counts as inside. A press or wheel turn that closes
// the popup still returns false, so this popup does not withhold it from its target.
bool LxPopupWidgetPrivate::filterApplicationEvent(QEvent* event)
{
    Q_Q(LxPopupWidget);
    if (!q->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!q->geometry().contains(static_cast<QMouseEvent*>(event)->globalPos()))
            q->close();
        return false;
    case QEvent::Wheel:
        if (!q->geometry().contains(static_cast<QWheelEvent*>(event)->globalPosition().toPoint()))
            q->close();
        return false;
    case QEvent::MouseMove:
        return !q->geometry().contains(static_cast<QMouseEvent*>(event)->globalPos());
    default:
        return false;
    }
}

LxPopupWidget::LxPopupWidget(QWidget* parent) : QWidget(parent), d_ptr(new LxPopupWidgetPrivate(this))
{
    Q_D(LxPopupWidget);
    d->q_ptr = this;
    d->contentLayout = new QHBoxLayout(this);
    d->contentLayout->setContentsMargins(ShadowWidth, ShadowWidth, ShadowWidth, ShadowWidth);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::ClickFocus);
}

LxPopupWidget::~LxPopupWidget() = default;

LxPopupWidget* LxPopupWidget::create(QWidget* parent)
{
    auto* popup = new LxPopupWidget(parent);
    popup->d_func()->installApplicationFilter();
    return popup;
}

// Closing deletes the popup, including a close caused by an outside press, so callers must not
// rely on the pointer after that.
LxPopupWidget* LxPopupWidget::createAutoDelete(QWidget* parent)
{
    LxPopupWidget* popup = create(parent);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    return popup;
}

void LxPopupWidget::setContentWidget(QWidget* widget)
{
    d_func()->contentLayout->addWidget(widget);
}

void LxPopupWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Concentric outlines, each stroked once more than the one outside it, give a shadow that fades outwards.
    painter.save();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    QColor colour(Qt::black);
    // Runs from the inside out: the first outline is inset by 6 with alpha 7, the last by 1 with
    // alpha 2. The path keeps its earlier outlines, so the innermost is stroked six times, with 7,
    // 6, 5, 4, 3 and 2.
    for (int i = 0; i < ShadowWidth; ++i) {
        const int inset = ShadowWidth - i;
        path.addRoundedRect(inset, inset, width() - 2 * inset, height() - 2 * inset, ShadowWidth, ShadowWidth);
        colour.setAlpha(7 - i);
        painter.setPen(QPen(colour, 1));
        painter.drawPath(path);
    }
    painter.restore();

    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawRoundedRect(QRectF(ShadowWidth, ShadowWidth, width() - 2 * ShadowWidth, height() - 2 * ShadowWidth),
                            6.0, 6.0);
}

} // namespace LxViewer
