#pragma once

#include <QString>

class QWidget;

namespace qel {

// A screenshot program (see qel_add_screenshots) defines this function; it builds each of its windows in a
// typical state and hands it to saveScreenshot.
void renderScreenshots();

// Shows the widget off screen, lets it lay itself out and writes its picture as <name>.png into the folder the
// program was given. Returns false when the file cannot be written.
bool saveScreenshot(QWidget& widget, const QString& name);

// Says on stderr why pictures are missing; the program then ends with a failure.
void reportScreenshotFailure(const QString& why);

} // namespace qel
