/*
 * Builds a small settings form, fills it from the device and writes it back on request. The
 * constructor lays out the rows and calls loadParams(), which sets one flag for each feature that
 * could be read. Those flags then steer both later steps: onBtnConfirmClicked() checks only the
 * fields that were read for refused input, and saveParams() writes only those features. Reads and
 * writes go through deviceManager, where a status of 0 means success.
 */
#include "frame/CommonSettingWidget.h"

#include "frame/ProgramGlobals.h"

#include <LxCommonGUI/LxInputRefusal.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

namespace {

const QString runOnConnect = QStringLiteral("RunOnConnect");
const QString heartbeatTimeout = QStringLiteral("GevHeartbeatTimeout");
const QString displayResultCount = QStringLiteral("DisplayResultCount");

QLabel* rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // One width for all labels makes the fields of the rows start at the same x.
    label->setFixedWidth(180);
    return label;
}

// Range, step and value of an Integer feature; false (and the box untouched) when the read fails. A maximum of
// -1 means the feature has no upper limit.
bool readIntoSpinBox(Device* device, const QString& name, QSpinBox* box, bool unboundedMaximum)
{
    int value = 0, min = 0, max = 0, inc = 1;
    if (deviceManager->getParamInt(device, name, value, min, max, inc) != 0)
        return false;
    // Passed on as it is, a maximum of -1 would lie below a minimum of 0, and the box would then
    // accept nothing but the minimum.
    if (unboundedMaximum && max == -1)
        max = INT_MAX;
    // The range has to come before the value, because a spin box clamps what it is given: with the
    // default range of 0 to 99 a value of 3000 would end up as 99.
    box->setRange(min, max);
    box->setSingleStep(inc);
    box->setValue(value);
    return true;
}

} // namespace

CommonSettingWidget::CommonSettingWidget(Device* device, QWidget* parent)
    : LxViewer::LxBaseWidget(tr("Common"), parent), m_device(device),
      m_runOnConnectLabel(rowLabel(tr("Auto run after connection"), this)),
      m_heartbeatLabel(rowLabel(tr("Device heart interval(ms)"), this)),
      m_resultCountLabel(rowLabel(tr("Max decode results to show"), this)),
      m_runOnConnectSwitch(new LxViewer::LxToggleSwitch(this)), m_heartbeatSpinBox(new LxViewer::LxSpinBox(this)),
      m_resultCountSpinBox(new LxViewer::LxSpinBox(this)), m_saveButton(new QPushButton(tr("Save"), this)),
      m_cancelButton(new QPushButton(tr("Cancel"), this)), m_backgroundWidget(new QWidget(this)),
      m_rowsWidget(new QWidget(this)), m_buttonBar(new QWidget(this))
{
    m_runOnConnectSwitch->setObjectName(QStringLiteral("runOnConnectSwitch"));
    m_runOnConnectSwitch->setFixedSize(60, 30);
    m_heartbeatSpinBox->setObjectName(QStringLiteral("heartbeatSpinBox"));
    m_heartbeatSpinBox->setFixedHeight(30);
    m_resultCountSpinBox->setObjectName(QStringLiteral("resultCountSpinBox"));
    m_resultCountSpinBox->setFixedHeight(30);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setFixedSize(76, 30);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setFixedSize(76, 30);
    // The style sheet below selects by this name, which keeps the grey off the child widgets; the
    // two must change together.
    m_backgroundWidget->setObjectName(QStringLiteral("backgroundWidget"));
    m_backgroundWidget->setStyleSheet(QStringLiteral("#backgroundWidget{ background-color: rgb(240, 240, 240); }"));

    auto* rows = new QVBoxLayout(m_rowsWidget);
    auto* row1 = new QHBoxLayout;
    row1->setContentsMargins(0, 0, 0, 0);
    row1->addWidget(m_runOnConnectLabel);
    // The switch has a fixed size, so the stretch takes the spare width and pushes it to the right
    // edge.
    row1->addStretch();
    row1->addWidget(m_runOnConnectSwitch);
    auto* row2 = new QHBoxLayout;
    row2->setContentsMargins(0, 0, 0, 0);
    row2->addWidget(m_heartbeatLabel);
    row2->addWidget(m_heartbeatSpinBox);
    auto* row3 = new QHBoxLayout;
    row3->setContentsMargins(0, 0, 0, 0);
    row3->addWidget(m_resultCountLabel);
    row3->addWidget(m_resultCountSpinBox);
    // Adding the row layouts here also moves their widgets from the dialog to m_rowsWidget, since
    // a layout's widgets belong to the widget it is installed on.
    rows->addLayout(row1);
    rows->addLayout(row2);
    rows->addLayout(row3);

    m_buttonBar->setFixedHeight(50);
    m_buttonBar->setStyleSheet(QStringLiteral(
        "QWidget{ background-color: white; }QPushButton{ background: rgba(55,56,58,0.20); border-radius: 4px; "
        "}QPushButton::hover{ border: 1px solid rgba(75,210,149,1); }QPushButton::disabled{ color: rgb(160, 160, "
        "160); }"));
    auto* buttons = new QHBoxLayout(m_buttonBar);
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);

    auto* background = new QVBoxLayout(m_backgroundWidget);
    background->setContentsMargins(0, 0, 0, 0);
    background->setSpacing(20);
    background->addWidget(m_rowsWidget);
    background->addWidget(m_buttonBar);

    setButtonTypes(CloseButton);
    setAdjustDialogSizeEnable(false);
    setContentsWidget(m_backgroundWidget);

    loadParams();

    setFocusPolicy(Qt::StrongFocus);
    connect(m_saveButton, &QPushButton::clicked, this, &CommonSettingWidget::onBtnConfirmClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &CommonSettingWidget::onBtnCancelClicked);
}

