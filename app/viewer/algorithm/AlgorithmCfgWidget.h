#pragma once

#include "config/GroupStripPage.h"

// The decoding page (code types, code parameters, ROIs, OCR). A first form: the parameter-group strip and whether
// the reader reads text.
class AlgorithmCfgWidget : public GroupStripPage {
    Q_OBJECT
public:
    explicit AlgorithmCfgWidget(QWidget* parent = nullptr);

protected:
    QString summary() const override;
};
