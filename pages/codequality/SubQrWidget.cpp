/*
 * Feeds the base class one constant table for QR Code and Micro QR, listing reader features, the
 * values of its one combined choice and widget names, while the generated form supplies the
 * widgets themselves.
 */
#include "SubQrWidget.h"

#include "ui_SubQrWidget.h"

using namespace codequality;

namespace {

// One choice switches QR Code and Micro QR grading together.
const GradingPageDef kQrPage{CodeFamily::QrCode,
                             "QRcodeQualityEnableMode",
                             "comboBox_2",
                             {"QREnable15415", "MQREnable15415", "QREnable29158", "MQREnable29158"},
                             {0b0000, 0b0011, 0b1100},
                             {GradingStandard::None, GradingStandard::QrIso15415, GradingStandard::QrIso29158},
                             {{GradingStandard::QrIso15415, "widget_5", "checkBox_11", "pushButton_11"},
                              {GradingStandard::QrIso29158, "widget_10", "checkBox_33", "pushButton_33"}}};

// Texts of the sub-page pattern, translated in this page's context.
[[maybe_unused]] const char* const kTexts[] = {
    QT_TRANSLATE_NOOP("SubQrWidget", "Already set default"),
    QT_TRANSLATE_NOOP("SubQrWidget", "Restore all to default"),
    QT_TRANSLATE_NOOP("SubQrWidget", "Info"),
    QT_TRANSLATE_NOOP("SubQrWidget", "All sub-item level settings will be restored. Do you want to continue?"),
    QT_TRANSLATE_NOOP("SubQrWidget", "Confirm"),
    QT_TRANSLATE_NOOP("SubQrWidget", "Cancel")};

} // namespace

SubQrWidget::SubQrWidget(QWidget* parent) : GradingSubPage(kQrPage, parent), ui(std::make_unique<Ui::SubQrWidget>())
{
    ui->setupUi(this);
    // Must stay after setupUi: the table refers to widgets by object names such as comboBox_2, and
    // they exist only once the form is built.
    bindForm();
}

// Defaulted here, where the generated form class is complete; unique_ptr cannot delete the type
// that the header only forward-declares.
SubQrWidget::~SubQrWidget() = default;

void SubQrWidget::retranslateForm()
{
    ui->retranslateUi(this);
}
