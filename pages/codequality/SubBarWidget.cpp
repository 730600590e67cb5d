/*
 * Describes the 1D sub-page as a table and leaves its behaviour to GradingSubPage; the class
 * itself only owns the form.
 */
#include "SubBarWidget.h"

#include "ui_SubBarWidget.h"

using namespace codequality;

namespace {

// Combo index 0 switches BarcodeEnable15416 off and shows no panel; index 1 has bit 0 set, so it
// switches the feature on and shows widget_2.
const GradingPageDef kBarPage{CodeFamily::OneD,
                              "BarcodeQualityEnableMode",
                              "comboBox",
                              {"BarcodeEnable15416"},
                              {0b0, 0b1},
                              {GradingStandard::None, GradingStandard::Iso15416},
                              {{GradingStandard::Iso15416, "widget_2", "checkBox", "pushButton"}}};

// Texts of the sub-page pattern, translated in this page's context.
[[maybe_unused]] const char* const kTexts[] = {
    QT_TRANSLATE_NOOP("SubBarWidget", "Already set default"),
    QT_TRANSLATE_NOOP("SubBarWidget", "Restore all to default"),
    QT_TRANSLATE_NOOP("SubBarWidget", "Info"),
    QT_TRANSLATE_NOOP("SubBarWidget", "All sub-item level settings will be restored. Do you want to continue?"),
    QT_TRANSLATE_NOOP("SubBarWidget", "Confirm"),
    QT_TRANSLATE_NOOP("SubBarWidget", "Cancel")};

} // namespace

SubBarWidget::SubBarWidget(QWidget* parent) : GradingSubPage(kBarPage, parent), ui(std::make_unique<Ui::SubBarWidget>())
{
    ui->setupUi(this);
    // Must follow setupUi(): the table names the controls by their object names, which exist only
    // once the form is built.
    bindForm();
}

SubBarWidget::~SubBarWidget() = default;

void SubBarWidget::retranslateForm()
{
    ui->retranslateUi(this);
}
