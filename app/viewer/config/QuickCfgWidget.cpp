#include "config/QuickCfgWidget.h"

#include "config/QuickCfgWidgetForm.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxProgressRing.h>
#include <paramrows/CLabel.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using LxViewer::Singleton;

namespace {

const char* const detailCaptions[] = {QT_TRANSLATE_NOOP("QuickCfgWidgetClass", "Recognition Result"),
                                      QT_TRANSLATE_NOOP("QuickCfgWidgetClass", "Result Type"),
                                      QT_TRANSLATE_NOOP("QuickCfgWidgetClass", "Recognition Time"),
                                      QT_TRANSLATE_NOOP("QuickCfgWidgetClass", "Algorithm Runtime"),
                                      QT_TRANSLATE_NOOP("QuickCfgWidgetClass", "PPM")};

QPushButton* stepButton(QWidget* parent, const char* name, const char* icon, int height, int iconSize = 24)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(height);
    if (icon) {
        button->setIcon(QIcon(QString::fromLatin1(":/resources/icons/%1.png").arg(QLatin1String(icon))));
        button->setIconSize(QSize(iconSize, iconSize));
    }
    return button;
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

namespace Ui {

void QuickCfgWidgetClass::setupUi(QWidget* page)
{
    page->setObjectName(QStringLiteral("QuickCfgWidgetClass"));
    auto* grid = new QGridLayout(page);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* strip = new QWidget(page);
    strip->setObjectName(QStringLiteral("groupBackgroundWidget"));
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(9, 9, 9, 0);
    auto* stripRow = new QHBoxLayout();
    currentGroupLabel = new QLabel(strip);
    currentGroupLabel->setObjectName(QStringLiteral("currentGroupLabel"));
    currentGroupComboBox = new LxViewer::LxComboBox(strip);
    currentGroupComboBox->setObjectName(QStringLiteral("currentGroupComboBox"));
    currentGroupComboBox->setMinimumSize(120, 35);
    pollingButton = new QPushButton(strip);
    pollingButton->setObjectName(QStringLiteral("pollingButton"));
    pollingButton->setMinimumHeight(30);
    stripRow->addWidget(currentGroupLabel);
    stripRow->addStretch(1);
    stripRow->addWidget(currentGroupComboBox);
    stripRow->addWidget(pollingButton);
    stripLayout->addLayout(stripRow);
    stripLayout->addWidget(separator(strip));
    grid->addWidget(strip, 0, 0);

    quickCfgScrollArea = new QScrollArea(page);
    quickCfgScrollArea->setObjectName(QStringLiteral("quickCfgScrollArea"));
    quickCfgScrollArea->setWidgetResizable(true);
    quickCfgScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    quickContentsWidget = new QWidget();
    quickContentsWidget->setObjectName(QStringLiteral("quickContentsWidget"));
    auto* column = new QVBoxLayout(quickContentsWidget);
    column->setContentsMargins(11, 11, 41, 11);

    startGrabButton = stepButton(quickContentsWidget, "startGrabButton", "record/normal", 45);
    stopGrabButton = stepButton(quickContentsWidget, "stopGrabButton", "record/run", 45);
    arrowButton1 = stepButton(quickContentsWidget, "arrowButton1", "arrowDown/normal", 28, 28);
    autoFocusButton = stepButton(quickContentsWidget, "autoFocusButton", "autoFocus/normal", 45);
    autoFocusRunButton = stepButton(quickContentsWidget, "autoFocusRunButton", "autoFocus/run", 45);
    arrowButton2 = stepButton(quickContentsWidget, "arrowButton2", "arrowDown/normal", 28, 28);
    for (QWidget* w : {static_cast<QWidget*>(startGrabButton), static_cast<QWidget*>(stopGrabButton),
                       static_cast<QWidget*>(arrowButton1), static_cast<QWidget*>(autoFocusButton),
                       static_cast<QWidget*>(autoFocusRunButton), static_cast<QWidget*>(arrowButton2)})
        column->addWidget(w);

    auto compareRow = [this](const char* rowName, const char* labelName, QLabel*& label, const char* editName,
                             LxViewer::LxLineEdit*& edit) {
        auto* row = new QWidget(quickContentsWidget);
        row->setObjectName(QLatin1String(rowName));
        row->setFixedHeight(32);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(row);
        label->setObjectName(QLatin1String(labelName));
        label->setFixedWidth(150);
        edit = new LxViewer::LxLineEdit(row);
        edit->setObjectName(QLatin1String(editName));
        edit->setMinimumHeight(30);
        layout->addWidget(label);
        layout->addWidget(edit);
        return row;
    };
    wdgCharacter = compareRow("wdgCharacter", "label_26", label_26, "characterLineEdit", characterLineEdit);
    wdgScore = compareRow("wdgScore", "label_27", label_27, "scoreLineEdit", scoreLineEdit);
    column->addWidget(wdgCharacter);
    column->addWidget(wdgScore);
    arrowButton3 = stepButton(quickContentsWidget, "arrowButton3", "arrowDown/normal", 28, 28);
    column->addWidget(arrowButton3);

    auto* tuneRow = new QHBoxLayout();
    auto* tuneButtons = new QVBoxLayout();
    tuneButtons->setSpacing(0);
    selfTuningButton = stepButton(quickContentsWidget, "selfTuningButton", "selfTuning/normal", 45);
    selfTuningRunButton = stepButton(quickContentsWidget, "selfTuningRunButton", "selfTuning/run", 45);
    tuneButtons->addWidget(selfTuningButton);
    tuneButtons->addWidget(selfTuningRunButton);
    tuneSettingButton = stepButton(quickContentsWidget, "tuneSettingButton", nullptr, 24);
    tuneSettingButton->setFixedSize(24, 24);
    tuneRow->addLayout(tuneButtons);
    tuneRow->addWidget(tuneSettingButton);
    column->addLayout(tuneRow);
    column->addWidget(separator(quickContentsWidget));

    auto* runRow = new QHBoxLayout();
    auto* runButtons = new QVBoxLayout();
    runButton = stepButton(quickContentsWidget, "runButton", "run/normal", 65, 30);
    stopRunButton = stepButton(quickContentsWidget, "stopRunButton", "run/stop", 65, 30);
    runButtons->addWidget(runButton);
    runButtons->addWidget(stopRunButton);
    singleRunButton = stepButton(quickContentsWidget, "singleRunButton", nullptr, 65);
    singleRunButton->setFixedWidth(100);
    runRow->addLayout(runButtons);
    runRow->addWidget(singleRunButton);
    column->addLayout(runRow);

    resultWidget = new QWidget(quickContentsWidget);
    resultWidget->setObjectName(QStringLiteral("resultWidget"));
    auto* result = new QGridLayout(resultWidget);
    projectIconLabel = new QLabel(resultWidget);
    projectIconLabel->setObjectName(QStringLiteral("projectIconLabel"));
    projectIconLabel->setPixmap(QPixmap(QStringLiteral(":/resources/icons/project/normal.png")));
    projectNameLabel = new QLabel(resultWidget);
    projectNameLabel->setObjectName(QStringLiteral("projectNameLabel"));
    clearButton = new QPushButton(resultWidget);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    clearButton->setMinimumSize(70, 28);
    auto* head = new QHBoxLayout();
    head->addWidget(projectIconLabel);
    head->addWidget(projectNameLabel, 1);
    head->addWidget(clearButton);
    result->addLayout(head, 0, 0);
    auto* counters = new QHBoxLayout();
    progressRingWidget = new LxViewer::LxProgressRing(resultWidget);
    progressRingWidget->setObjectName(QStringLiteral("progressRingWidget"));
    progressRingWidget->setFixedSize(90, 90);
    counters->addWidget(progressRingWidget);
    auto* numbers = new QVBoxLayout();
    decodeCountLabel = new QLabel(resultWidget);
    decodeCountLabel->setObjectName(QStringLiteral("decodeCountLabel"));
    numbers->addWidget(decodeCountLabel);
    auto* counts = new QGridLayout();
    auto label = [this](const char* name) {
        auto* l = new QLabel(resultWidget);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    totalCountLabel = label("totalCountLabel");
    failedCountLabel = label("failedCountLabel");
    decodeNumLabel = label("decodeNumLabel");
    undecodeNumLabel = label("undecodeNumLabel");
    totalCountLabel->setStyleSheet(QStringLiteral("font-size: 20px; color: rgb(75, 210, 149);"));
    failedCountLabel->setStyleSheet(QStringLiteral("font-size: 20px; color: rgb(217, 0, 27);"));
    counts->addWidget(totalCountLabel, 0, 0);
    counts->addWidget(failedCountLabel, 0, 1);
    counts->addWidget(decodeNumLabel, 1, 0);
    counts->addWidget(undecodeNumLabel, 1, 1);
    numbers->addLayout(counts);
    counters->addLayout(numbers, 1);
    result->addLayout(counters, 1, 0);
    column->addWidget(resultWidget);

    resultDetailTabWidget = new QTabWidget(quickContentsWidget);
    resultDetailTabWidget->setObjectName(QStringLiteral("resultDetailTabWidget"));
    tabResultDetails = new QWidget();
    tabResultDetails->setObjectName(QStringLiteral("tabResultDetails"));
    tabQuailityAssessment = new QWidget();
    tabQuailityAssessment->setObjectName(QStringLiteral("tabQuailityAssessment"));
    auto* details = new QGridLayout(tabResultDetails);
    details->setVerticalSpacing(0);
    for (int row = 0; row < 5; ++row) {
        auto* caption = new QLabel(tabResultDetails);
        caption->setFixedWidth(150);
        caption->setMinimumHeight(28);
        auto* value = new CLabel(tabResultDetails);
        detailNameLabels.append(caption);
        detailValueLabels.append(value);
        details->addWidget(caption, row, 0);
        details->addWidget(value, row, 1);
    }
    details->setRowStretch(5, 1);
    auto* quality = new QGridLayout(tabQuailityAssessment);
    quality->setVerticalSpacing(0);
    for (int row = 0; row < 17; ++row) {
        auto* name = new CLabel(tabQuailityAssessment);
        name->setObjectName(QStringLiteral("qualityNameLabel_%1").arg(row + 1));
        name->setFixedWidth(200);
        name->setMinimumHeight(28);
        auto* value = new CLabel(tabQuailityAssessment);
        value->setObjectName(QStringLiteral("qualityResultLabel_%1").arg(row + 1));
        qualityNameLabels.append(name);
        qualityValueLabels.append(value);
        quality->addWidget(name, row, 0);
        quality->addWidget(value, row, 1);
    }
    quality->setRowStretch(17, 1);
    resultDetailTabWidget->addTab(tabResultDetails, QString());
    resultDetailTabWidget->addTab(tabQuailityAssessment, QString());
    column->addWidget(resultDetailTabWidget);
    column->addStretch(1);

    quickCfgScrollArea->setWidget(quickContentsWidget);
    grid->addWidget(quickCfgScrollArea, 1, 0);
    retranslateUi(page);
}

void QuickCfgWidgetClass::retranslateUi(QWidget*)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("QuickCfgWidgetClass", text); };
    currentGroupLabel->setText(tr("Current Group"));
    pollingButton->setText(tr("Polling"));
    startGrabButton->setText(tr("Start Grab"));
    stopGrabButton->setText(tr("Stop Grab"));
    autoFocusButton->setText(tr("Auto Focus"));
    autoFocusRunButton->setText(tr("Stop Focus"));
    label_26->setText(tr("Input compare character"));
    label_27->setText(tr("Input compare score"));
    selfTuningButton->setText(tr("Self-tuning"));
    selfTuningRunButton->setText(tr("Stop-tuning"));
    runButton->setText(tr("Run"));
    stopRunButton->setText(tr("Stop"));
    singleRunButton->setText(tr("Single Run"));
    clearButton->setText(tr("Clear"));
    resultDetailTabWidget->setTabText(0, tr("Result Details"));
    resultDetailTabWidget->setTabText(1, tr("Quality Assessment"));
    for (int row = 0; row < detailNameLabels.size(); ++row)
        detailNameLabels[row]->setText(tr(detailCaptions[row]));
}

} // namespace Ui

