#pragma once

#include "GradingSubPage.h"

#include <memory>

namespace Ui {
class SubQrWidget;
}

// The QR and Micro QR grading sub-page (ISO/IEC 15415, ISO/IEC TR 29158), the contents of the page's "QR Code" block.
class SubQrWidget : public codequality::GradingSubPage {
    Q_OBJECT
public:
    explicit SubQrWidget(QWidget* parent = nullptr);
    ~SubQrWidget() override;

protected:
    void retranslateForm() override;

private:
    std::unique_ptr<Ui::SubQrWidget> ui;
};
