/*
 * Runs the quick configuration page for one reader: it hides the steps the reader does not support
 * and keeps the project name, the self-tuning button, the counter captions and the grading rows
 * current. The bus handlers ignore events until setIDevice() has set a reader, and after that they
 * accept only events naming it. Project loads and renames both lead to showCurrentProjectName(),
 * which tries again by a timer when the reader does not answer. Certain device statuses stop that
 * timer and take the page off the bus.
 */
#include "config/QuickCfgWidget.h"

#include "config/ConfigRules.h"
#include "config/ConfigStyles.h"

#include "ui_QuickCfgWidget.h"

#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <paramrows/CLabel.h>

#include <LxCommonGUI/LxInputRefusal.h>

#include <algorithm>

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QTimer>

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

// Dynamic property of a grading name label that holds the untranslated name, so that retranslate()
// can look it up again after a language change.
const char* const kOriginName = "OriginName";

// The grading names the device page hands over, as they are looked up here.
[[maybe_unused]] const char* const kQualityNames[] = {
    QT_TRANSLATE_NOOP("QuickCfgWidget", "EvaluationCriteria"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "OverallQuality"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "Decode"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "EdgeDetermination"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "SymbolContrast"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "MinReflectance"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "MinEdgeContrast"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "Modulation"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "QuietZone"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "Decodability"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "Defects"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "FixedPatternDamage"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "ReflectanceMargin"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "UnusedErrorCorrection"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "AxialNonuniformity"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "GridNonuniformity"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "FormatInformation"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "VersionInformation"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "CellContrast"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "CellModulation"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "AngularDistortion"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "ModuleFill"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "PrintGrowthVertical"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "PrintGrowthHorizontal"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "FixPattern"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "StartStopPattern"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "CodewordYield"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "Aperture"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "SignalToNoiseRatio"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "HorizontalMarkGrowth"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "VerticalMarkGrowth"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "CellWidth"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "CellHeight"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "HorizontalMarkMove"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "VerticalMarkMove"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "CellDefects"),
    QT_TRANSLATE_NOOP("QuickCfgWidget", "FinderPatternDefects"),
};

// Looks the text up in the context under which the grading names are marked above. A name without
// a translation comes back unchanged.
QString translatedHere(const QString& source)
{
    return QCoreApplication::translate("QuickCfgWidget", source.toUtf8().constData());
}

} // namespace