QuickCfgWidget::QuickCfgWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::QuickCfgWidgetClass), m_ocrParamUpdateEvent(QStringLiteral("OcrParamUpdate"), nullptr)
{
    ui->setupUi(this);
    ui->stopGrabButton->hide();
    ui->autoFocusRunButton->hide();
    ui->selfTuningRunButton->hide();
    ui->stopRunButton->hide();
    ui->scoreLineEdit->setValidator(new QIntValidator(0, 100, ui->scoreLineEdit));
    for (int row = 0; row < 17; ++row) {
        ui->qualityNameLabels[row]->hide();
        ui->qualityValueLabels[row]->hide();
    }
    setCounterCaptions();
    Singleton<LxViewer::CoreEventBus>::getInstance()->registerEvent(&m_ocrParamUpdateEvent);
    connect(&m_ocrParamUpdateEvent, &LxViewer::CoreEvent::triggered, this,
            &QuickCfgWidget::onOcrParamUpdateEventTrigger);
}

QuickCfgWidget::~QuickCfgWidget()
{
    Singleton<LxViewer::CoreEventBus>::getInstance()->unRegisterEvent(&m_ocrParamUpdateEvent);
    delete ui;
}

void QuickCfgWidget::setIDevice(Device* device)
{
    this->device = device;
    LxViewer::IDeviceManager* manager = Singleton<LxViewer::IDeviceManager>::getInstance();
    QString current;
    QList<QString> entries;
    if (manager->getParamEnum(device, QStringLiteral("DeviceUsageScenario"), current, entries) == 0 &&
        !current.isEmpty())
        usageScenario = current;
    current.clear();
    if (manager->getParamEnum(device, QStringLiteral("LensType"), current, entries) == 0 &&
        (current == QLatin1String("C Port") || current == QLatin1String("Fixed") ||
         current == QLatin1String("Manual"))) {
        autoFocusAvailable = false;
        ui->arrowButton1->hide();
        ui->autoFocusButton->hide();
        ui->autoFocusRunButton->hide();
    }
    const bool barcode = usageScenario == QLatin1String("BarcodeReader");
    ui->arrowButton2->setVisible(!barcode);
    ui->wdgCharacter->setVisible(!barcode);
    ui->wdgScore->setVisible(!barcode);
    QString characters;
    if (manager->getParamString(device, QStringLiteral("OCRCompareCharacters"), characters) == 0)
        ui->characterLineEdit->setText(characters);
    int score = 0, minimum = 0, maximum = 0, step = 0;
    if (manager->getParamInt(device, QStringLiteral("OCRCompareScores"), score, minimum, maximum, step) == 0)
        ui->scoreLineEdit->setText(QString::number(score));
}

