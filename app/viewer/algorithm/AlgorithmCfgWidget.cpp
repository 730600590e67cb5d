/*
 * Builds the decoding page of one reader and shows or hides its code-type block as the OCR
 * settings change. The constructor prepares the form and listens on the shared event bus;
 * setIDevice then creates the four child widgets, which retranslate and updateWidget pass their
 * calls on to. Later "OcrParamUpdate" events decide the visibility again through codeTypesOffered.
 */
#include "algorithm/AlgorithmCfgWidget.h"

#include "algorithm/CodeParamCfgWidget.h"
#include "algorithm/CodeRoiCfgWidget.h"
#include "algorithm/CodeTypeWidget.h"
#include "algorithm/OcrCfgWidget.h"
#include "config/ConfigRules.h"

#include "ui_AlgorithmCfgWidget.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/Singleton.h>

#include <QFile>

namespace {

const QString kFollowDecode = QStringLiteral("OCRFollowDecode");

QString pageStyleSheet()
{
    QFile file(QStringLiteral(":/algorithm/styles/AlgorithmCfgWidget.qss"));
    // If the resource cannot be opened the sheet is empty and the page simply keeps its inherited
    // look.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

AlgorithmCfgWidget::AlgorithmCfgWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::AlgorithmCfgWidgetClass),
      ocrParamUpdateEvent(QStringLiteral("OcrParamUpdate"), nullptr)
{
    ui->setupUi(this);
    setStyleSheet(pageStyleSheet());
    // The group selector sizes itself to no content: room for a group name such as "Group1" beside its arrow.
    ui->currentGroupComboBox->setMinimumContentsLength(ConfigRules::kGroupNameLength);
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->registerEvent(&ocrParamUpdateEvent);
    connect(&ocrParamUpdateEvent, &LxViewer::CoreEvent::triggered, this,
            &AlgorithmCfgWidget::onOcrParamUpdateEventTrigger);
}

AlgorithmCfgWidget::~AlgorithmCfgWidget()
{
    // The bus was given a pointer to a member of this page, so it must let go before that member
    // is destroyed.
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->unRegisterEvent(&ocrParamUpdateEvent);
    delete ui;
}

bool AlgorithmCfgWidget::codeTypesOffered(bool ocr, const QString& recognitionMode)
{
    // Both conditions are needed to hide the block: with OCR off, "OCRFollowDecode" still leaves
    // the code types on offer.
    return !(ocr && recognitionMode == kFollowDecode);
}

void AlgorithmCfgWidget::setIDevice(Device* device)
{
    this->device = device;
    QString mode;
    QList<QString> entries;
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getParamEnum(
        device, QStringLiteral("OCRROIRecognitionMode"), mode, entries);
    // At binding the mode alone decides; the OCR switch comes with the first "OcrParamUpdate".
    ui->codeTypeFrame->setVisible(mode != kFollowDecode);

    codeTypeWidget = new CodeTypeWidget(device, this);
    codeParamCfgWidget = new CodeParamCfgWidget(device, this);
    codeRoiCfgWidget = new CodeRoiCfgWidget(device, this);
    ocrCfgWidget = new OcrCfgWidget(device, this);
    // Links two siblings, so both must exist by now.
    codeTypeWidget->codeParamCfgWidget = codeParamCfgWidget;

    setBlockTitles();
    ui->codeTypeFrame->setContentsWidget(codeTypeWidget);
    ui->codeTypeFrame->setExpanded(true);
    ui->codeParamCfgFrame->setContentsWidget(codeParamCfgWidget);
    ui->codeRoiCfgFrame->setContentsWidget(codeRoiCfgWidget);
    ui->ocrRecognitionFrame->setContentsWidget(ocrCfgWidget);
}

void AlgorithmCfgWidget::setBlockTitles()
{
    ui->codeTypeFrame->setTitleText(tr("Code Type"));
    ui->codeParamCfgFrame->setTitleText(tr("Code Parameters Configuration"));
    ui->codeRoiCfgFrame->setTitleText(tr("Code ROI Configuration"));
    ui->ocrRecognitionFrame->setTitleText(tr("OCR"));
}

void AlgorithmCfgWidget::retranslate()
{
    ui->retranslateUi(this);
    // The block titles are set in code, not by the form, so a language change must apply them
    // again.
    setBlockTitles();
    // Before setIDevice the child pointers are null, while the form's own texts can already be
    // translated.
    if (!device)
        return;
    codeTypeWidget->retranslate();
    codeParamCfgWidget->retranslate();
    codeRoiCfgWidget->retranslate();
    ocrCfgWidget->retranslate();
}

void AlgorithmCfgWidget::updateWidget()
{
    if (!device)
        return;
    codeTypeWidget->updateWidget();
    codeParamCfgWidget->updateWidget();
    codeRoiCfgWidget->updateWidget();
    ocrCfgWidget->updateWidget();
}

void AlgorithmCfgWidget::onOcrParamUpdateEventTrigger(QMap<QString, QVariant> data)
{
    if (!device || data.value(QStringLiteral("IDevice")).value<IDevice>() != device)
        return;
    // A payload lacking the "OCR" entry reads as false, which shows the block.
    ui->codeTypeFrame->setVisible(codeTypesOffered(data.value(QStringLiteral("OCR")).toBool(),
                                                   data.value(QStringLiteral("OCRROIRecognitionMode")).toString()));
}
