#pragma once

#include <QelCamDefines.h>

#include <QString>

#include <cstddef>
#include <cstdint>

// Texts of a reader's device-info record, which comes from the network: a field is read up to its terminator and
// never past its own size, and a cut to a byte limit never splits a UTF-8 character.

// Length of the longest prefix of `bytes[0..size)` of at most `maxBytes` bytes that ends on a character boundary.
// Well-formed UTF-8 sequences count whole; a byte that starts no well-formed sequence counts as one character,
// except the start of a sequence cut short by the end of the text, which is left out.
std::size_t utf8PrefixLength(const char* bytes, std::size_t size, std::size_t maxBytes);

// The text of a fixed-size field (up to its first NUL, at most `fieldSize` bytes), cut to `maxBytes` bytes.
QString boundedFieldText(const char* field, std::size_t fieldSize, std::size_t maxBytes);

template <std::size_t N> QString boundedFieldText(const char (&field)[N], std::size_t maxBytes = N)
{
    return boundedFieldText(field, N, maxBytes);
}

// Dotted form of an IPv4 value of the record (first octet in the lowest byte).
QString dottedIpv4(std::uint32_t recordValue);

// The reader's name as the program shows it: its user-defined name (at most 16 bytes) when it has one, else its
// model name (at most 32 bytes).
QString deviceDisplayName(const _QEL_DEVICE_INFO_& info);

// Tab text of a reader: its current address and, in parentheses, its name, e.g. 192.168.1.20(Line3).
QString deviceTabText(const _QEL_DEVICE_INFO_& info);
