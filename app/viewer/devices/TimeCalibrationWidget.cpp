/*
 * Builds a dialog with a manual page and an NTP page and moves their values to and from a reader
 * through deviceManager's integer parameters. The constructor builds the form, connects the
 * signals, loads the NTP settings once and then starts a one-second timer whose ticks refresh the
 * device clock on display. The checked radio button is the mode: it picks the visible page, the
 * rule for enabling Save and the parameters that Save writes. m_serverKnown links reading, typing
 * and saving, since an NTP address goes out only once it was read successfully or its text
 * changed.
 */
#include "devices/TimeCalibrationWidget.h"

#include "devices/DeviceTimeRules.h"
#include "frame/LanguageFiles.h"
#include "frame/ProgramGlobals.h"

#include <LxCommonGUI/LxDateTimeLineEdit.h>
#include <LxCommonGUI/LxInputRefusal.h>
#include <LxCommonGUI/LxIpLineEdit.h>
#include <LxCommonGUI/LxRadioButton.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/ICommonUtils.h>
#include <lxviewercore/IDeviceManager.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The clock is read through this parameter but set through the next one, so the time on display
// comes from the device and not from what Save wrote.
const QString deviceCurrentTime = QStringLiteral("DeviceCurrentTime");
const QString resetDateTime = QStringLiteral("ResetDateTime");
const QString ntpServer = QStringLiteral("NTPServer");
const QString ntpCheckPeriod = QStringLiteral("NTPCheckPeriod");
const QString unknownValue = QStringLiteral("--");

// The form's texts keep the context of its form class.
QString formText(const char* text)
{
    // The context has to equal the one in retranslate()'s QT_TRANSLATE_NOOP marks; otherwise the
    // lookup finds no translation and the source text is shown.
    return QCoreApplication::translate("TimeCalibrationWidgetClass", text);
}

// Both pages use captions of this one fixed width, so the fields beside them start at the same
// place when the stack switches. The label stays empty until retranslate() sets its text.
QLabel* caption(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedWidth(180);
    return label;
}

// The rules match by object name, so the names given in buildForm() must stay equal to these
// selectors; a renamed widget loses its look without an error. The disabled rule is what greys out
// Save while updateSaveEnabled() holds it back.
const char* const formStyleSheet =
    "#contentWidget{ background-color: rgb(240,240,240); }"
    "#bottomWidget{ background-color: white; }"
    "#bottomWidget QPushButton{ width: 60px; height: 30px; background-color: rgba(55,56,58,0.2); border-radius: 3px; }"
    "#bottomWidget QPushButton:hover{ border: 1px solid rgb(75,210,149); }"
    "#bottomWidget QPushButton:pressed{ color: rgba(75,210,149,255); }"
    "#bottomWidget QPushButton:disabled{ color: rgb(153,153,153); }"
    "#syncLocalTimeButton{ background-color: rgb(240,240,240); color: rgba(75,210,149,0.6); "
    "text-decoration: underline; border: none; }"
    "#syncLocalTimeButton:hover{ color: rgb(75,210,149); text-decoration: underline; border: none; }";

} // namespace

TimeCalibrationWidget::TimeCalibrationWidget(Device* device, QWidget* parent)
    : LxViewer::LxBaseWidget(parent), m_contentWidget(new QWidget(this)), m_device(device)
{
    // Must come first: it creates the widgets that the connects and calls below dereference, and
    // their pointers are null until then.
    buildForm();
    setTitle(tr("Time Calibration"));

    connect(m_syncButton, &QPushButton::clicked, this, &TimeCalibrationWidget::onSyncLocalTimeButtonClicked);
    connect(m_saveButton, &QPushButton::clicked, this, &TimeCalibrationWidget::onConfirmButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &TimeCalibrationWidget::onCancelButtonClicked);
    // setChecked() does not emit clicked, so a mode chosen in code would switch neither the page
    // nor the state of Save by itself.
    connect(m_manualButton, &QAbstractButton::clicked, this, &TimeCalibrationWidget::onRadioButtonClicked);
    connect(m_ntpButton, &QAbstractButton::clicked, this, &TimeCalibrationWidget::onRadioButtonClicked);
    connect(m_serverEdit, &QLineEdit::textChanged, this, &TimeCalibrationWidget::onIpLineEditTextChanged);

    setContentsWidget(m_contentWidget);
    m_stack->setCurrentIndex(0);

    readNtpSettings();

    // Gives the time field the locale of the viewer's stored language; an index other than 0, 1 or
    // 2 leaves the field's locale as it is.
    switch (storedLanguage()) {
    case 0:
        m_timeEdit->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        break;
    case 1:
        m_timeEdit->setLocale(QLocale(QLocale::Chinese, QLocale::AnyCountry));
        break;
    case 2:
        m_timeEdit->setLocale(QLocale(QLocale::Chinese, QLocale::Taiwan));
        break;
    default:
        break;
    }

    m_pollTimer.setInterval(1000);
    m_pollTimer.setSingleShot(false);
    connect(&m_pollTimer, &QTimer::timeout, this, &TimeCalibrationWidget::onTimeout);
    // The first read is made directly, because the first tick comes a second later and the label
    // would show its placeholder date until then.
    onTimeout();
    // Fills in the PC's time once. The polling does not touch this field, so a time being typed is
    // not overwritten by the ticks.
    onSyncLocalTimeButtonClicked();
    m_pollTimer.start();
}

