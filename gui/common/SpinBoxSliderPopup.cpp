/*
 * Builds a slider panel inside a popup and keeps that popup in step with the widget that owns it.
 * The owner calls build first, because place and show use the popup unchecked. isShown and
 * filterOwnerEvent also work before that, as they test the pointer. Showing places the popup
 * first, so it appears where it belongs.
 */
#include "SpinBoxSliderPopup.h"

#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxSlider.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace LxViewer {

void SpinBoxSliderPopup::build(QWidget* owner, LxPopupWidget* emptyPopup)
{
    content = new QWidget(owner);
    slider = new LxSlider(owner);
    minimumLabel = new QLabel(owner);
    maximumLabel = new QLabel(owner);
    popup = emptyPopup;

    auto* labels = new QHBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    labels->addWidget(minimumLabel);
    labels->addStretch();
    labels->addWidget(maximumLabel);
    auto* column = new QVBoxLayout;
    column->addWidget(slider);
    column->addLayout(labels);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    content->setLayout(column);
    content->setStyleSheet(QStringLiteral("QLabel{ font-size: 11px; }"));

    popup->setContentWidget(content);
    // Showing the popup must not take activation from the owner's window, or the owner would lose
    // the focus that keeps the popup up.
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->hide();
}

bool SpinBoxSliderPopup::isShown() const
{
    return popup && popup->isVisible();
}

void SpinBoxSliderPopup::place(const QWidget* owner) const
{
    // For an owner 100 wide and 24 high the popup is 110 wide, starts 5 to the left and 19 below
    // the owner's top, overlapping it by 5.
    popup->resize(owner->width() + 10, 10);
    popup->move(owner->mapToGlobal(QPoint(-5, owner->height() - 5)));
}

void SpinBoxSliderPopup::show(const QWidget* owner) const
{
    place(owner);
    popup->raise();
    popup->show();
}

bool SpinBoxSliderPopup::filterOwnerEvent(const QWidget* owner, QEvent* event, bool sliderVisible, bool* focusIn) const
{
    *focusIn = false;
    switch (event->type()) {
    case QEvent::Wheel:
        return true;
    case QEvent::FocusIn:
        *focusIn = sliderVisible;
        break;
    case QEvent::FocusOut:
        // Focus moving into the popup (its slider takes focus on a click) must not take the popup away.
        if (sliderVisible && isShown() && !popup->geometry().contains(QCursor::pos()))
            popup->hide();
        break;
    case QEvent::Paint:
        if (isShown())
            place(owner);
        break;
    default:
        break;
    }
    return false;
}

} // namespace LxViewer
