/*
 * Replaces a tab widget's bar with a hand-painted one. The widget's constructor creates the bar as
 * its own child and installs it. From then on the bar filters its parent's events, and a resize
 * there makes it lay out its tabs again through tabSizeHint. Painting follows that layout and
 * takes selection and hover from each tab's style option.
 */
#include "LxCommonGUI/LxTabWidget.h"

#include "LxTabBar.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionTab>

namespace LxViewer {

class LxTabWidgetPrivate : public QObject {
public:
    explicit LxTabWidgetPrivate(QObject* parent) : QObject(parent) {}

    LxTabWidget* q_ptr = nullptr;
    LxTabBar* tabBar = nullptr;
};

LxTabBar::LxTabBar(QWidget* parent) : QTabBar(parent)
{
    setStyleSheet(QStringLiteral("QTabBar::scroller{width:0;};"));
    // The tabs' widths follow the parent's, which the bar is not told of by itself.
    if (parent)
        parent->installEventFilter(this);
}

LxTabBar::~LxTabBar() = default;

bool LxTabBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // A changed tab text or style makes the bar lay its tabs out anew; nothing lighter is public.
        setIconSize(iconSize());
        updateGeometry();
    }
    // The resize is passed on, because the parent still has to handle it itself.
    return QTabBar::eventFilter(watched, event);
}

void LxTabBar::mousePressEvent(QMouseEvent* event)
{
    QTabBar::mousePressEvent(event);
}

QSize LxTabBar::tabSizeHint(int) const
{
    const int tabs = count();
    // Whole pixels only: 500 shared by 3 tabs gives 166 each, with 2 left over. An empty bar gets
    // width 0 instead of a division by zero.
    const int width = parentWidget() && tabs > 0 ? parentWidget()->width() / tabs : 0;
    return QSize(width, tabHeight);
}

void LxTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        const int inset = r.width() / 6;
        QStyleOptionTab option;
        initStyleOption(&option, i);
        // Lines are centred on this y: for a tab at y 0, 40 high, the 4-wide base line covers 38
        // to 42, so its upper half lies in the tab.
        const int lineY = r.y() + r.height();

        painter.setPen(QPen(baseLineColor, baseLineWidth));
        painter.drawLine(r.x(), lineY, r.x() + r.width(), lineY);
        // The text below uses whichever pen is set last: black, or the colour of the selected or
        // hover mark.
        painter.setPen(Qt::black);
        if (option.state & QStyle::State_Selected) {
            painter.setPen(QPen(selectedColor, selectedLineWidth));
            painter.drawLine(r.x() + inset, lineY, r.x() + r.width() - inset, lineY);
        } else if (option.state & QStyle::State_MouseOver) {
            painter.setPen(QPen(hoverColor, hoverLineWidth));
            painter.drawLine(r.x() + inset, lineY, r.x() + r.width() - inset, lineY);
        }
        painter.setBrush(Qt::NoBrush);
        painter.drawText(r, Qt::AlignCenter, tabText(i));
    }
}

LxTabWidget::LxTabWidget(QWidget* parent) : QTabWidget(parent), d_ptr(new LxTabWidgetPrivate(this))
{
    Q_D(LxTabWidget);
    d->q_ptr = this;
    d->tabBar = new LxTabBar(this);
    // QTabWidget requires its bar to be set before any tab is added, hence here.
    setTabBar(d->tabBar);
}

LxTabWidget::~LxTabWidget() = default;

} // namespace LxViewer
