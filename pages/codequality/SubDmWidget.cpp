/*
 * Describes the DataMatrix sub-page as a table and leaves its behaviour to GradingSubPage. The
 * switch masks and the panel list run parallel to the combo's indices, so a standard added or
 * moved in the combo has to change in both. Index 3, for example, has the mask 0b00100: bit 2
 * switches on DataMatrixEnableAS9132 alone, and the panel shown is widget_14.
 */
#include "SubDmWidget.h"

#include "ui_SubDmWidget.h"

using namespace codequality;

namespace {

// SEMI T10-0701 (index 5) has a switch of its own and no panel.
const GradingPageDef kDmPage{CodeFamily::DataMatrix,
                             "DMcodeQualityEnableMode",
                             "comboBox_3",
                             {"DataMatrixEnable15415", "DataMatrixEnable29158", "DataMatrixEnableAS9132",
                              "DataMatrixEnable16022", "DataMatrixEnableSEMIT10"},
                             {0b00000, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000},
                             {GradingStandard::None, GradingStandard::DmIso15415, GradingStandard::DmIso29158,
                              GradingStandard::DmAs9132, GradingStandard::DmIso16022, GradingStandard::None},
                             {{GradingStandard::DmIso15415, "widget_8", "checkBox_21", "pushButton_21"},
                              {GradingStandard::DmIso29158, "widget_12", "checkBox_30", "pushButton_30"},
                              {GradingStandard::DmAs9132, "widget_14", "checkBox_51", "pushButton_51"},
                              {GradingStandard::DmIso16022, "widget_16", "checkBox_56", "pushButton_56"}}};

// Texts of the sub-page pattern, translated in this page's context.
[[maybe_unused]] const char* const kTexts[] = {
    QT_TRANSLATE_NOOP("SubDmWidget", "Already set default"),
    QT_TRANSLATE_NOOP("SubDmWidget", "Restore all to default"),
    QT_TRANSLATE_NOOP("SubDmWidget", "Info"),
    QT_TRANSLATE_NOOP("SubDmWidget", "All sub-item level settings will be restored. Do you want to continue?"),
    QT_TRANSLATE_NOOP("SubDmWidget", "Confirm"),
    QT_TRANSLATE_NOOP("SubDmWidget", "Cancel")};

} // namespace

// The base keeps a reference to the table, which therefore has to be a static object. It is
// constructed before ui exists, so binding the controls waits for the constructor's body.
SubDmWidget::SubDmWidget(QWidget* parent) : GradingSubPage(kDmPage, parent), ui(std::make_unique<Ui::SubDmWidget>())
{
    ui->setupUi(this);
    bindForm();
    // All six standards at once.
    ui->comboBox_3->setMaxVisibleItems(6);
}

// Defined here because the unique_ptr needs the complete form type to delete it, and the header
// only declares that type.
SubDmWidget::~SubDmWidget() = default;

void SubDmWidget::retranslateForm()
{
    ui->retranslateUi(this);
}
