#pragma once

#include "ChannelPlan.h"

#include <string>

namespace vykreadersim {

// The reader's RS-232 port: a terminal device (a pty in tests) opened non-blocking in raw mode with the line
// settings of the trigger or output side. Returns the descriptor, or -1 with the reason.
int openSerialLine(const std::string& path, const SerialSettings& settings, std::string& error);
// Applies settings to an open line.
bool applySerialSettings(int fd, const SerialSettings& settings, std::string& error);

} // namespace vykreadersim