TimeCalibrationWidget::~TimeCalibrationWidget()
{
    m_pollTimer.stop();
}

// The widgets get parents as they are made, so Qt deletes them with m_contentWidget and the member
// pointers do not own them. Texts are set at the end, once the labels and buttons that
// retranslate() writes to exist.
void TimeCalibrationWidget::buildForm()
{
    setObjectName(QStringLiteral("TimeCalibrationWidgetClass"));
    auto* top = new QGridLayout(m_contentWidget);
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    m_contentWidget->setStyleSheet(QLatin1String(formStyleSheet));

    auto* content = new QWidget(m_contentWidget);
    content->setObjectName(QStringLiteral("contentWidget"));
    auto* bottom = new QWidget(m_contentWidget);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    bottom->setFixedHeight(45);
    top->addWidget(content, 0, 0);
    top->addWidget(bottom, 1, 0);

    auto* contentGrid = new QGridLayout(content);
    contentGrid->setSpacing(6);
    contentGrid->setContentsMargins(11, 11, 11, 11);
    auto* methodRow = new QHBoxLayout;
    m_methodLabel = caption(content, "label");
    m_manualButton = new LxViewer::LxRadioButton(content);
    m_manualButton->setObjectName(QStringLiteral("radioButtonManual"));
    m_manualButton->setMinimumHeight(30);
    // The starting mode has to agree with page 0, which the constructor selects, because Save
    // follows the checked button and not the visible page.
    m_manualButton->setChecked(true);
    m_ntpButton = new LxViewer::LxRadioButton(content);
    m_ntpButton->setObjectName(QStringLiteral("radioButtonNTP"));
    m_ntpButton->setMinimumHeight(30);
    methodRow->addWidget(m_methodLabel);
    methodRow->addWidget(m_manualButton);
    methodRow->addWidget(m_ntpButton);
    contentGrid->addLayout(methodRow, 0, 0);
    m_stack = new QStackedWidget(content);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    contentGrid->addWidget(m_stack, 1, 0);

    auto* manualPage = new QWidget(m_stack);
    manualPage->setObjectName(QStringLiteral("page"));
    auto* manualGrid = new QGridLayout(manualPage);
    manualGrid->setHorizontalSpacing(0);
    manualGrid->setVerticalSpacing(6);
    manualGrid->setContentsMargins(0, 0, 0, 0);
    m_deviceTimeCaption = caption(manualPage, "label_2");
    // A placeholder that the constructor replaces through onTimeout(), with the device's time or
    // with "--".
    m_deviceTimeLabel = new QLabel(QStringLiteral("1999-09-19 09:09:55"), manualPage);
    m_deviceTimeLabel->setObjectName(QStringLiteral("lbDeviceTime"));
    m_deviceTimeLabel->setFixedHeight(30);
    m_configTimeCaption = caption(manualPage, "label_4");
    m_timeEdit = new LxViewer::LxDateTimeLineEdit(manualPage);
    m_timeEdit->setObjectName(QStringLiteral("timeLineEdit"));
    m_timeEdit->setFixedHeight(30);
    m_syncButton = new QPushButton(manualPage);
    m_syncButton->setObjectName(QStringLiteral("syncLocalTimeButton"));
    m_syncButton->setCursor(Qt::PointingHandCursor);
    auto* syncRow = new QHBoxLayout;
    syncRow->setContentsMargins(-1, -1, 5, -1);
    syncRow->addStretch();
    syncRow->addWidget(m_syncButton);
    manualGrid->addWidget(m_deviceTimeCaption, 0, 0);
    manualGrid->addWidget(m_deviceTimeLabel, 0, 1);
    manualGrid->addWidget(m_configTimeCaption, 1, 0);
    manualGrid->addWidget(m_timeEdit, 1, 1);
    manualGrid->addLayout(syncRow, 2, 0, 1, 2);
    // The order of the addWidget() calls gives the page index: this page is 0 and the NTP page is
    // 1, the numbers onRadioButtonClicked() uses.
    m_stack->addWidget(manualPage);

    auto* ntpPage = new QWidget(m_stack);
    ntpPage->setObjectName(QStringLiteral("page_2"));
    auto* ntpGrid = new QGridLayout(ntpPage);
    ntpGrid->setHorizontalSpacing(0);
    ntpGrid->setVerticalSpacing(6);
    ntpGrid->setContentsMargins(0, 0, 0, 0);
    m_serverCaption = caption(ntpPage, "label_6");
    m_serverEdit = new LxViewer::LxIpLineEdit(ntpPage);
    m_serverEdit->setObjectName(QStringLiteral("lineEdit"));
    m_serverEdit->setFixedHeight(30);
    m_periodCaption = caption(ntpPage, "label_7");
    m_periodSpinBox = new LxViewer::LxSpinBox(ntpPage);
    m_periodSpinBox->setObjectName(QStringLiteral("spinBox"));
    m_periodSpinBox->setFixedHeight(30);
    m_periodSpinBox->setRange(devicetime::minCheckPeriod, devicetime::maxCheckPeriod);
    m_periodSpinBox->setValue(1);
    ntpGrid->addWidget(m_serverCaption, 0, 0);
    ntpGrid->addWidget(m_serverEdit, 0, 1);
    ntpGrid->addWidget(m_periodCaption, 1, 0);
    ntpGrid->addWidget(m_periodSpinBox, 1, 1);
    // The empty third row takes the spare height and keeps the two field rows together at the top.
    ntpGrid->setRowStretch(2, 1);
    m_stack->addWidget(ntpPage);

    auto* bottomGrid = new QGridLayout(bottom);
    bottomGrid->setHorizontalSpacing(15);
    // A margin of -1 leaves the side to the style's default. With no margin above and below, the
    // 30 pixel buttons fit into the 45 pixel bar with 15 to spare.
    bottomGrid->setContentsMargins(-1, 0, -1, 0);
    m_saveButton = new QPushButton(bottom);
    m_saveButton->setObjectName(QStringLiteral("confirmButton"));
    m_cancelButton = new QPushButton(bottom);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // The empty first column takes the spare width, which pushes Save and Cancel to the right.
    bottomGrid->setColumnStretch(0, 1);
    bottomGrid->addWidget(m_saveButton, 0, 1);
    bottomGrid->addWidget(m_cancelButton, 0, 2);

    retranslate();
}

