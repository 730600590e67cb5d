#pragma once

#include <paramrows/ParamPageWidget.h>

// What a barcode tune may vary, shown in a popup: a page of reader rows (maximum exposure, code type, expected
// number and its fixing, focus, light channel, preprocessing). Rows follow the reader's node types and access modes;
// each change is written at once and the page re-reads itself.
class TuneSettingStandardWidget : public ParamPageWidget {
    Q_OBJECT
public:
    TuneSettingStandardWidget(Device* device, QWidget* parent);
};
