/*
 * Holds the pages' decisions as pure functions: callers pass in the values they have read and get
 * back a layout, a number, a state or a text. Nothing here touches a widget or a reader, so equal
 * inputs give equal results. Captions come back as source texts marked for translation, and the
 * caller translates them in the named context.
 */
#include "config/ConfigRules.h"

#include <QtGlobal>

#include <algorithm>

namespace ConfigRules {

// Works by exclusion with an exact, case-sensitive match, so a lens type not listed here counts as
// able to focus.
bool lensHasAutoFocus(const QString& lensType)
{
    return lensType != QLatin1String("C Port") && lensType != QLatin1String("Fixed") &&
           lensType != QLatin1String("Manual");
}

// Must agree with lightLayout(), which compares the model type for two and three channels only; a
// new model-dependent count has to be added in both.
bool lightLayoutNeedsModelType(int channels)
{
    return channels == 2 || channels == 3;
}

// Picks the section by channel count first and then, for two or three channels, by model type. A
// pair that matches no branch, such as 2 channels with "T6", keeps the default: no section, height
// 0 and no buttons.
LightLayout lightLayout(int channels, const QString& modelType)
{
    LightLayout layout;
    if (channels == 1) {
        layout.section = LightSection::ChannelRow;
    } else if (channels == 2 && modelType == QLatin1String("K5")) {
        layout.section = LightSection::BarCoaxialRows;
    } else if (channels == 2 && modelType == QLatin1String("M4")) {
        layout.section = LightSection::Buttons;
        layout.rowHeight = 80;
        layout.buttons = {{0, QT_TRANSLATE_NOOP("LightCfgWidget", "Top"), 0, 0},
                          {1, QT_TRANSLATE_NOOP("LightCfgWidget", "Bottom"), 1, 0}};
    } else if (channels == 3 && modelType == QLatin1String("T6")) {
        layout.section = LightSection::Buttons;
        layout.rowHeight = 120;
        layout.buttons = {{0, QT_TRANSLATE_NOOP("LightCfgWidget", "Top"), 0, 0},
                          {1, QT_TRANSLATE_NOOP("LightCfgWidget", "Middle"), 1, 0},
                          {2, QT_TRANSLATE_NOOP("LightCfgWidget", "Bottom"), 2, 0}};
    } else if (channels == 3 && modelType == QLatin1String("M8")) {
        layout.section = LightSection::Buttons;
        layout.rowHeight = 120;
        layout.buttons = {{0, QT_TRANSLATE_NOOP("LightCfgWidget", "Red(Outer)"), 0, 0},
                          {1, QT_TRANSLATE_NOOP("LightCfgWidget", "Red(Inner)"), 1, 0},
                          {2, QT_TRANSLATE_NOOP("LightCfgWidget", "Blue"), 2, 0}};
    } else if (channels == 4) {
        // Channels run around the grid, not row by row: 0 at the top left, 1 below it, 2 to the
        // right of 1, and 3 above 2.
        layout.section = LightSection::Buttons;
        layout.rowHeight = 80;
        layout.buttons = {{0, QT_TRANSLATE_NOOP("LightCfgWidget", "LeftTop"), 0, 0},
                          {1, QT_TRANSLATE_NOOP("LightCfgWidget", "LeftBottom"), 1, 0},
                          {2, QT_TRANSLATE_NOOP("LightCfgWidget", "RightBottom"), 1, 1},
                          {3, QT_TRANSLATE_NOOP("LightCfgWidget", "RightTop"), 0, 1}};
    }
    return layout;
}

QString preProcessFeature(const char* pattern, int slot)
{
    // The slot number replaces %1, so "PreProcess_0%1_Type" with slot 3 gives
    // "PreProcess_03_Type".
    return QString::fromLatin1(pattern).arg(slot);
}

// The result has one entry per slot, and the counter moves on only at enabled slots: on, off, on
// gives 1, 0, 2.
QVector<int> preProcessNumbers(const QVector<bool>& enabled)
{
    QVector<int> numbers;
    int n = 0;
    for (bool on : enabled)
        numbers.append(on ? ++n : 0);
    return numbers;
}

FocusButtonState focusButtonState(const QString& status)
{
    if (status == QLatin1String("Run"))
        return {true, 0};
    // Tested apart from the fallback below, which enables the button for every other status, the
    // empty text included.
    if (status == QLatin1String("Disable"))
        return {false, -1};
    return {false, 1};
}

QString usageScenarioAfterRead(const QString& previous, const QString& read)
{
    return read.isEmpty() ? previous : read;
}

bool hasOcrCompareStep(const QString& scenario)
{
    return scenario != QLatin1String("BarcodeReader");
}

bool selfTuningBlocked(bool ocr, const QString& recognitionMode)
{
    return ocr && recognitionMode != QLatin1String("OCRAlone");
}

CounterCaptions counterCaptions(const QString& inputTriggerMode)
{
    if (inputTriggerMode == QLatin1String("Hold"))
        return {QT_TRANSLATE_NOOP("QuickCfgWidget", "Trigger OK Num"),
                QT_TRANSLATE_NOOP("QuickCfgWidget", "Trigger NG Num")};
    return {QT_TRANSLATE_NOOP("QuickCfgWidget", "Decoded Image Num"),
            QT_TRANSLATE_NOOP("QuickCfgWidget", "Undecoded Image Num")};
}

int qualityRowsShown(int names)
{
    // 20 names give 17 rows, and a negative count gives none.
    return std::clamp(names, 0, kQualityRows);
}

QString qualityValue(const QStringList& values, int row)
{
    return row >= 0 && row < values.size() ? values.at(row) : QString();
}

int projectNameWidth(int pageWidth)
{
    // A page 872 wide gives 672, and one 150 wide gives 0.
    return std::max(0, pageWidth - 200);
}

} // namespace ConfigRules
