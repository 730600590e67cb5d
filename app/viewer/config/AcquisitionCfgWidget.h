#pragma once

#include "config/GroupStripPage.h"

// The acquisition page (image, focus, light, preprocessing). A first form: the parameter-group strip and the
// reader's exposure time.
class AcquisitionCfgWidget : public GroupStripPage {
    Q_OBJECT
public:
    explicit AcquisitionCfgWidget(QWidget* parent = nullptr);

protected:
    QString summary() const override;
};
