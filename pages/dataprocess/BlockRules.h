#pragma once

#include <QString>
#include <QVector>

#include <array>
#include <functional>

// The rules of the page's blocks as plain functions: which rows an access mode leaves, when the unread-completion
// mode goes back to 0, which format an add takes, and which output channels send a format.
namespace BlockRules {

// --- Rows by access mode (QelCamNodeAccessMode: 0 NI, 1 NA, 2 WO, 3 RO, 4 RW, 5 undefined, 6 cycle detected).
enum class RowState { Hidden, Enabled, Disabled };
RowState rowState(int accessMode);

// --- The unread-completion mode as a number: 2 and above need the decode-count stop configuration, 3 and above the
// fixed decode count as well; a mode the trigger settings no longer allow goes back to 0.
bool completionModeNeedsReset(int intMode, bool decodeCountStop, bool fixedDecodeCount);

// --- Output formats 2 to 8 (format 1 always exists).
struct VisibilityRead {
    bool readOk = false;
    bool visible = false;
};
// The lowest format of 2 to 8 that exists not (index 0 is format 2); one whose visibility could not be read counts
// as taken. 0 when all are.
int freeFormat(const std::array<VisibilityRead, 7>& formats);

// "Format 1" .. "Format 8": the entry that names format N in every channel's output-format feature (never
// translated).
QString formatReference(int format);

// --- The output channels that name a format, in the order they are checked and listed.
struct FormatChannel {
    int group; // channels of one group have their enables read first, then their formats
    const char* enableFeature;
    const char* formatFeature;
    const char* displayName; // translated in the context "SubDataFormatWidget"
};
constexpr int kFormatChannelCount = 23;
const std::array<FormatChannel, kFormatChannelCount>& formatChannels();

// What was read of one channel (a failed read leaves false, empty).
struct ChannelRead {
    bool enabled = false;
    QString format;
};
// The names of the switched-on channels that send format `format`, each followed by `comma`, the last comma
// replaced by one blank; empty when none does. `name` translates a display name.
QString formatUsageText(const QVector<ChannelRead>& channels, int format, const QString& comma,
                        const std::function<QString(const char*)>& name);

} // namespace BlockRules
