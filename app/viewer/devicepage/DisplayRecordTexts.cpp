/*
 * Turns display records into the texts of the result table, the quality list and the statistics
 * line. Grading blocks are reached by byte offset through tables that qualityLevelText() and
 * qualityItems() both walk, so table order decides which standard counts when several are graded.
 * A byte block counts as graded unless its first byte is 0xFF, the mark that markUngraded()
 * writes. No function keeps state between calls.
 */
#include "devicepage/DisplayRecordTexts.h"

#include <QCoreApplication>
#include <QDateTime>

#include <climits>
#include <cstddef>
#include <cstring>

// The position is the ResultColumn value, so entry 4 is "PPM". A new column has to go to the same
// place here, in the widths and in the enum.
const char* const resultColumnHeaders[ResultColumnCount] = {
    QT_TRANSLATE_NOOP("DeviceWidget", "Result"),
    QT_TRANSLATE_NOOP("DeviceWidget", "Context"),
    QT_TRANSLATE_NOOP("DeviceWidget", "Code Type"),
    QT_TRANSLATE_NOOP("DeviceWidget", "Code Length"),
    QT_TRANSLATE_NOOP("DeviceWidget", "PPM"),
    QT_TRANSLATE_NOOP("DeviceWidget", "Quality Level"),
    QT_TRANSLATE_NOOP("DeviceWidget", "Recognition Time"),
    QT_TRANSLATE_NOOP("DeviceWidget", "Trigger Time"),
    QT_TRANSLATE_NOOP("DeviceWidget", "Trigger No."),
    QT_TRANSLATE_NOOP("DeviceWidget", "Image No."),
    QT_TRANSLATE_NOOP("DeviceWidget", "ROI No."),
    QT_TRANSLATE_NOOP("DeviceWidget", "Group No."),
    QT_TRANSLATE_NOOP("DeviceWidget", "Grab Elapsed(ms)"),
    QT_TRANSLATE_NOOP("DeviceWidget", "Detect Elapsed(ms)"),
    QT_TRANSLATE_NOOP("DeviceWidget", "Algorithm Elapsed(ms)"),
    QT_TRANSLATE_NOOP("DeviceWidget", "Score"),
};

// In ResultColumn order as well. A list that is too short still compiles and leaves width 0 for
// the last columns.
const int resultColumnWidths[ResultColumnCount] = {76, 80, 120, 90, 80,  110, 200, 200,
                                                   90, 90, 90,  90, 191, 191, 191, 76};

bool resultColumnShownAtStart(int column)
{
    switch (column) {
    case ResultColumnTriggerTime:
    case ResultColumnTriggerNumber:
    case ResultColumnImageNumber:
    case ResultColumnGrabElapsed:
    case ResultColumnDetectElapsed:
        return false;
    // New columns are shown unless they are added to the cases above.
    default:
        return true;
    }
}

QString resultTimeText(std::int64_t msSinceEpoch)
{
    // A time of 0 is not blank: it shows the start of 1970 shifted to the local time zone.
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss:zzz"));
}

QString ppmText(float ppm)
{
    // Six digits hide the tail that widening a float brings: 0.1f shows as "0.1". Large values
    // switch to an exponent, so 1234567 becomes "1.23457e+06".
    return QString::number(double(ppm), 'g', 6);
}

QString codeTypeName(const QMap<int, QString>& names, std::uint64_t codeType)
{
    // Tested before the cast to int, which could fold a large id onto a small one: 4294967297
    // would typically become 1 and show the name of another type.
    if (codeType > std::uint64_t(INT_MAX))
        return QString(""); // empty, not null: the cell exists
    return names.value(int(codeType), QString(""));
}

QStringList resultRowTexts(const GeneralDisplayInfo& general, const DecodeDisplayInfo& code, bool ok,
                           const QString& codeTypeText)
{
    QStringList cells;
    for (int column = 0; column < ResultColumnCount; ++column)
        cells.append(QString());
    // One flag picks both the recognition time and the algorithm time, so a row does not mix the
    // main pair with the alternative one.
    const bool timeSet = general.recognitionTime != 0;
    cells[ResultColumnState] = QString("");
    // A null name is made empty here, because a null string would mean that the cell has no item.
    cells[ResultColumnCodeType] = ok ? (codeTypeText.isNull() ? QString("") : codeTypeText) : QStringLiteral("UNKNOWN");
    cells[ResultColumnRecognitionTime] = resultTimeText(timeSet ? general.recognitionTime : general.recognitionTimeAlt);
    cells[ResultColumnTriggerTime] = resultTimeText(general.triggerTime);
    cells[ResultColumnTriggerNumber] = QString::number(general.triggerNumber);
    cells[ResultColumnImageNumber] = QString::number(general.imageNumber);
    cells[ResultColumnGroupNumber] = QString::number(general.groupNumber);
    cells[ResultColumnGrabElapsed] = QString::number(general.grabElapsed);
    cells[ResultColumnDetectElapsed] = QString::number(general.detectElapsed);
    cells[ResultColumnAlgorithmElapsed] =
        QString::number(timeSet ? general.algorithmElapsed : general.algorithmElapsedAlt);
    // These cells describe the decoded code itself. For a row that is not ok they keep the null
    // strings set at the start.
    if (ok) {
        cells[ResultColumnContext] = decodeDisplayText(code);
        cells[ResultColumnCodeLength] = QString::number(code.codeLength);
        cells[ResultColumnPpm] = ppmText(code.ppm);
        cells[ResultColumnQualityLevel] = qualityLevelText(code);
        cells[ResultColumnRoiNumber] = QString::number(code.roiNumber);
        cells[ResultColumnScore] = QString::number(code.score);
    }
    return cells;
}