// Sets texts only, so a repeated call after a language change keeps the mode, the typed values and
// the device time. It must not run before buildForm() has made the widgets.
void TimeCalibrationWidget::retranslate()
{
    setTitle(tr("Time Calibration"));
    m_methodLabel->setText(formText(QT_TRANSLATE_NOOP("TimeCalibrationWidgetClass", "Calibration Method")));
    m_manualButton->setText(formText(QT_TRANSLATE_NOOP("TimeCalibrationWidgetClass", "Manual")));
    m_ntpButton->setText(formText(QT_TRANSLATE_NOOP("TimeCalibrationWidgetClass", "NTP")));
    m_deviceTimeCaption->setText(formText(QT_TRANSLATE_NOOP("TimeCalibrationWidgetClass", "Device Time")));
    m_configTimeCaption->setText(formText(QT_TRANSLATE_NOOP("TimeCalibrationWidgetClass", "Configuration Time")));
    m_syncButton->setText(formText(QT_TRANSLATE_NOOP("TimeCalibrationWidgetClass", "Sync with the local computer")));
    m_serverCaption->setText(formText(QT_TRANSLATE_NOOP("TimeCalibrationWidgetClass", "Server IP")));
    m_periodCaption->setText(formText(QT_TRANSLATE_NOOP("TimeCalibrationWidgetClass", "Verification Interval(Hour)")));
    m_saveButton->setText(formText(QT_TRANSLATE_NOOP("TimeCalibrationWidgetClass", "Save")));
    m_cancelButton->setText(formText(QT_TRANSLATE_NOOP("TimeCalibrationWidgetClass", "Cancel")));
}

