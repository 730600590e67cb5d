#pragma once

#include <QString>

// The name under which the program shows one of the reader's parameter groups (an entry of "CurrentParamGroup"),
// the same in every window, in the device page's translation context: an entry of the reader's own pattern "Group"
// and a number as the catalogue's "Group%1" with that number (so that every group of a reader shows in the chosen
// language, however many it has), any other entry translated as it stands.
QString groupDisplayName(const QString& entry);
