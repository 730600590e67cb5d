#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <cstdint>

// Texts of a reader's discovery record and of its group features, read as the panel shows them. The record comes
// from the network: a field may lack its terminator or hold bytes that are not UTF-8.
namespace recordtext {

// The text of a fixed field of `size` bytes: up to its terminator, never past the field, and at most `maxBytes`
// bytes of UTF-8 cut on a character boundary.
QString fieldText(const char* field, std::size_t size, int maxBytes);

template <std::size_t N> QString fieldText(const char (&field)[N], int maxBytes = int(N))
{
    return fieldText(field, N, maxBytes);
}

// The longest start of `text` whose UTF-8 form fits `maxBytes`, cut between characters.
QString cutUtf8(const QString& text, int maxBytes);

// The file name of the model picture for a device-version text: its last part after "_" (the whole text without
// one) and ".png"; empty when that part is empty or holds anything but letters, digits, ".", "_" and "-", or when
// the name would hold "..".
QString versionPictureName(const QString& deviceVersion);

// Six MAC bytes as "00:0A:1B:FF:20:3C".
QString macText(const uint8_t (&mac)[6]);

// The rows of a master's slave list ("10.0.0.2;;10.0.0.4"): the 1-based position and the address of each part
// that is not empty.
QList<QPair<int, QString>> slaveRows(const QString& slaveList);

} // namespace recordtext
