#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The two plain records that travel with every frame from the core to the GUI: one general record for the
// reader's trigger and decode cycle and one decode record per code read. Their layouts are fixed byte for byte
// (little-endian, natural alignment, reserved bytes included) because the reader sends them and several modules
// copy them whole. A default-made record is all zero bytes.

// One trigger and decode cycle (256 bytes).
struct STRUCT_GENERAL_DISPLAY_INFO {
    uint64_t decodeCount = 0; // decode cycles since the reader's statistics were last reset
    int64_t triggerTime = 0;  // ms since 1970-01-01 00:00 UTC
    uint8_t reserved16[8] = {};
    int64_t recognitionTime = 0;    // ms since 1970; 0: not set
    int64_t recognitionTimeAlt = 0; // used when recognitionTime is 0
    uint32_t okCount = 0;           // cycles with a result (trigger OK in hold mode)
    uint32_t ngCount = 0;           // cycles without a result (trigger NG)
    uint32_t triggerNumber = 0;
    uint32_t imageNumber = 0;
    uint32_t grabElapsed = 0;         // ms
    uint32_t detectElapsed = 0;       // ms
    uint32_t algorithmElapsed = 0;    // ms, belongs to recognitionTime
    uint32_t algorithmElapsedAlt = 0; // ms, belongs to recognitionTimeAlt
    uint32_t groupNumber = 0;         // parameter group that produced the result
    uint8_t reserved76[5] = {};
    uint8_t resultFlag = 0; // 0: nothing to list for this frame
    uint8_t reserved82[174] = {};
};

// A corner of a code in image pixels.
struct DISPLAY_POINT {
    float x = 0;
    float y = 0;
};

// One code read in a frame (560 bytes). Grade blocks hold one grade character per parameter; byte 0 is the
// standard's overall grade, 0xFF there meaning "not graded by this standard".
struct STRUCT_DECODE_DISPLAY_INFO {
    uint32_t roiNumber = 0;        // search region the code was found in
    uint32_t codeLength = 0;       // data length as the reader reports it
    uint64_t codeType = 0;         // code-type id
    DISPLAY_POINT corners[4] = {}; // P0 bottom right, P1 bottom left, P2 top left, P3 top right
    float ppm = 0;                 // pixels per module
    uint32_t score = 0;
    uint8_t reserved56[8] = {};
    char text[128] = {};      // UTF-8, NUL-terminated within the field
    char iso15416[16] = {};   // 1D, 10 used
    char qrIso15415[16] = {}; // QR family, 11 used
    char qrIso29158[16] = {}; // QR family, 11 used
    char dmIso15415[16] = {}; // Data Matrix, 9 used
    char dmIso29158[16] = {}; // Data Matrix, 9 used
    char sae9132[8] = {};     // 5 used
    char iso16022[8] = {};    // 7 used
    float semiT10[12] = {};   // measurements; element 0 is a presence mark (255.0: absent)
    uint8_t reserved336[16] = {};
    char iso29158v2011[12] = {}; // 12 used
    uint8_t reserved364[196] = {};
};

typedef STRUCT_GENERAL_DISPLAY_INFO GeneralDisplayInfo;
typedef STRUCT_DECODE_DISPLAY_INFO DecodeDisplayInfo;

static_assert(sizeof(STRUCT_GENERAL_DISPLAY_INFO) == 256, "general display record is 256 bytes");
static_assert(sizeof(STRUCT_DECODE_DISPLAY_INFO) == 560, "decode display record is 560 bytes");
static_assert(std::is_trivially_copyable<STRUCT_GENERAL_DISPLAY_INFO>::value, "copied as bytes");
static_assert(std::is_trivially_copyable<STRUCT_DECODE_DISPLAY_INFO>::value, "copied as bytes");
static_assert(offsetof(STRUCT_GENERAL_DISPLAY_INFO, recognitionTime) == 24, "layout");
static_assert(offsetof(STRUCT_GENERAL_DISPLAY_INFO, okCount) == 40, "layout");
static_assert(offsetof(STRUCT_GENERAL_DISPLAY_INFO, groupNumber) == 72, "layout");
static_assert(offsetof(STRUCT_GENERAL_DISPLAY_INFO, resultFlag) == 81, "layout");
static_assert(offsetof(STRUCT_DECODE_DISPLAY_INFO, codeType) == 8, "layout");
static_assert(offsetof(STRUCT_DECODE_DISPLAY_INFO, corners) == 16, "layout");
static_assert(offsetof(STRUCT_DECODE_DISPLAY_INFO, ppm) == 48, "layout");
static_assert(offsetof(STRUCT_DECODE_DISPLAY_INFO, text) == 64, "layout");
static_assert(offsetof(STRUCT_DECODE_DISPLAY_INFO, iso15416) == 192, "layout");
static_assert(offsetof(STRUCT_DECODE_DISPLAY_INFO, sae9132) == 272, "layout");
static_assert(offsetof(STRUCT_DECODE_DISPLAY_INFO, iso16022) == 280, "layout");
static_assert(offsetof(STRUCT_DECODE_DISPLAY_INFO, semiT10) == 288, "layout");
static_assert(offsetof(STRUCT_DECODE_DISPLAY_INFO, iso29158v2011) == 352, "layout");

// The decoded text of a record, read up to its terminator (never past the field).
inline QString decodeDisplayText(const STRUCT_DECODE_DISPLAY_INFO& record)
{
    const void* end = std::memchr(record.text, 0, sizeof(record.text));
    const int length = end ? static_cast<int>(static_cast<const char*>(end) - record.text) : int(sizeof(record.text));
    return QString::fromUtf8(record.text, length);
}

Q_DECLARE_TYPEINFO(STRUCT_GENERAL_DISPLAY_INFO, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(STRUCT_DECODE_DISPLAY_INFO, Q_PRIMITIVE_TYPE);
// Registered by the core under these names (and "QList<DecodeDisplayInfo>"), so that the records queue across
// threads and ride in QVariants.
Q_DECLARE_METATYPE(GeneralDisplayInfo)
Q_DECLARE_METATYPE(DecodeDisplayInfo)