// Each flag records whether its control shows a real device value. After a failed read the switch
// is shown as off, and a spin box keeps whatever range and value it had.
void CommonSettingWidget::loadParams()
{
    bool run = false;
    m_runOnConnectRead = deviceManager->getParamBool(m_device, runOnConnect, run) == 0;
    m_runOnConnectSwitch->setIsToggled(m_runOnConnectRead && run);
    m_heartbeatRead = readIntoSpinBox(m_device, heartbeatTimeout, m_heartbeatSpinBox, false);
    m_resultCountRead = readIntoSpinBox(m_device, displayResultCount, m_resultCountSpinBox, true);
}

// A failed write does not stop the ones after it, and at most one error is posted, the first:
// statuses 0, -5 and -7 lead to a single "WriteError" with -5.
void CommonSettingWidget::saveParams()
{
    long firstError = 0;
    auto note = [&firstError](long status) {
        if (status != 0 && firstError == 0)
            firstError = status;
    };
    if (m_runOnConnectRead)
        note(deviceManager->setParamBool(m_device, runOnConnect, m_runOnConnectSwitch->getIsToggled()));
    if (m_heartbeatRead)
        note(deviceManager->setParamInt(m_device, heartbeatTimeout, m_heartbeatSpinBox->value()));
    if (m_resultCountRead)
        note(deviceManager->setParamInt(m_device, displayResultCount, m_resultCountSpinBox->value()));
    // The code is sent as qint64 because the width of long depends on the platform.
    if (firstError != 0)
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(
            QStringLiteral("WriteError"), {{QStringLiteral("ErrorCode"), QVariant::fromValue<qint64>(firstError)}});
}

void CommonSettingWidget::onBtnConfirmClicked()
{
    // A refused entry would be written as the last number the typing passed through.
    QList<QWidget*> fields;
    // A field that was not read is not written either, so its content must not hold up the saving
    // of the others.
    if (m_heartbeatRead)
        fields << m_heartbeatSpinBox;
    if (m_resultCountRead)
        fields << m_resultCountSpinBox;
    // Nothing has been written at this point, and the dialog stays open so that the entry can be
    // corrected.
    if (LxViewer::holdsRefusedInput(fields))
        return;
    // The dialog closes whether or not the writes succeed; a failure shows only through the posted
    // event.
    saveParams();
    close();
}

void CommonSettingWidget::onBtnCancelClicked()
{
    close();
}
