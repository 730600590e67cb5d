#pragma once

#include "GradingSubPage.h"

#include <memory>

namespace Ui {
class SubBarWidget;
}

// The 1D grading sub-page (ISO/IEC 15416), the contents of the page's "BarCode" block.
class SubBarWidget : public codequality::GradingSubPage {
    Q_OBJECT
public:
    explicit SubBarWidget(QWidget* parent = nullptr);
    ~SubBarWidget() override;

protected:
    void retranslateForm() override;

private:
    std::unique_ptr<Ui::SubBarWidget> ui;
};
