#pragma once

class QStyle;
class QWidget;

namespace LxViewer {

// A new instance of the kind of style the widget draws with now, for a proxy style to wrap. A proxy takes
// ownership of its base style, so it must never be handed the application's own style (nor a widget's shared
// one): deleting the proxy would delete that style under every other widget. Null when the kind cannot be
// recreated, which makes the proxy fall back to the desktop's default style.
QStyle* ownedBaseStyle(const QWidget* widget);

// Installs `style` on `widget` and deletes the style once the widget is gone, with its children (which may share
// the style). Not earlier: a style sheet wraps the style and keeps a plain pointer to it, and a widget's own
// destructor still sends its last focus events through that wrapper.
void installOwnedStyle(QWidget* widget, QStyle* style);

} // namespace LxViewer
