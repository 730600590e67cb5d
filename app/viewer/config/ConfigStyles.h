#pragma once

#include <QString>

// The style sheet ":/config/styles/<name>.qss" of the configuration pages (empty when it is missing).
QString configStyleSheet(const char* name);
