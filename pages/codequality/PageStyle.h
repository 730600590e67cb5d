#pragma once

#include <QString>

class QWidget;

namespace codequality {

// The page's style sheet (the popup's edge, readable disabled buttons), for the frame and the parentless popup.
QString pageStyleSheet();

// Moves the style sheet that each check box of `page` gives itself (the same for all) to `page`, once.
void shareCheckBoxStyle(QWidget* page);

} // namespace codequality
