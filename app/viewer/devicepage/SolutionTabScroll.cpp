#include "devicepage/SolutionTabScroll.h"

#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kNotch = 120; // one step of a wheel in eighths of a degree
} // namespace

SolutionTabScroll::SolutionTabScroll(QTabBar* bar) : QObject(bar), m_bar(bar)
{
    // The bar's own rule gives its scroll buttons no room; in this column they get it (both share the rule's
    // size, one above the other).
    m_bar->setUsesScrollButtons(true);
    m_bar->setStyleSheet(QStringLiteral("QTabBar::scroller{width:%1px;}").arg(2 * kButtonHeight));
    m_bar->installEventFilter(this);
}

QToolButton* SolutionTabScroll::scrollButton(bool up) const
{
    // The bar's own two buttons, told apart by the arrows it gives them when tabs lie along a side.
    const Qt::ArrowType arrow = up ? Qt::UpArrow : Qt::DownArrow;
    for (QToolButton* button : m_bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->arrowType() == arrow && button->isVisibleTo(m_bar) && button->height() > 0)
            return button;
    }
    return nullptr;
}

int SolutionTabScroll::visibleBottom() const
{
    int bottom = m_bar->height();
    for (bool up : {true, false}) {
        if (const QToolButton* button = scrollButton(up))
            bottom = std::min(bottom, button->geometry().top());
    }
    return bottom;
}

bool SolutionTabScroll::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_bar || event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    QToolButton* up = scrollButton(true);
    QToolButton* down = scrollButton(false);
    if (!up || !down) {
        m_wheelRest = 0;
        return QObject::eventFilter(watched, event);
    }
    m_wheelRest += wheel->angleDelta().y();
    // Each notch is one press of the bar's own button: the bar scrolls by whole entries and knows its ends.
    for (; m_wheelRest >= kNotch; m_wheelRest -= kNotch) {
        if (up->isEnabled())
            up->click();
    }
    for (; m_wheelRest <= -kNotch; m_wheelRest += kNotch) {
        if (down->isEnabled())
            down->click();
    }
    wheel->accept();
    return true;
}
