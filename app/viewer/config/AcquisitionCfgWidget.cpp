/*
 * Assembles the acquisition page from five block widgets, each placed in a collapsible frame of
 * the form. The constructor prepares only the form and its styles; setIDevice() must follow, since
 * it creates the blocks and connects the preprocessing buttons. Later calls to retranslate() and
 * updateWidget() are handed on to the blocks, with the stored device pointer as the sign that they
 * exist.
 */
#include "config/AcquisitionCfgWidget.h"

#include "config/ConfigRules.h"
#include "config/ConfigStyles.h"
#include "config/FocusCfgWidget.h"
#include "config/ImageCfgWidget.h"
#include "config/LightCfgWidget.h"
#include "config/OtherCfgWidget.h"
#include "config/PreProcessWidget.h"

#include "ui_AcquisitionCfgWidget.h"

#include <lxviewercore/IDeviceManager.h>

AcquisitionCfgWidget::AcquisitionCfgWidget(QWidget* parent) : QWidget(parent), ui(new Ui::AcquisitionCfgWidgetClass)
{
    ui->setupUi(this);
    setStyleSheet(configStyleSheet("AcquisitionCfgWidget"));
    ui->groupBackgroundWidget->setStyleSheet(configStyleSheet("AcquisitionGroupStrip"));
    // The group selector sizes itself to no content: room for a group name such as "Group1" beside its arrow.
    ui->currentGroupComboBox->setMinimumContentsLength(ConfigRules::kGroupNameLength);
}

AcquisitionCfgWidget::~AcquisitionCfgWidget()
{
    // Frees only the generated form object; the widgets it points to are children of this page and
    // go with it in the QWidget destructor.
    delete ui;
}

// A second call would create another set of blocks and connect the add button again, so that one
// click added two groups.
void AcquisitionCfgWidget::setIDevice(Device* device)
{
    this->device = device;
    imageCfgWidget = new ImageCfgWidget(device, this);
    focusCfgWidget = new FocusCfgWidget(device, this);
    lightCfgWidget = new LightCfgWidget(device, this);
    preProcessWidget = new PreProcessWidget(device, this);
    otherCfgWidget = new OtherCfgWidget(device, this);

    setBlockTitles();
    ui->imageCfgFrame->setContentsWidget(imageCfgWidget);
    ui->imageCfgFrame->setExpanded(true);
    ui->focusCfgFrame->setContentsWidget(focusCfgWidget);
    ui->focusCfgFrame->setExpanded(true);
    ui->lightCfgFrame->setContentsWidget(lightCfgWidget);
    ui->lightCfgFrame->setExpanded(true);
    ui->preprocessingFrame->setAddButtonVisible(true);
    ui->preprocessingFrame->setContentsWidget(preProcessWidget);
    ui->otherCfgFrame->setContentsWidget(otherCfgWidget);

    // If the read leaves the lens text empty, the rule counts it as able to focus and the block
    // stays visible. The list of entries is needed only for the call.
    QString lens;
    QList<QString> entries;
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getParamEnum(device, QStringLiteral("LensType"), lens,
                                                                               entries);
    // Only the frame is hidden. The focus widget still exists, so retranslate() and updateWidget()
    // can call it without a check.
    if (!ConfigRules::lensHasAutoFocus(lens))
        ui->focusCfgFrame->hide();

    connect(ui->preprocessingFrame, &LxViewer::LxBlockWidget::addButtonClicked, this,
            &AcquisitionCfgWidget::onAddPreProcessGroup);
    // Deleting a group frees a slot, so the button can be enabled without asking isFull().
    connect(preProcessWidget, &PreProcessWidget::onDeleteButtonClicked, this,
            [this] { ui->preprocessingFrame->setAddButtonEnable(true); });
    // Sets the starting state, as the reader may already have all its slots in use.
    ui->preprocessingFrame->setAddButtonEnable(!preProcessWidget->isFull());
}

// Checks the slots after adding, so the group that takes the last one also disables the button.
// The block is then opened to bring the new group into view.
void AcquisitionCfgWidget::onAddPreProcessGroup()
{
    preProcessWidget->addPreProcessGroup();
    ui->preprocessingFrame->setAddButtonEnable(!preProcessWidget->isFull());
    ui->preprocessingFrame->setExpanded(true);
}

// Shared by setIDevice() and retranslate(), so the titles have one source for both the first
// display and a language change.
void AcquisitionCfgWidget::setBlockTitles()
{
    ui->imageCfgFrame->setTitleText(tr("Image Configuration"));
    ui->focusCfgFrame->setTitleText(tr("Focus Configuration"));
    ui->lightCfgFrame->setTitleText(tr("Light Control"));
    ui->preprocessingFrame->setTitleText(tr("Preprocessing"));
    ui->otherCfgFrame->setTitleText(tr("Others"));
}

void AcquisitionCfgWidget::retranslate()
{
    // Comes before the block titles so that texts from the form cannot replace them.
    ui->retranslateUi(this);
    setBlockTitles();
    // Before setIDevice() the block pointers are null, and only the form's own texts and titles
    // can be translated.
    if (!device)
        return;
    imageCfgWidget->retranslate();
    focusCfgWidget->retranslate();
    lightCfgWidget->retranslate();
    preProcessWidget->retranslate();
    otherCfgWidget->retranslate();
}

void AcquisitionCfgWidget::updateWidget()
{
    if (!device)
        return;
    imageCfgWidget->updateWidget();
    focusCfgWidget->updateWidget();
    lightCfgWidget->updateWidget();
    otherCfgWidget->updateWidget();
}
