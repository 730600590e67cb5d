/*
 * Shows a reader's model and firmware version in a dialog, with a note on how packages are
 * installed. The constructor builds the widgets without texts, setIDevice() fetches the two
 * values, and retranslate() writes every visible text from them. It runs after construction, after
 * a new device and after a language change.
 */
#include "outside/LxFirmwareUpgrade.h"

#include "devices/DeviceRecordText.h"
#include "frame/ProgramGlobals.h"

#include <lxviewercore/IDeviceManager.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LxFirmwareUpgrade::LxFirmwareUpgrade(QWidget* parent)
    : LxViewer::LxBaseWidget(parent), m_readerLabel(new QLabel), m_noteLabel(new QLabel)
{
    setButtonTypes(CloseButton);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("upgradeContent"));
    content->setStyleSheet(QStringLiteral("QPushButton{ background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }"
                                          "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); "
                                          "}QPushButton:pressed{ color: rgba(75, 210, 149, 255); }"
                                          "QPushButton:disabled{ background-color: #cccccc; color: #666666; }"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 10);
    m_readerLabel->setObjectName(QStringLiteral("readerLabel"));
    // The model and firmware texts come from the device; as plain text, markup in them is shown
    // literally.
    m_readerLabel->setTextFormat(Qt::PlainText);
    m_noteLabel->setWordWrap(true);
    layout->addWidget(m_readerLabel);
    layout->addWidget(m_noteLabel);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* closeButton = new QPushButton(content);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setFixedSize(60, 30);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    setContentsWidget(content);
    // No reader is set yet, so the label shows "--" for both values until setIDevice() is called.
    retranslate();
}

void LxFirmwareUpgrade::setIDevice(Device* device)
{
    m_device = device;
    const _QEL_DEVICE_INFO_ info = deviceManager->getDeviceInfo(device);
    m_model = recordtext::fieldText(info.transport.gige.modelName, 32);
    // Emptied first, so the previous reader's version does not remain if the read leaves the
    // string untouched.
    m_firmware.clear();
    deviceManager->getParamString(device, QStringLiteral("DeviceFirmwareVersion"), m_firmware);
    retranslate();
}

void LxFirmwareUpgrade::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    LxViewer::LxBaseWidget::changeEvent(event);
}

void LxFirmwareUpgrade::retranslate()
{
    setTitle(tr("Upgrade"));
    // Both values go into one arg() call, which replaces the markers in a single pass: a "%2"
    // inside a model name stays as it is.
    m_readerLabel->setText(tr("Reader: %1    Firmware: %2")
                               .arg(m_model.isEmpty() ? QStringLiteral("--") : m_model,
                                    m_firmware.isEmpty() ? QStringLiteral("--") : m_firmware));
    m_noteLabel->setText(tr("Firmware packages are installed with the update tool of the suite (Lx MultiUpdate "
                            "Tool), which upgrades several readers at once."));
    // No member keeps the button, so it is found by its object name, which must match the one set
    // in the constructor.
    if (auto* closeButton = findChild<QPushButton*>(QStringLiteral("closeButton")))
        closeButton->setText(tr("Close"));
}