// The two parameters are read independently: if the address fails, the interval is still loaded.
// The limits and the increment that the calls return are not used here.
void TimeCalibrationWidget::readNtpSettings()
{
    // The address word's fourth octet sits in the top byte: read wide, so that 128 and more arrive intact.
    qint64 word = 0, wordMin = 0, wordMax = 0, wordInc = 0;
    // The assignment happens after setIpString() has run, so it overrides the true that
    // onIpLineEditTextChanged() stores if the setter changes the text. A failed read, or a result
    // other than 1, leaves the server unknown and NTP Save disabled until the user edits the
    // address.
    if (deviceManager->getParamInt(m_device, ntpServer, word, wordMin, wordMax, wordInc) == 0)
        m_serverKnown = m_serverEdit->setIpString(devicetime::ntpServerText(word)) == 1;
    int value = 0, min = 0, max = 0, inc = 0;
    if (deviceManager->getParamInt(m_device, ntpCheckPeriod, value, min, max, inc) == 0)
        m_periodSpinBox->setValue(value);
}

void TimeCalibrationWidget::onTimeout()
{
    // A reader that is gone would hold this thread in every read: wait until it is back.
    // Read wide: a clock past 2^31 s must not be narrowed to the largest int.
    qint64 raw = 0, min = 0, max = 0, inc = 0;
    // The order matters: the online test short-circuits, so an absent reader is not asked for its
    // clock. Either failure replaces the last time with "--", and the timer keeps running, so the
    // display recovers at the first tick that succeeds.
    if (!deviceManager->isOnline(m_device) ||
        deviceManager->getParamInt(m_device, deviceCurrentTime, raw, min, max, inc) != 0) {
        m_deviceTimeLabel->setText(unknownValue);
        return;
    }
    m_deviceTimeLabel->setText(devicetime::deviceTimeText(raw));
}

void TimeCalibrationWidget::onSyncLocalTimeButtonClicked()
{
    m_timeEdit->setDateTime(QDateTime::currentDateTime());
}

void TimeCalibrationWidget::onRadioButtonClicked()
{
    // sender() is valid only while a signal is being delivered; called directly, this slot would
    // select the NTP page. Qt updates the check state before it emits clicked, so
    // updateSaveEnabled() already sees the new mode.
    m_stack->setCurrentIndex(sender() == m_manualButton ? 0 : 1);
    updateSaveEnabled();
}

void TimeCalibrationWidget::onIpLineEditTextChanged(const QString& /*text*/)
{
    m_serverKnown = true; // typed by the user
    updateSaveEnabled();
}

// Has to run after a change of the mode, the address or m_serverKnown, as nothing else refreshes
// the button.
void TimeCalibrationWidget::updateSaveEnabled()
{
    // Manual mode does not depend on the server address, so an incomplete one on the hidden page
    // must not block Save.
    if (m_manualButton->isChecked()) {
        m_saveButton->setEnabled(true);
        return;
    }
    const QString server = m_serverEdit->getText();
    // The address must be known, well formed and convertible to the device's integer, since
    // onConfirmButtonClicked() writes that converted value.
    m_saveButton->setEnabled(m_serverKnown && LxViewer::ICommonUtils::isIpValid(server) &&
                             devicetime::ntpServerValue(server).has_value());
}

// Turns a device status into "stop here": 0 gives false and the caller goes on, while another
// value is posted with its code and gives true, so the caller returns before close().
bool TimeCalibrationWidget::writeFailed(long status)
{
    if (status == 0)
        return false;
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(
        QStringLiteral("WriteError"), {{QStringLiteral("ErrorCode"), QVariant::fromValue<qint64>(status)}});
    return true;
}

void TimeCalibrationWidget::onConfirmButtonClicked()
{
    // What the mode writes, as typed: a refused time or interval is not written as the last one taken on the way.
    if (m_manualButton->isChecked() ? LxViewer::holdsRefusedInput({m_timeEdit})
                                    : LxViewer::holdsRefusedInput({m_periodSpinBox}))
        return;
    // Only the checked mode's parameters are written; values left on the other page are ignored.
    if (m_manualButton->isChecked()) {
        const qint64 seconds = devicetime::secondsSinceEpoch(m_timeEdit->getDateTime());
        if (writeFailed(deviceManager->setParamInt(m_device, resetDateTime, seconds)))
            return;
    } else {
        // Repeats the conditions of updateSaveEnabled(), because *server below may be dereferenced
        // only when the conversion gave a value.
        const auto server = devicetime::ntpServerValue(m_serverEdit->getText());
        if (!server || !m_serverKnown)
            return;
        // The address goes first, and the interval is sent only if the address was accepted.
        if (writeFailed(deviceManager->setParamInt(m_device, ntpServer, *server)))
            return;
        if (writeFailed(deviceManager->setParamInt(m_device, ntpCheckPeriod, m_periodSpinBox->value())))
            return;
    }
    // Reached only when the writes of the chosen mode have returned 0.
    close();
}

void TimeCalibrationWidget::onCancelButtonClicked()
{
    close();
}
