#pragma once

#include <QStringList>

class DeviceWidget;

// What the device page shows of a reader whose frames have come, judged as a user would: every result row of a
// code holds what the reader sent (the text's length, a module size for a code, a grade or "-", a recognition
// time of about now) and the status bar the running figures. The problems seen; empty when everything holds.
QStringList shownRecordProblems(const DeviceWidget& page);
