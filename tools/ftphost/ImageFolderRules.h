#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace ftphost {

// Names and ages in the image folders.

// "yyyy-MM-dd" made of digits (the values are not checked as a calendar date).
bool isDateName(const QString& name);
// Fourteen digits, a reader's "yyyyMMddhhmmss" folder.
bool isTimeStampName(const QString& name);
// A file whose suffix after the last dot is exactly "jpg", "bmp" or "png" (a.JPG is no image here).
bool isImageName(const QString& name);
// Local midnights between the creation time and now: 0 today, 1 for yesterday 23:59 one minute after midnight.
int imageAge(const QDateTime& created, const QDateTime& now);

QString dayName(const QDate& day);
// The text after the last "/" (empty when the path ends with "/").
QString lastPathComponent(const QString& path);

// What switching date saving on puts into the access field: the path unchanged when it already ends in a date
// name, else the path with today's folder appended.
QString pathWithDayFolder(const QString& path, const QDate& today);

// The folder to serve after the day changed: a date-named last component is replaced by today's name; any other
// last component is kept and today's folder appended, so the user's folder is never dropped.
QString nextDayFolder(const QString& currentPath, const QDate& today);

} // namespace ftphost
