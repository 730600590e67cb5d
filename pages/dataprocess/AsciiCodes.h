#pragma once

#include <QString>

// The 256 byte codes of the ASCII table: a code's name and value cells and the token it puts into a format. The
// table holds eight column pairs (name, value) of 32 rows: row r of pair p is code 32p + r.
namespace AsciiCodes {

constexpr int kRows = 32;
constexpr int kColumns = 16;

// "<NUL>" .. "<US>" (code 9 is "<TAB>"), "<Space>", the character itself for 33 to 126, "<DEL>", "<$80>" .. "<$FF>".
QString name(int code);
// Two upper-case hexadecimal digits.
QString value(int code);
// The byte token, "<0X" + value + ">" (the x upper-cased with the rest).
QString token(int code);
// The code a cell of the table stands for; the name and the value cell of a code give the same code.
int codeAt(int row, int column);

} // namespace AsciiCodes
