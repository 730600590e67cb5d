/*
 * Builds a row of icon buttons from one table and forwards their signals as the bar's own. The
 * table's order fixes the button indexes, which setButtonVisible and the main window's flags and
 * reports rely on. createButtons must run before there is anything to show; until then, and after
 * deleteButtons, the slots are null and the layout code skips them. Hiding, showing and resizing
 * all end in placeButtons, which closes the gaps.
 */
#include "window/ButtonToolbar.h"

#include <QPushButton>
#include <QResizeEvent>

namespace {

using Clicked = void (ButtonToolbar::*)(bool);
using Plain = void (ButtonToolbar::*)();

// One button's icon path and the three signals of the bar that its clicked, pressed and released
// signals are connected to.
struct ButtonSpec {
    const char* icon;
    Clicked clicked;
    Plain pressed;
    Plain released;
};

// The row number is the button's index, so reordering rows here also needs the flag table and the
// index lists in CMainWindow.cpp changed.
const ButtonSpec kButtons[ButtonToolbar::kButtonCount] = {
    {":/res/open.bmp", &ButtonToolbar::LoadImagePushButtonClicked, &ButtonToolbar::LoadImagePushButtonPressed,
     &ButtonToolbar::LoadImagePushButtonReleased},
    {":/res/zoom in.bmp", &ButtonToolbar::ZoomInPushButtonClicked, &ButtonToolbar::ZoomInPushButtonPressed,
     &ButtonToolbar::ZoomInPushButtonReleased},
    {":/res/zoom out.bmp", &ButtonToolbar::ZoomOutPushButtonClicked, &ButtonToolbar::ZoomOutPushButtonPressed,
     &ButtonToolbar::ZoomOutPushButtonReleased},
    {":/res/zoom fit.bmp", &ButtonToolbar::ZoomFitPushButtonClicked, &ButtonToolbar::ZoomFitPushButtonPressed,
     &ButtonToolbar::ZoomFitPushButtonReleased},
    {":/res/zoom 11.bmp", &ButtonToolbar::ZoomOrgPushButtonClicked, &ButtonToolbar::ZoomOrgPushButtonPressed,
     &ButtonToolbar::ZoomOrgPushButtonReleased},
    {":/res/line.bmp", &ButtonToolbar::DrawLinePushButtonClicked, &ButtonToolbar::DrawLinePushButtonPressed,
     &ButtonToolbar::DrawLinePushButtonReleased},
    {":/res/rectangle.bmp", &ButtonToolbar::DrawRectPushButtonClicked, &ButtonToolbar::DrawRectPushButtonPressed,
     &ButtonToolbar::DrawRectPushButtonReleased},
    {":/res/rectangle2.bmp", &ButtonToolbar::DrawRect2PushButtonClicked, &ButtonToolbar::DrawRect2PushButtonPressed,
     &ButtonToolbar::DrawRect2PushButtonReleased},
    {":/res/Oval.bmp", &ButtonToolbar::DrawEllipsePushButtonClicked, &ButtonToolbar::DrawEllipsePushButtonPressed,
     &ButtonToolbar::DrawEllipsePushButtonReleased},
    {":/res/Circle.bmp", &ButtonToolbar::DrawCirclePushButtonClicked, &ButtonToolbar::DrawCirclePushButtonPressed,
     &ButtonToolbar::DrawCirclePushButtonReleased},
    {":/res/Bicyclic.bmp", &ButtonToolbar::DrawAnnularPushButtonClicked, &ButtonToolbar::DrawAnnularPushButtonPressed,
     &ButtonToolbar::DrawAnnularPushButtonReleased},
    {":/res/polygon.bmp", &ButtonToolbar::DrawPolygonPushButtonClicked, &ButtonToolbar::DrawPolygonPushButtonPressed,
     &ButtonToolbar::DrawPolygonPushButtonReleased},
    {":/res/point.bmp", &ButtonToolbar::DrawPointPushButtonClicked, &ButtonToolbar::DrawPointPushButtonPressed,
     &ButtonToolbar::DrawPointPushButtonReleased},
};

} // namespace

ButtonToolbar::ButtonToolbar(QWidget* parent) : QLabel(parent)
{
    // The array has no initial value of its own, so it must be filled before placeButtons reads
    // it.
    m_visible.fill(true);
}

ButtonToolbar::~ButtonToolbar()
{
    deleteButtons();
}

void ButtonToolbar::createButtons()
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i] = new QPushButton(QIcon(QString::fromUtf8(kButtons[i].icon)), QString(), this);
    for (int i = 0; i < kButtonCount; ++i)
        connect(m_buttons[i], &QPushButton::clicked, this, kButtons[i].clicked);
    for (int i = 0; i < kButtonCount; ++i)
        connect(m_buttons[i], &QPushButton::pressed, this, kButtons[i].pressed);
    for (int i = 0; i < kButtonCount; ++i)
        connect(m_buttons[i], &QPushButton::released, this, kButtons[i].released);
}

QPushButton* ButtonToolbar::button(int index) const
{
    return index >= 0 && index < kButtonCount ? m_buttons[index] : nullptr;
}

void ButtonToolbar::setButtonVisible(int index, bool visible)
{
    if (button(index) == nullptr)
        return;
    m_buttons[index]->setVisible(visible);
    // Kept apart from the widget's own state because Qt reports a child as not visible while its
    // parent is hidden.
    m_visible[index] = visible;
    placeButtons();
}

void ButtonToolbar::deleteButtons()
{
    // The loop variable is a reference to the slot, so setting it to null reaches the array, and a
    // second call finds nothing to delete.
    for (QPushButton*& b : m_buttons) {
        if (b == nullptr)
            continue;
        b->setParent(nullptr);
        delete b;
        b = nullptr;
    }
}

void ButtonToolbar::placeButtons()
{
    const int h = height();
    int placed = 0;
    for (int i = 0; i < kButtonCount; ++i) {
        if (m_buttons[i] == nullptr || !m_visible[i])
            continue;
        // Counting only placed buttons closes the gaps. At height 40 the first visible button is
        // at x 1 and the third at x 81, each 40 wide and 37 high, whatever is hidden between them.
        m_buttons[i]->setGeometry(placed * h + 1, 1, h, h - 3);
        ++placed;
    }
}

void ButtonToolbar::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const int h = event->size().height();
    // Hidden buttons get the new icon size too, so they fit when shown later.
    for (QPushButton* b : m_buttons) {
        if (b != nullptr)
            b->setIconSize(QSize(h, h));
    }
    placeButtons();
}
