#pragma once

#include <QString>

namespace paramrows {

// Whether the text's UTF-8 form takes at most `maxBytes` bytes: the reader keeps strings in byte buffers, so
// every validator of reader texts tests this first.
inline bool fitsUtf8Limit(const QString& text, int maxBytes)
{
    return text.toUtf8().size() <= maxBytes;
}

} // namespace paramrows
