#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;

namespace LxViewer {

// What the suite's address fields share: a whole dotted address typed or pasted into one octet field stands for
// the whole address, not for digits to add to that octet.

// The four octets of a whole dotted IPv4 text ("192.168.1.10"; blanks around it ignored), each one to three digits
// as written, also past 255 so that the field can show and refuse it; empty for any other text.
LXCOMMONGUI_EXPORT QStringList dottedAddressOctets(const QString& text);

// Offers each text the user pastes into `edit` (the paste keys, Paste of its context menu, the middle button) to
// `take` first; the edit pastes it as usual only when `take` returns false.
LXCOMMONGUI_EXPORT void offerPastes(QLineEdit* edit, std::function<bool(const QString&)> take);

} // namespace LxViewer