QuickCfgWidget::QuickCfgWidget(QWidget* parent)
    : QWidget(parent), ocrParamUpdateEvent(QStringLiteral("OcrParamUpdate"), nullptr),
      userSetLoadEvent(QStringLiteral("UserSetLoad"), nullptr),
      pmNameChangedEvent(QStringLiteral("PMNameChanged"), nullptr), ui(new Ui::QuickCfgWidgetClass)
{
    ui->setupUi(this);
    setStyleSheet(configStyleSheet("QuickCfgWidget"));
    // The group selector sizes itself to no content: room for a group name such as "Group1" beside its arrow.
    ui->currentGroupComboBox->setMinimumContentsLength(ConfigRules::kGroupNameLength);
    // The project name takes the row's room before the spacer does, its text elided (whole in its tool tip): the
    // form's spacer asks for 546 pixels, more than the row ever has, which left the name no more than its least.
    QSizePolicy name = ui->projectNameLabel->sizePolicy();
    name.setHorizontalPolicy(QSizePolicy::Expanding);
    ui->projectNameLabel->setSizePolicy(name);
    ui->gridLayout_3->setColumnStretch(1, 1);
    ui->horizontalSpacer_2->changeSize(0, 19, QSizePolicy::Expanding, QSizePolicy::Minimum);

    // These widgets start hidden. While the result tabs are not visible, retranslate() leaves the
    // grading names alone.
    for (QWidget* stopStep : {static_cast<QWidget*>(ui->stopGrabButton), static_cast<QWidget*>(ui->autoFocusRunButton),
                              static_cast<QWidget*>(ui->selfTuningRunButton), static_cast<QWidget*>(ui->stopRunButton),
                              static_cast<QWidget*>(ui->resultDetailTabWidget)})
        stopStep->hide();
    setCounterCaptions();
    ui->progressRingWidget->setBusyingWidth(15);
    ui->progressRingWidget->setValue(0);
    ui->resultDetailTabWidget->setCurrentIndex(0);

    // The form numbers its labels from 1 and the lists count from 0, so qualityNameLabel_1 becomes
    // entry 0. The form must hold kQualityRows labels of each kind: findChild() gives null for a
    // missing one, and setQualityItems() uses the entries unchecked.
    for (int n = 1; n <= ConfigRules::kQualityRows; ++n) {
        qualityNameLabels.append(findChild<CLabel*>(QStringLiteral("qualityNameLabel_%1").arg(n)));
        qualityValueLabels.append(findChild<CLabel*>(QStringLiteral("qualityResultLabel_%1").arg(n)));
    }

    bus()->registerEvent(&ocrParamUpdateEvent);
    bus()->registerEvent(&userSetLoadEvent);
    bus()->registerEvent(&pmNameChangedEvent);
    connect(&ocrParamUpdateEvent, &LxViewer::CoreEvent::triggered, this, &QuickCfgWidget::onOcrParamUpdateEventTrigger);
    connect(&userSetLoadEvent, &LxViewer::CoreEvent::triggered, this, &QuickCfgWidget::onUserSetLoadEventTrigger);
    connect(&pmNameChangedEvent, &LxViewer::CoreEvent::triggered, this, &QuickCfgWidget::onPMNameChangedEventTrigger);
    connect(devices(), &LxViewer::IDeviceManager::deviceStatusUpdate, this, &QuickCfgWidget::onDeviceStatusUpdate);
    // The timer fires once per start; showCurrentProjectName() starts it again after each failed
    // attempt, so retries go on until one succeeds or something stops them.
    projectNameRetry.setSingleShot(true);
    projectNameRetry.setInterval(ConfigRules::kProjectNameRetryMs);
    connect(&projectNameRetry, &QTimer::timeout, this, &QuickCfgWidget::showCurrentProjectName);
}

QuickCfgWidget::~QuickCfgWidget()
{
    // The bus was given the addresses of members of this object, so they are taken off it before
    // those members are destroyed.
    bus()->unRegisterEvent(&ocrParamUpdateEvent);
    bus()->unRegisterEvent(&userSetLoadEvent);
    bus()->unRegisterEvent(&pmNameChangedEvent);
    delete ui;
}

void QuickCfgWidget::setIDevice(Device* device)
{
    this->device = device;

    QString scenario;
    QList<QString> entries;
    devices()->getParamEnum(device, QStringLiteral("DeviceUsageScenario"), scenario, entries);
    // The previous scenario goes in along with the text just read, and the rule returns the one to
    // keep.
    usageScenario = ConfigRules::usageScenarioAfterRead(usageScenario, scenario);
    if (!ConfigRules::hasOcrCompareStep(usageScenario)) {
        ui->arrowButton2->hide();
        ui->wdgCharacter->hide();
        ui->wdgScore->hide();
    } else {
        // Accepts up to 32 printable ASCII characters, from space to tilde; an empty text passes
        // too.
        ui->characterLineEdit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[ -~]{0,32}$")), this));
        // A score typed out of range stays as typed and refused, never cut to another score.
        LxViewer::takeWholeNumbers(ui->scoreLineEdit, 1, 100);
        QString characters;
        devices()->getParamString(device, QStringLiteral("OCRCompareCharacters"), characters);
        ui->characterLineEdit->setText(characters);
        int score = 0, minimum = 0, maximum = 0, increment = 0;
        devices()->getParamInt(device, QStringLiteral("OCRCompareScores"), score, minimum, maximum, increment);
        ui->scoreLineEdit->setText(QString::number(score));
    }

    QString lens;
    devices()->getParamEnum(device, QStringLiteral("LensType"), lens, entries);
    // Without a suitable lens the whole auto-focus step disappears, its arrow included, and
    // autoFocusAvailable records that for later decisions.
    if (!ConfigRules::lensHasAutoFocus(lens)) {
        ui->arrowButton1->hide();
        ui->autoFocusButton->hide();
        ui->autoFocusRunButton->hide();
        autoFocusAvailable = false;
    }

    // The handler is called directly with data shaped like a bus event, so the first project name
    // takes the same path as later loads. The device member must be set by now, or isOwnEvent()
    // would turn the call away.
    onUserSetLoadEventTrigger({{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device)}});
    // Runs once control is back in the event loop, so setting the device does not wait for these
    // reads. With this page as context object, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, &QuickCfgWidget::updateSelfTuningEnabled);
}

