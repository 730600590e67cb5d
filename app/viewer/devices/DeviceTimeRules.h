#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// The reader's clock and NTP settings as the time dialog and the open task read and write them.
namespace devicetime {

// The PC's current time in seconds since 1970-01-01 00:00:00 UTC.
qint64 currentPcTime();

// A chosen date-time (local unless it says otherwise) in seconds since 1970-01-01 00:00:00 UTC, for "ResetDateTime".
qint64 secondsSinceEpoch(const QDateTime& dateTime);

// "DeviceCurrentTime" as read, its low 32 bits an unsigned count of seconds (whether the reader's register sign-extends
// them or not), in the PC's local time, "yyyy-MM-dd HH:mm:ss".
QString deviceTimeText(qint64 raw);

// "NTPServer" as read: the first octet in bits 0-7, shown as dotted text (the low 32 bits count).
QString ntpServerText(qint64 raw);

// The value written to "NTPServer" for a dotted address (the same bit order, widened without sign); nothing for a
// text that is not exactly four decimal parts of 0-255.
std::optional<qint64> ntpServerValue(const QString& dotted);

// The interval the dialog offers, in hours.
constexpr int minCheckPeriod = 1;
constexpr int maxCheckPeriod = 24;

} // namespace devicetime
