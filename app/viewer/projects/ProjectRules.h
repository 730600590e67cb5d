#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rules of the project page that need no widgets: which cells the grab state and the project in use lock, the
// padding of hexadecimal commands, the search over a row's texts, the selection summary, the copy-name proposal
// and the bounds of reader values.
namespace projects {

// More projects than this are not listed: every row costs eight calls on the GUI thread.
constexpr int kMaxProjects = 256;
// Project names on the reader and in the name editors, in UTF-8 bytes.
constexpr int kNameBytes = 48;

// Which cells of one row can be used.
struct RowLock {
    bool switchButton = false;  // column 4, "Use Current"
    bool enableCombo = false;   // column 5
    bool commandCells = false;  // columns 6 to 8
    bool operator==(const RowLock& o) const
    {
        return switchButton == o.switchButton && enableCombo == o.enableCombo && commandCells == o.commandCells;
    }
};
RowLock rowLock(bool grabbing, bool inUse, bool commandEnabled);
// New Project and Import Project.
inline bool addButtonsEnabled(bool grabbing) { return !grabbing; }

// A hexadecimal text of odd length gets a '0' before its last digit, so the last byte is padded: ABC -> AB0C.
QString padHex(const QString& text);

// A row matches when the search text, without case, is found in its cell texts joined without separators (so a
// match may span two neighbouring cells). An empty search matches every row.
bool rowMatches(const QStringList& cellTexts, const QString& search);

// The state of one row's select box as the summary counts it.
struct RowSelection {
    bool shown = true;   // not hidden by the search
    bool enabled = true; // the row in use cannot be selected
    bool checked = false;
};
struct SelectionSummary {
    int shown = 0;   // shown rows that can be selected
    int checked = 0; // of those, the checked ones
    bool allChecked = false;
    bool allEnabled = false;     // the "All" box
    bool actionsEnabled = false; // export and delete of the selection
};
SelectionSummary summarize(const QList<RowSelection>& rows);

// `text` cut to at most `maxBytes` UTF-8 bytes without splitting a character (a surrogate pair stays whole).
QString cutToBytes(const QString& text, int maxBytes);
// The characters a project name may not hold (they would not name a file on the PC): \ / : * ? " < > |
bool isForbiddenNameChar(QChar c);
// The name proposed for a copy of `source`: source + "_Copy", without the forbidden characters and control
// characters a reader's name may carry, cut to `maxBytes` at a character boundary.
QString proposeCopyName(const QString& source, int maxBytes = kNameBytes);

// "PMQuantity" as the page lists it: not above 0 gives no rows, above kMaxProjects gives kMaxProjects.
int listedProjects(int quantity);

// "PMUpdateTime" is seconds since 1970 as an unsigned 32-bit count (read through a signed 32-bit getter), so
// it reaches 2106; shown in local time.
QString updateTimeText(int rawSeconds);

} // namespace projects