void QuickCfgWidget::updateSelfTuningEnabled()
{
    bool ocr = false;
    devices()->getParamBool(device, QStringLiteral("OCR"), ocr);
    // The recognition mode is read only while OCR is on; with OCR off the rule is given false and
    // this default.
    QString mode = QStringLiteral("OCRAlone");
    if (ocr) {
        QList<QString> entries;
        devices()->getParamEnum(device, QStringLiteral("OCRROIRecognitionMode"), mode, entries);
    }
    setSelfTuningBlocked(ConfigRules::selfTuningBlocked(ocr, mode));
}

void QuickCfgWidget::setSelfTuningBlocked(bool blocked)
{
    selfTuningBlocked = blocked;
    ui->selfTuningButton->setEnabled(!selfTuningBlocked);
}

void QuickCfgWidget::onDeviceStatusUpdate(IDevice device, int status)
{
    // Only statuses 0 and 2 of this page's own reader go further; any other status leaves the
    // timer and the registrations as they are.
    if (!this->device || device != this->device || (status != 0 && status != 2))
        return;
    // A pending retry would otherwise still fire and turn to the reader again after the page has
    // left the bus.
    projectNameRetry.stop();
    bus()->unRegisterEvent(&ocrParamUpdateEvent);
    bus()->unRegisterEvent(&userSetLoadEvent);
    bus()->unRegisterEvent(&pmNameChangedEvent);
}

bool QuickCfgWidget::isOwnEvent(const QMap<QString, QVariant>& data) const
{
    // Data without an "IDevice" entry yields a default-constructed value. Testing device first
    // keeps such an event from matching while no reader is set.
    return device && data.value(QStringLiteral("IDevice")).value<IDevice>() == device;
}

void QuickCfgWidget::onOcrParamUpdateEventTrigger(QMap<QString, QVariant> data)
{
    if (!isOwnEvent(data))
        return;
    // Both values come from the event itself, so the reader is not asked, unlike in
    // updateSelfTuningEnabled(). A missing entry counts as OCR off or as an empty mode.
    setSelfTuningBlocked(ConfigRules::selfTuningBlocked(
        data.value(QStringLiteral("OCR")).toBool(), data.value(QStringLiteral("OCRROIRecognitionMode")).toString()));
}

void QuickCfgWidget::onUserSetLoadEventTrigger(QMap<QString, QVariant> data)
{
    if (isOwnEvent(data))
        showCurrentProjectName();
}

void QuickCfgWidget::onPMNameChangedEventTrigger(QMap<QString, QVariant> data)
{
    // The rename may concern any project of the reader: the label shows the project in use, read again.
    if (isOwnEvent(data))
        showCurrentProjectName();
}

void QuickCfgWidget::showCurrentProjectName()
{
    // This attempt replaces a pending retry, which is started again below only if the attempt
    // fails.
    projectNameRetry.stop();
    // A reader that is not open gets no retry; the name is read again at the next event or call.
    if (!device || !devices()->isOpen(device))
        return;
    int index = 1, minimum = 0, maximum = 0, increment = 0;
    QString name;
    // The order matters: the index in use is read, written to PMEditIndex, and only then is PMName
    // read for it. If project 3 is in use, 3 is written first and the name that follows is that of
    // project 3. The chain stops at the first failure, so no name is read after a refused index.
    // Each successful pass leaves PMEditIndex on the project in use.
    if (devices()->getParamInt(device, QStringLiteral("PMCurrentIndex"), index, minimum, maximum, increment) != 0 ||
        devices()->setParamInt(device, QStringLiteral("PMEditIndex"), index) != 0 ||
        devices()->getParamString(device, QStringLiteral("PMName"), name) != 0) {
        // A reader that stalled a moment answers again; the label keeps what it showed until then.
        projectNameRetry.start();
        return;
    }
    ui->projectNameLabel->setFullText(name);
    // The least width of the label depends on its text, so a new name needs a new fit even though
    // the page kept its size.
    fitProjectName(width());
}

