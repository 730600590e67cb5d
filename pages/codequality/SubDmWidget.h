#pragma once

#include "GradingSubPage.h"

#include <memory>

namespace Ui {
class SubDmWidget;
}

// The Data Matrix grading sub-page (ISO/IEC 15415, ISO/IEC TR 29158, SAE AS 9132, ISO/IEC 16022, SEMI
// T10-0701), the contents of the page's "DataMatrix" block.
class SubDmWidget : public codequality::GradingSubPage {
    Q_OBJECT
public:
    explicit SubDmWidget(QWidget* parent = nullptr);
    ~SubDmWidget() override;

protected:
    void retranslateForm() override;

private:
    std::unique_ptr<Ui::SubDmWidget> ui;
};
