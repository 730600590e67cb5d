#pragma once

#include <qel/Export.h>

#include <QString>

#include <cstdint>
#include <optional>

namespace LxViewer {

// A dotted IPv4 text as the standard form writes it: four decimal parts of 0-255, no sign, blank or leading zero
// ("0" itself excepted), nothing else. The value has the first part in its highest byte.
QEL_EXPORT std::optional<uint32_t> parseDottedIpv4(const QString& text);

} // namespace LxViewer
