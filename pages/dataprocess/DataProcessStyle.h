#pragma once

#include <QString>

class QWidget;

// The library's style sheets (":/dataprocess/styles/").
namespace DataProcessStyle {

// The look of the action buttons, for the widget whose form holds them (the buttons carry the property
// actionButton); appended to the widget's own style sheet.
void applyActionButtons(QWidget* form);
QString asciiTableStyleSheet();

} // namespace DataProcessStyle
