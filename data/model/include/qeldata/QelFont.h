#pragma once

#include "qeldata/QelVar.h"

#include <cstdint>

// The font of text overlays. 32 bytes, copied inline by other libraries: name, size, weight, one byte that
// nothing reads, then the italic, underline and strike-out flags.
class QEL_EXPORT QelFont {
public:
    // "Times", size 9, weight 1, italic.
    QelFont();
    // The given name and size, weight 500, no flags.
    QelFont(const QelVar& name, long size);

    QelVar name;
    int32_t size;
    int32_t weight;
    uint8_t reserved;
    bool italic;
    bool underline;
    bool strikeOut;
};

static_assert(sizeof(QelFont) == 32, "QelFont layout is binding");
