/*
 * Builds the page from one table of reader features and captions, giving each entry a row in table
 * order and leaving reads and writes to the row items.
 */
#include "algorithm/TuneSettingStandardWidget.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <QLayout>

TuneSettingStandardWidget::TuneSettingStandardWidget(Device* device, QWidget* parent) : ParamPageWidget(device, parent)
{
    // The captions are only marked for translation here; tr() looks them up when the rows are
    // built, in this class's context.
    const struct {
        const char* feature;
        const char* name;
    } rows[] = {
        {"AutotuneMaxExposure", QT_TR_NOOP("Max Exposure(us)")},
        {"AutotuneCodeType", QT_TR_NOOP("CodeType")},
        {"AutotuneExpectedNum", QT_TR_NOOP("Expected Number")},
        {"FixedExpectedNum", QT_TR_NOOP("Enable Fixed Number")},
        {"EnableFocus", QT_TR_NOOP("Enable Focus")},
        {"EnableLightChannel", QT_TR_NOOP("Enable Light Channel")},
        {"EnablePreProcess", QT_TR_NOOP("Enable PreProcess")},
    };
    for (const auto& row : rows)
        addItem(new ParamPageWidgetItem(device, tr(row.name), QLatin1String(row.feature), this));
    layout()->setContentsMargins(10, 10, 10, 10);
    layout()->setSpacing(0);
}
