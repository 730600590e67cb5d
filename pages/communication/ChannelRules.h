#pragma once

#include <QString>
#include <QVector>

#include <vector>

// The decisions of the channel blocks as plain functions: which output format a value names, whether a channel's
// output format must fall back to "Format 1", which channel the add button takes, which radio button a value
// checks, and the feature name of an instance.
namespace commpage {

// The entry every channel falls back to when its output format goes.
inline QString firstOutputFormat()
{
    return QStringLiteral("Format 1");
}

// The index 0 to 7 of the output format that a value such as "Format 3" names, from its trailing ASCII digits;
// -1 when the value ends in no digit, or in a number outside 1 to 8.
int outputFormatIndex(const QString& value);

enum class FormatCheck { Keep, ResetToFirst };
// Whether a channel whose output format is `current` falls back to "Format 1", given the eight visibility flags
// of the formats. Only on firm ground: eight flags, "Format 1" itself visible, and a value that names a format
// whose flag is false; anything else keeps the channel as it is.
FormatCheck formatCheckFor(const QString& current, const std::vector<bool>& formatVisible);

// The first hidden instance (0-based) in channel order; -1 when every instance is shown.
int nextHiddenInstance(const QVector<bool>& hidden);

// Whether a choice row checks its first button: only for a value equal to the first entry (case-sensitive);
// anything else, an empty value after a failed read included, checks the second.
bool choiceIsFirst(const QString& value, const QString& firstEntry);

// The feature of instance `number` from a pattern such as "TcpServer%1Port"; a pattern without "%1" as it is.
QString instanceFeature(const QString& pattern, int number);

} // namespace commpage
