/*
 * Adds one row each for the features AxisXMirror and AxisYMirror, with labels marked for
 * translation, and leaves all further handling to the base class and the row items.
 */
#include "config/OtherCfgWidget.h"

#include <paramrows/ParamPageWidgetItem.h>

OtherCfgWidget::OtherCfgWidget(Device* device, QWidget* parent) : ParamPageWidget(device, parent)
{
    addItem(new ParamPageWidgetItem(device, QStringLiteral(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "X Mirror")),
                                    QStringLiteral("AxisXMirror"), this));
    addItem(new ParamPageWidgetItem(device, QStringLiteral(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Y Mirror")),
                                    QStringLiteral("AxisYMirror"), this));
}

OtherCfgWidget::~OtherCfgWidget() = default;
