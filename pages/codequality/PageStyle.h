#pragma once

#include <QString>

namespace codequality {

// The page's style sheet (the popup's edge, readable disabled buttons), for the frame and the parentless popup.
QString pageStyleSheet();

} // namespace codequality
