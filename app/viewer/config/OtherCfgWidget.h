#pragma once

#include <paramrows/ParamPageWidget.h>

// The "Others" block: the reader's image mirroring switches.
class OtherCfgWidget : public ParamPageWidget {
    Q_OBJECT
public:
    OtherCfgWidget(Device* device, QWidget* parent);
    ~OtherCfgWidget() override;
};