void QuickCfgWidget::retranslate()
{
    ui->retranslateUi(this);
    setCounterCaptions();
    for (CLabel* name : ui->qualityNameLabels)
        if (name->property("OriginName").isValid())
            name->setFullText(tr(name->property("OriginName").toString().toUtf8().constData()));
}

void QuickCfgWidget::setCounterCaptions()
{
    const bool hold = inputTriggerMode == QLatin1String("Hold");
    ui->decodeNumLabel->setText(hold ? tr("Trigger OK Num") : tr("Decoded Image Num"));
    ui->undecodeNumLabel->setText(hold ? tr("Trigger NG Num") : tr("Undecoded Image Num"));
}

void QuickCfgWidget::setQualityItems(const QStringList& names, const QStringList& values)
{
    for (int row = 0; row < 17; ++row) {
        ui->qualityNameLabels[row]->hide();
        ui->qualityValueLabels[row]->hide();
    }
    for (int row = 0; row < qMin(17, qMin(names.size(), values.size())); ++row) {
        CLabel* name = ui->qualityNameLabels[row];
        name->setProperty("OriginName", names[row]);
        name->setFullText(tr(names[row].toUtf8().constData()));
        ui->qualityValueLabels[row]->setFullText(values[row]);
        name->show();
        ui->qualityValueLabels[row]->show();
    }
}

void QuickCfgWidget::onOcrParamUpdateEventTrigger(QMap<QString, QVariant> data)
{
    if (data.value(QStringLiteral("IDevice")).value<IDevice>() != device)
        return;
    selfTuningBlocked = data.value(QStringLiteral("OCR")).toBool() &&
                        data.value(QStringLiteral("OCRROIRecognitionMode")).toString() != QLatin1String("OCRAlone");
    ui->selfTuningButton->setEnabled(!selfTuningBlocked);
}
