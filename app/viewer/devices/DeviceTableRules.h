#pragma once

#include <QString>
#include <QStringList>

// Rules of the device manager panel's table that need no widget.
namespace devicetable {

// Summed width of the columns before "Tools"; the Tools column takes the rest of the table, at least 200 px and
// never less than its buttons need (`leastWidth`, from their texts in the current language and font).
constexpr int fixedColumnsWidth = 1100;
constexpr int minimumToolsWidth = 200;
constexpr int rowHeight = 36;

inline int toolsColumnWidth(int tableWidth, int leastWidth)
{
    const int least = leastWidth > minimumToolsWidth ? leastWidth : minimumToolsWidth;
    return tableWidth - fixedColumnsWidth < least ? least : tableWidth - fixedColumnsWidth;
}

// The badge of a closed reader from the access-status character of its discovery record: '0' Available,
// '1' Occupied, '2' Unreachable; '3' Using when it is open here, else Occupied within the adapter's subnet and
// Unreachable outside it; anything else Unreachable. Values are those of DeviceStateLabel::DeviceState.
int stateFromAccessStatus(char access, bool openHere, bool sameSubnet);

// Whether a row whose shown texts are `cells` stays visible under the search text (any case, the texts joined
// without separators); an empty search shows every row.
bool rowMatchesSearch(const QStringList& cells, const QString& search);

} // namespace devicetable