namespace {

// A grade byte as a one-character text. Bytes above 0x7F show as their Latin-1 character, never as a broken
// code unit.
QString gradeText(char grade)
{
    return QString(QChar(static_cast<unsigned char>(grade)));
}

bool present(const char* block)
{
    // Without the cast a signed char holding 0xFF would compare as -1, and an ungraded block would
    // pass as graded.
    return static_cast<unsigned char>(block[0]) != 0xFF;
}

// Describes one standard's run of grade bytes. The names follow the byte order from `offset`, and
// their number decides how many bytes are read, so a list must not be longer than its block.
struct GradeBlock {
    std::size_t offset; // of the block in the record
    const char* title;
    std::initializer_list<const char*> parameters;
};

// The grading standards in the order in which the first graded one counts. The SEMI block (floats) is apart.
const GradeBlock byteBlocksBeforeSemi[] = {
    {offsetof(DecodeDisplayInfo, iso15416),
     "ISO/IEC 15416",
     {"OverallQuality", "Decode", "EdgeDetermination", "SymbolContrast", "MinReflectance", "MinEdgeContrast",
      "Modulation", "QuietZone", "Decodability", "Defects"}},
    {offsetof(DecodeDisplayInfo, qrIso15415),
     "ISO/IEC 15415",
     {"OverallQuality", "Decode", "SymbolContrast", "FixedPatternDamage", "Modulation", "ReflectanceMargin",
      "UnusedErrorCorrection", "AxialNonuniformity", "GridNonuniformity", "FormatInformation", "VersionInformation"}},
    {offsetof(DecodeDisplayInfo, qrIso29158),
     "ISO/IEC TR 29158",
     {"OverallQuality", "Decode", "CellContrast", "CellModulation", "FixedPatternDamage", "ReflectanceMargin",
      "UnusedErrorCorrection", "AxialNonuniformity", "GridNonuniformity", "FormatInformation", "VersionInformation"}},
    {offsetof(DecodeDisplayInfo, dmIso15415),
     "ISO/IEC 15415",
     {"OverallQuality", "Decode", "SymbolContrast", "FixedPatternDamage", "Modulation", "ReflectanceMargin",
      "UnusedErrorCorrection", "AxialNonuniformity", "GridNonuniformity"}},
    {offsetof(DecodeDisplayInfo, dmIso29158),
     "ISO/IEC TR 29158",
     {"OverallQuality", "Decode", "CellContrast", "CellModulation", "ReflectanceMargin", "FixedPatternDamage",
      "AxialNonuniformity", "GridNonuniformity", "UnusedErrorCorrection"}},
    {offsetof(DecodeDisplayInfo, sae9132),
     "SAE AS 9132",
     {"OverallQuality", "QuietZone", "SymbolContrast", "AngularDistortion", "ModuleFill"}},
    {offsetof(DecodeDisplayInfo, iso16022),
     "ISO/IEC 16022",
     {"OverallQuality", "Decode", "SymbolContrast", "AxialNonuniformity", "UnusedErrorCorrection",
      "PrintGrowthVertical", "PrintGrowthHorizontal"}},
};

// Kept apart because qualityItems() tries the SEMI block before it.
const GradeBlock lastBlock = {offsetof(DecodeDisplayInfo, iso29158v2011),
                              "ISO/IEC TR 29158-2011",
                              {"OverallQuality", "Decode", "SymbolContrast", "FixPattern", "Modulation",
                               "UnusedErrorCorrection", "AxialNonuniformity", "GridNonuniformity", "StartStopPattern",
                               "CodewordYield", "Defects", "Aperture"}};

// Names for semiT10[1] to semiT10[11]; element 0 is the graded mark and has no name.
const char* const semiParameters[] = {
    "SymbolContrast", "SignalToNoiseRatio",   "HorizontalMarkGrowth", "VerticalMarkGrowth",
    "CellWidth",      "CellHeight",           "HorizontalMarkMove",   "VerticalMarkMove",
    "CellDefects",    "FinderPatternDefects", "UnusedErrorCorrection"};

const char* blockBytes(const DecodeDisplayInfo& code, const GradeBlock& block)
{
    // The offset counts bytes, so the record is cast to a char pointer before it is added.
    return reinterpret_cast<const char*>(&code) + block.offset;
}

void listBlock(const DecodeDisplayInfo& code, const GradeBlock& block, QualityItems& items)
{
    items.names.append(QStringLiteral("EvaluationCriteria"));
    items.values.append(QLatin1String(block.title));
    const char* bytes = blockBytes(code, block);
    int index = 0;
    // Names and bytes advance together: for ISO/IEC 15416, byte 0 is "OverallQuality" and byte 9
    // is "Defects". Each name gets one value, so the two lists stay equally long.
    for (const char* parameter : block.parameters) {
        items.names.append(QLatin1String(parameter));
        items.values.append(gradeText(bytes[index++]));
    }
}

bool semiPresent(const DecodeDisplayInfo& code)
{
    // An exact comparison works here, since a float holds 255 without rounding.
    return code.semiT10[0] != 255.0f;
}

} // namespace

