#pragma once

#include "config/BlockRefreshTimer.h"

#include <paramrows/ParamPageWidget.h>

class ParamPageWidgetItem;

// The "Image Configuration" block: exposure, gain, gamma and acquisition rate rows. While it shows, the exposure
// and gain rows follow the reader every 500 ms whenever they cannot be edited (the reader's automatic exposure or
// gain sets them).
class ImageCfgWidget : public ParamPageWidget {
    Q_OBJECT
public:
    ImageCfgWidget(Device* device, QWidget* parent);
    ~ImageCfgWidget() override;

    BlockRefreshTimer refreshTimer;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshStep();

    ParamPageWidgetItem* m_exposureItem = nullptr;
    ParamPageWidgetItem* m_gainItem = nullptr;
};
