#pragma once

#include <qel/Export.h>

#include <QByteArray>
#include <QSettings>
#include <QStringList>

namespace LxViewer {

// How the raw bytes of a settings file spell text outside its escapes: Latin-1 is what Qt's ini format writes
// without a codec (everything else escaped), UTF-8 what it writes with setIniCodec("UTF-8"). A UTF-8 byte order
// mark selects UTF-8 for that file either way, as Qt does.
enum class IniText { Latin1, Utf8 };

// Qt's ini format for settings whose values are plain texts and numbers. It reads and writes the same files as
// QSettings::IniFormat, except that no serialized value (@Variant, @DateTime, @Rect, @Size, @Point) is decoded:
// such a value is a way for a damaged or hostile file to make Qt allocate without bound or build objects of any
// type, so its key is left out and named in a warning. Everything else of the file is read. A write of the file
// keeps each such line as it stood, in its section, unless the program gave that key a value of its own.
QEL_EXPORT QSettings::Format plainIniFormat(IniText text = IniText::Latin1);

// The reading half, for callers and tests that hold the bytes: the values are QString, QStringList (a list of
// several items), QVariantList (a list with a typed item), QByteArray (@ByteArray) or an invalid QVariant
// ("@Invalid()", as Qt writes an empty list). The keys left out are added to `refused` when it is given.
QEL_EXPORT QSettings::SettingsMap readPlainIni(const QByteArray& data, IniText text, QStringList* refused = nullptr);

} // namespace LxViewer