QString qualityLevelText(const DecodeDisplayInfo& code)
{
    // The first graded block wins: 'B' in qrIso15415 and 'A' in the 2011 block give "B". A code
    // graded by SEMI alone ends up as "-", although qualityItems() lists its values.
    for (const GradeBlock& block : byteBlocksBeforeSemi) {
        const char* bytes = blockBytes(code, block);
        if (present(bytes))
            return gradeText(bytes[0]);
    }
    const char* last = blockBytes(code, lastBlock);
    return present(last) ? gradeText(last[0]) : QStringLiteral("-");
}

QualityItems qualityItems(const DecodeDisplayInfo& code)
{
    QualityItems items;
    // Tested before the grade bytes, so whatever they hold is not listed for a code without text.
    if (decodeDisplayText(code).isEmpty())
        return items;
    for (const GradeBlock& block : byteBlocksBeforeSemi) {
        if (present(blockBytes(code, block))) {
            listBlock(code, block, items);
            return items;
        }
    }
    if (semiPresent(code)) {
        items.names.append(QStringLiteral("EvaluationCriteria"));
        items.values.append(QStringLiteral("SEMI T10-0701"));
        // The bound is the length of semiParameters. The index is shifted by one to pass the mark:
        // i = 0 pairs "SymbolContrast" with semiT10[1].
        for (int i = 0; i < 11; ++i) {
            items.names.append(QLatin1String(semiParameters[i]));
            items.values.append(QString::number(double(code.semiT10[i + 1]), 'f', 3));
        }
        return items;
    }
    if (present(blockBytes(code, lastBlock)))
        listBlock(code, lastBlock, items);
    return items;
}

void markUngraded(DecodeDisplayInfo& code)
{
    // In this list the arrays decay to pointers, so sizeof would give the size of a pointer; the
    // length is therefore written out and has to fit all five blocks.
    for (char* block : {code.iso15416, code.qrIso15415, code.qrIso29158, code.dmIso15415, code.dmIso29158})
        std::memset(block, 0xFF, 16);
    std::memset(code.sae9132, 0xFF, sizeof code.sae9132);
    std::memset(code.iso16022, 0xFF, sizeof code.iso16022);
    std::memset(code.iso29158v2011, 0xFF, sizeof code.iso29158v2011);
    // Marking the first element is enough, because semiPresent() tests nothing else.
    code.semiT10[0] = 255.0f;
}

double decodeRate(std::uint32_t okCount, std::uint32_t ngCount)
{
    // Widened before the addition: in 32 bits, 4294967295 + 1 would wrap to 0 and be taken for no
    // reads at all.
    const std::uint64_t total = std::uint64_t(okCount) + ngCount;
    return total == 0 ? 0.0 : 100.0 * double(okCount) / double(total);
}

QString statisticsLine(const StatisticsLabels& labels, double rate, std::uint64_t decodeCount, std::uint32_t okCount,
                       std::uint32_t ngCount)
{
    // All values go into one arg() call, which replaces the markers in a single pass, so a label
    // that itself contains "%1" stays as it is. The bare % after %2 is the percent sign.
    return QStringLiteral("%1:%2% %3:%4 %5:%6 %7:%8")
        .arg(labels.rate, QString::number(rate, 'g', 6), labels.number, QString::number(decodeCount), labels.good,
             QString::number(okCount), labels.bad, QString::number(ngCount));
}