void QuickCfgWidget::setCounterCaptions()
{
    // The wording of both captions follows inputTriggerMode, so this has to run again whenever the
    // mode or the language changes.
    const ConfigRules::CounterCaptions captions = ConfigRules::counterCaptions(inputTriggerMode);
    ui->decodeNumLabel->setText(tr(captions.decoded));
    ui->undecodeNumLabel->setText(tr(captions.undecoded));
}

void QuickCfgWidget::retranslate()
{
    ui->retranslateUi(this);
    // retranslateUi() puts back the texts of the form, so the captions that depend on the trigger
    // mode must follow it.
    setCounterCaptions();
    if (!ui->resultDetailTabWidget->isVisible())
        return;
    // The label itself holds translated text, which cannot serve as a lookup key, so the source
    // name is taken from the property.
    for (CLabel* label : qualityNameLabels)
        label->setFullText(translatedHere(label->property(kOriginName).toString()));
}

void QuickCfgWidget::setQualityItems(const QStringList& names, const QStringList& values)
{
    // All rows are hidden first so that none is left over from a longer result: when three names
    // follow five, rows 4 and 5 stay hidden.
    for (int row = 0; row < ConfigRules::kQualityRows; ++row) {
        qualityNameLabels[row]->hide();
        qualityValueLabels[row]->hide();
    }
    // The loop below indexes both the names and the labels by this count, so it must exceed
    // neither names.size() nor kQualityRows.
    const int shown = ConfigRules::qualityRowsShown(names.size());
    for (int row = 0; row < shown; ++row) {
        qualityNameLabels[row]->show();
        qualityValueLabels[row]->show();
        qualityNameLabels[row]->setProperty(kOriginName, names[row]);
        qualityNameLabels[row]->setFullText(translatedHere(names[row]));
        // The rule gets the whole list and the row, so this loop does not itself rely on there
        // being a value for each name.
        qualityValueLabels[row]->setFullText(ConfigRules::qualityValue(values, row));
    }
}

void QuickCfgWidget::fitProjectName(int pageWidth)
{
    // At most the page width minus 200, so that the name never pushes the row wider than the page; at least a
    // short name whole (or the start of a long one), so that a long name never holds the page wider than it is
    // either (the page's column follows the least width of its content).
    const int most = ConfigRules::projectNameWidth(pageWidth);
    // A font from the style sheet reaches the label when it is polished; measured earlier, the
    // text could be given the wrong width.
    ui->projectNameLabel->ensurePolished(); // in the page's font
    // The label elides its text to 5 pixels less than its width.
    const int text = ui->projectNameLabel->fontMetrics().horizontalAdvance(ui->projectNameLabel->fullText()) + 6;
    // The 6 pixels added to the text cover the 5 the label keeps back and leave one to spare.
    ui->projectNameLabel->setMaximumWidth(most);
    // On a page 600 pixels wide, most is 400. A name measuring 94 pixels gives a text of 100, so
    // the minimum is 100 or kProjectNameLeast, whichever is smaller. Including most keeps the
    // minimum from exceeding the maximum on a narrow page.
    ui->projectNameLabel->setMinimumWidth(std::min({text, ConfigRules::kProjectNameLeast, most}));
}

void QuickCfgWidget::resizeEvent(QResizeEvent* event)
{
    // Both limits derive from the page width, so they are set anew at each resize, before the base
    // class handles the event.
    fitProjectName(event->size().width());
    QWidget::resizeEvent(event);
}
