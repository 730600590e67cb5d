// Entries the reader reports for the features of this page. Rows translate them when they show them and write
// the reader's own names; listed here so that the language files carry them.
#include <QtGlobal>

namespace commpage {

extern const char* const kReaderEntryTexts[];
const char* const kReaderEntryTexts[] = {
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Format 1"), QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Format 2"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Format 3"), QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Format 4"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Format 5"), QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Format 6"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Format 7"), QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Format 8"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "String"),   QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Hex"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "None"),     QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Odd"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Even"),     QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Binary"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Master"),   QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Slave"),
    // FTP and CSV: when to send, which frames to store.
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Always"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "AllFrames"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "SpecifiedFrame"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "FrameRange"),
    // Serial lines and PLC protocols.
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "RtsCts"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "XonXoff"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "QSeries"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "LSeries"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "FXSeries"),
};

} // namespace commpage
