/*
 * Turns byte codes into the texts the ASCII table shows and sends, and maps a table cell back to
 * its code.
 */
#include "AsciiCodes.h"

#include <array>

namespace AsciiCodes {

QString name(int code)
{
    static const std::array<const char*, 32> controls{
        "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>", "<BS>",  "<TAB>", "<LF>",
        "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",  "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>",
        "<SYN>", "<ETB>", "<CAN>", "<EM>",  "<SUB>", "<ESC>", "<FS>",  "<GS>",  "<RS>",  "<US>"};
    if (code >= 0 && code < 32)
        return QLatin1String(controls[static_cast<std::size_t>(code)]);
    // 32 and 127 get names of their own because the first has no visible glyph and the second is a
    // control code.
    if (code == 32)
        return QStringLiteral("<Space>");
    if (code > 32 && code < 127)
        return QString(QLatin1Char(static_cast<char>(code)));
    if (code == 127)
        return QStringLiteral("<DEL>");
    return QStringLiteral("<$%1>").arg(value(code));
}

QString value(int code)
{
    return QStringLiteral("%1").arg(code & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString token(int code)
{
    return QStringLiteral("<0x%1>").arg(code & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

int codeAt(int row, int column)
{
    // Integer division joins a name column and its value column: row 5, column 6 or 7, gives 5 +
    // 32 * 3 = 101.
    return row + kRows * (column / 2);
}

} // namespace AsciiCodes
