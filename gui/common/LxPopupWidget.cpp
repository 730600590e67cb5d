#include "LxCommonGUI/LxPopupWidget.h"
#include "LxPopupWidget_p.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace LxViewer {

namespace {
constexpr int ShadowWidth = 6;
}

LxPopupWidgetPrivate::~LxPopupWidgetPrivate()
{
    if (filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void LxPopupWidgetPrivate::installApplicationFilter()
{
    QCoreApplication::instance()->installEventFilter(this);
    filterInstalled = true;
}

bool LxPopupWidgetPrivate::eventFilter(QObject* watched, QEvent* event)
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
