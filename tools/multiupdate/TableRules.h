#pragma once

#include "DeviceRecord.h"

#include <QString>

namespace multiupdate {

// What the IP cell of a device row shows: the mark beside the address and the name of the address label, which
// tells the IP change and the update whether another host holds the device.
struct RowMark {
    enum class Mark { None, Occupied, Warning, Untouched };
    Mark mark = Mark::Untouched;
    QString labelName; // "<row>", "occupy_<row>" or empty
};

// `heldByHost`: the device key was seen occupied by the core's last device list, which overrides the status.
RowMark rowMark(const DeviceRecord& record, bool heldByHost, int row);
// The update click's debug line for a camera that a host has opened within the adapter's subnet (status '3', marked
// occupied): its address and the adapter's. Empty for any other camera.
QString openedInSubnetLine(const DeviceRecord& record, bool heldByHost);

// Whether an IP label's name marks a device held by another host.
bool isOccupiedLabelName(const QString& name);

// A text from a reader's answer as the device list shows it: each control character (C0, DEL, C1) written out as
// "\xHH", so that an escape sequence or a line break in an answer shows as such instead of acting on the cell.
QString shownText(const QString& received);

// The rows of one group in the table: header, devices, "Select All".
struct GroupSpan {
    int headerRow = 0;
    int firstRow = 0; // headerRow + 1
    int endRow = 0;   // one past the "Select All" row
};
// Groups of 2 and 3 records lie at {0, 1, 4} and {4, 5, 9}.
QList<GroupSpan> groupSpans(const DevicesTypeMap& map);

} // namespace multiupdate
