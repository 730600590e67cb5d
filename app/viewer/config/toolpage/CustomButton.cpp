/*
 * Swaps the icons of a button on each click by storing the new state and rebuilding the style
 * sheet.
 */
#include "config/toolpage/CustomButton.h"

#include <utility>

CustomButton::CustomButton(QString icon, QString hoverIcon, QString disabledIcon, QWidget* parent)
    : QPushButton(parent), m_icon(std::move(icon)), m_hoverIcon(std::move(hoverIcon)),
      m_disabledIcon(std::move(disabledIcon))
{
    setButtonState(false);
    connect(this, &QPushButton::clicked, this, [this] { setButtonState(!m_state); });
}

// Connects no click handler, so clicks do not switch the state.
CustomButton::CustomButton(QWidget* parent) : QPushButton(parent)
{
}

void CustomButton::setButtonState(bool on)
{
    m_state = on;
    // When on, the resting image is the hover icon too, so hovering changes nothing.
    setStyleSheet(QStringLiteral("QPushButton{border: none;image: url(%1);}QPushButton:hover{image: url(%2);}"
                                 "QPushButton:disabled{image: url(%3);}")
                      .arg(on ? m_hoverIcon : m_icon, m_hoverIcon, m_disabledIcon));
}
