#pragma once

#include <lxviewercore/DisplayInfo.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

// What the device page shows of a frame's display records: the cells of a result row, the overall quality grade,
// the quality lines of the selected row and the statistics line. The records come from the reader: every field is
// read within its own bytes, whatever it holds.

// Columns of the result table.
enum ResultColumn {
    ResultColumnState = 0,
    ResultColumnContext = 1,
    ResultColumnCodeType = 2,
    ResultColumnCodeLength = 3,
    ResultColumnPpm = 4,
    ResultColumnQualityLevel = 5,
    ResultColumnRecognitionTime = 6,
    ResultColumnTriggerTime = 7,
    ResultColumnTriggerNumber = 8,
    ResultColumnImageNumber = 9,
    ResultColumnRoiNumber = 10,
    ResultColumnGroupNumber = 11,
    ResultColumnGrabElapsed = 12,
    ResultColumnDetectElapsed = 13,
    ResultColumnAlgorithmElapsed = 14,
    ResultColumnScore = 15,
    ResultColumnCount = 16
};

// Untranslated header texts (translated in the context "DeviceWidget").
extern const char* const resultColumnHeaders[ResultColumnCount];
// Width of each column at start, and whether it is shown.
extern const int resultColumnWidths[ResultColumnCount];
bool resultColumnShownAtStart(int column);

// Local time of a result time (ms since 1970) as the table shows it: "yyyy-MM-dd HH:mm:ss:zzz".
QString resultTimeText(std::int64_t msSinceEpoch);
// Pixels per module with 6 significant digits (3.5 -> "3.5", 12.345678 -> "12.3457").
QString ppmText(float ppm);
// The symbology name of a code-type id in `names`; empty for an id the table does not hold.
QString codeTypeName(const QMap<int, QString>& names, std::uint64_t codeType);

// Texts of the cells of one result row. A cell without item (the code columns of an "UNKNOWN" row) is a null
// QString; column 0 (the state icon) has no text. `codeTypeText` is the looked-up name of the code's type.
QStringList resultRowTexts(const GeneralDisplayInfo& general, const DecodeDisplayInfo& code, bool ok,
                           const QString& codeTypeText);

// The one-character overall grade of the first graded standard among the byte blocks (1D first, the SEMI block
// skipped, the 2011 block last), or "-".
QString qualityLevelText(const DecodeDisplayInfo& code);

// The quality lines of a code: "EvaluationCriteria" with the title of the first graded standard, then each
// parameter of that standard with its grade (SEMI values with 3 decimals). Empty for a code without text.
struct QualityItems {
    QStringList names;
    QStringList values;
};
QualityItems qualityItems(const DecodeDisplayInfo& code);

// Marks every grading standard of the record as not applied (0xFF overall grades, SEMI mark 255), as a reader
// reports a code it did not grade.
void markUngraded(DecodeDisplayInfo& code);

// Decode rate in percent: 100 x ok / (ok + ng), 0 when both are 0.
double decodeRate(std::uint32_t okCount, std::uint32_t ngCount);

// The labels that change with the reader's trigger input mode ("Hold" counts trigger OK and NG).
struct StatisticsLabels {
    QString rate;   // "Decode rate"
    QString number; // "Decode number"
    QString good;   // "Decoded number" / "Trigger OK number"
    QString bad;    // "Undecode number" / "Trigger NG number"
};
// The statistics line of the image view: "Decode rate:66.6667% Decode number:3 Decoded number:2 Undecode number:1".
QString statisticsLine(const StatisticsLabels& labels, double rate, std::uint64_t decodeCount, std::uint32_t okCount,
                       std::uint32_t ngCount);
