#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The rules of the acquisition and quick configuration pages, apart from their widgets: which lens can focus,
// how the light block lays out its channels, how the preprocessing groups are numbered, what the auto-focus
// button shows, and the quick page's scenario, self-tuning, counter and quality-row rules.
namespace ConfigRules {

// "C Port", "Fixed" and "Manual" lenses cannot be focused by the reader; any other entry, and the empty text of a
// failed read, can.
bool lensHasAutoFocus(const QString& lensType);

// The light block's channel section.
enum class LightSection {
    None,           // no channel rows
    ChannelRow,     // one feature row "Light Channel" for "Channel0Enable"
    BarCoaxialRows, // "Bar Light", "Color", "Coaxial Light", "Color" feature rows
    Buttons,        // one row of channel buttons laid out like the reader's light segments
};
struct LightButton {
    int channel;      // 0 to 3: the feature "Channel<channel>Enable"
    const char* text; // source text, translated in the context "LightCfgWidget"
    int row;          // cell of the buttons' grid
    int column;
};
struct LightLayout {
    LightSection section = LightSection::None;
    int rowHeight = 0; // the button row's fixed height
    QVector<LightButton> buttons;
};
// Whether the layout of `channels` light channels depends on the model type (only then it is read).
bool lightLayoutNeedsModelType(int channels);
LightLayout lightLayout(int channels, const QString& modelType);

// The feature of preprocessing slot `slot` (1 to 5) from a pattern such as "PreProcess_0%1_Type".
QString preProcessFeature(const char* pattern, int slot);
// The title numbers of the slots: the position among the enabled slots from 1, 0 for a disabled slot.
QVector<int> preProcessNumbers(const QVector<bool>& enabled);

// What the auto-focus button shows for a "FocusStatus" value.
struct FocusButtonState {
    bool running;      // text "Stop" and checked; otherwise "Execute" and unchecked
    int enabledChange; // 1 enable, 0 leave as it is, -1 disable
};
FocusButtonState focusButtonState(const QString& status);

// The usage scenario after a read that gave `read`: an empty text keeps the previous one.
QString usageScenarioAfterRead(const QString& previous, const QString& read);
// The "BarcodeReader" scenario has no OCR compare step.
bool hasOcrCompareStep(const QString& scenario);
// Self-tuning is blocked while OCR runs with a recognition mode other than "OCRAlone".
bool selfTuningBlocked(bool ocr, const QString& recognitionMode);
// The counter captions for the reader's input trigger mode: source texts in the context "QuickCfgWidget".
struct CounterCaptions {
    const char* decoded;
    const char* undecoded;
};
CounterCaptions counterCaptions(const QString& inputTriggerMode);

// Characters of a parameter-group name the group selectors of both pages leave room for.
constexpr int kGroupNameLength = 8;

// The quick page has 17 quality rows.
constexpr int kQualityRows = 17;
// The rows shown for `names` grading names: at most the rows there are.
int qualityRowsShown(int names);
// The value of quality row `row`: empty where the list is shorter than the names.
QString qualityValue(const QStringList& values, int row);
// The project name's width on a page `pageWidth` wide: 200 pixels narrower, never negative.
int projectNameWidth(int pageWidth);
// The least room of the project name, in pixels: a short name whole, the start of a long one.
constexpr int kProjectNameLeast = 120;
// How long the quick page waits before it asks a reader again for the name it did not answer.
constexpr int kProjectNameRetryMs = 1000;

} // namespace ConfigRules
