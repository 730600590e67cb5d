/*
 * Maps access characters to badge states and filters table rows by text, as plain functions
 * without state.
 */
#include "devices/DeviceTableRules.h"

#include "devices/DeviceStateLabel.h"

namespace devicetable {

int stateFromAccessStatus(char access, bool openHere, bool sameSubnet)
{
    switch (access) {
    case '0':
        return DeviceStateLabel::Available;
    case '1':
        return DeviceStateLabel::Occupied;
    case '2':
        return DeviceStateLabel::Unreachable;
    case '3':
        if (openHere)
            return DeviceStateLabel::Using;
        return sameSubnet ? DeviceStateLabel::Occupied : DeviceStateLabel::Unreachable;
    default:
        return DeviceStateLabel::Unreachable;
    }
}

bool rowMatchesSearch(const QStringList& cells, const QString& search)
{
    // Joining without separators lets a match run across neighbouring cells: "ab" and "cd" match
    // the search "BC".
    return search.isEmpty() || cells.join(QString()).toLower().contains(search.toLower());
}

} // namespace devicetable
