#pragma once

#include <QString>

// The commands an upgrade sends to a reader. Every value a command carries goes through shellQuote, so the reader's
// shell takes it literally whatever characters it holds.
namespace multiupdate {

// `value` as one POSIX shell word: in single quotes, each ' written as '\''.
QString shellQuote(const QString& value);

// Appends `line` and a line break to `file` (printf, not echo: echo may read backslashes as escapes).
QString appendLineCommand(const QString& line, const QString& file);

// Device commands of the reader's firmware that flash its hardware.
inline const char* const kMcuUpgradeCommand = "mcu_upgrade";
inline const char* const kRk3566UpgradeCommand = "rk3566_upgrade";

} // namespace multiupdate
