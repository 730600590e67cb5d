/*
 * Builds one row for each entry of a fixed table and remembers two of them, exposure time and
 * gain, for periodic refreshing. The timer is told when the block is shown and hidden, and its
 * callback updates just those two rows, and only while the block is visible.
 */
#include "config/ImageCfgWidget.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <QHideEvent>
#include <QShowEvent>

namespace {

struct Row {
    const char* feature;
    const char* label;
};
// Rows appear in the order of this table. QT_TRANSLATE_NOOP only marks a label for extraction, so
// the row receives the untranslated source text.
const Row kRows[] = {
    {"AutoExposure", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Auto Exposure")},
    {"AutoGain", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Auto Gain")},
    {"ExposureTime", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Exposure Time(us)")},
    {"Gain", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Gain(dB)")},
    {"Gamma", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Gamma")},
    {"AcquisitionRateControl", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Acquisition Rate Enable")},
    {"AcquisitionRateConfig", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Acquisition Rate")},
};

} // namespace

ImageCfgWidget::ImageCfgWidget(Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), refreshTimer(device, [this] { refreshStep(); })
{
    for (const Row& row : kRows) {
        auto* item = new ParamPageWidgetItem(device, QLatin1String(row.label), QLatin1String(row.feature), this);
        addItem(item);
        // refreshStep() uses both pointers without a null check, so the table must keep these two
        // feature names exactly as they are spelled here.
        if (qstrcmp(row.feature, "ExposureTime") == 0)
            m_exposureItem = item;
        else if (qstrcmp(row.feature, "Gain") == 0)
            m_gainItem = item;
    }
}

ImageCfgWidget::~ImageCfgWidget() = default;

void ImageCfgWidget::refreshStep()
{
    if (!isVisible())
        return;
    m_exposureItem->updateItemIfIdle();
    m_gainItem->updateItemIfIdle();
}

void ImageCfgWidget::showEvent(QShowEvent* event)
{
    refreshTimer.blockShown();
    ParamPageWidget::showEvent(event);
}

void ImageCfgWidget::hideEvent(QHideEvent* event)
{
    refreshTimer.blockHidden();
    ParamPageWidget::hideEvent(event);
}
